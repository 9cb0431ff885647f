#include "monitor/core/listinghooks.h"

#include "link/link.h"

namespace rz
{

void leaveListing(Link& link, RestReadOff rest, int pauseMs)
{
    // An answer the listing still owes is the one read; the handshake asks
    // for nothing of its own then.
    const bool asks = !rest.wholeAnswer;
    rest.steps = {{"\r\n\r\n", pauseMs, 0, asks}, {"\r\n", 0, 0, asks}};
    link.readOffRest(rest);
}

} // namespace rz
