#include "monitor/core/listinghooks.h"

#include "link/link.h"

namespace rz
{

void leaveListing(Link& link, RestReadOff rest, int pauseMs)
{
    rest.steps = {{"\r\n\r\n", pauseMs}, {"\r\n", 0}};
    link.readOffRest(rest);
}

} // namespace rz
