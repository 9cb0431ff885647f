#include "link/keepaliveprobe.h"

#include "link/link.h"

namespace rz
{

bool KeepAliveProbe::step()
{
    QByteArray answer;
    {
        // Only an idle link is probed: a page that holds it is traffic enough.
        const Link::Hold hold(link(), 0);
        if (!hold || link().terminalLineOpen())
            return false;
        link().sendCommand("AT\r\n", answer, 128);
    }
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
