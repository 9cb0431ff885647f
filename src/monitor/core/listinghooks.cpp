#include "monitor/core/listinghooks.h"

#include "link/link.h"

namespace rz
{

void leaveListing(Link& link, const DownloadBound& bound, bool stopped)
{
    link.commWrite("\r\n\r\n");
    link.commWrite("\r\n");
    link.readOffRest(bound.restBounds(stopped));
}

} // namespace rz
