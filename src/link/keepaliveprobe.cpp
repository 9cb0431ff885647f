#include "link/keepaliveprobe.h"

#include "link/link.h"
#include "link/losttextwatch.h"

namespace rz
{

bool KeepAliveProbe::step()
{
    QByteArray answer;
    const LostTextWatch cut(link());
    {
        // Only an idle link is probed: a page that holds it is traffic enough.
        const Link::Hold hold(link(), 0);
        if (!hold || link().terminalLineOpen())
            return false;
        link().sendCommand("AT\r\n", answer, 128);
    }
    // An answer still coming at its time is a gateway that is there: no
    // verdict on it, and the link reads off its rest.
    if (cut.answerCut())
        return false;
    if (link().pause(1000))
        report(answer + textAfterTheAnswer());
    return false;
}

QByteArray KeepAliveProbe::textAfterTheAnswer()
{
    // Over Telnet any text of the second has counted already.
    const Link::Hold hold(link(), 0);
    if (!hold || link().record().linkType == LinkLan)
        return {};
    return link().portRead(128);
}

} // namespace rz
