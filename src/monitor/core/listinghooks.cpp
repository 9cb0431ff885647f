#include "monitor/core/listinghooks.h"

#include "link/link.h"

namespace rz
{

void leaveListing(Link& link, RestReadOff rest, int pauseMs)
{
    // An answer the listing still owes is read first: the handshake would
    // cut into a record the gateway is still sending.
    rest.answerFirst = rest.wholeAnswer;
    rest.steps = {{"\r\n\r\n", pauseMs}, {"\r\n", 0}};
    link.readOffRest(rest);
}

} // namespace rz
