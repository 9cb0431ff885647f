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
        report(answer);
    return false;
}

} // namespace rz
