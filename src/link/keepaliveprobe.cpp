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
        // A line that never goes quiet would keep its rest coming for good:
        // it is read off for an answer's time, and the next probe meets
        // what comes after.
        if (cut.answerCut())
            link().readOffRest(RestReadOff{.ms = LinkAccess::answerTimeLimitSeconds * 1000});
    }
    // An answer still coming at its time is judged by the keep-alive over
    // two probes.
    if (cut.answerCut()) {
        if (!isInterruptionRequested())
            emit answerCut(generation(), answer);
        return false;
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
