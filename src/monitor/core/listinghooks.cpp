#include "monitor/core/listinghooks.h"

#include "link/link.h"

namespace rz
{

void leaveListing(Link& link, DownloadBound& bound, bool readWhole)
{
    constexpr int readSize = 4096;
    bound.beginClosing();
    link.commWrite("\r\n\r\n");
    if (!readWhole)
        link.pause(200);
    if (readWhole)
        link.readAnswer(readSize);
    else
        link.commRead(readSize);
    link.commWrite("\r\n");
    if (link.record().linkType == LinkLan)
        link.commReadTimeout(128, 0.1);
    else if (readWhole)
        link.commRead(128);
    else
        link.readAnswer(128);
}

} // namespace rz
