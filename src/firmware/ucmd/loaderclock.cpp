/*
 * Waits in one poll() call, which a signal can also end early.
 */
#include "firmware/ucmd/loaderclock.h"

#include <poll.h>

namespace rz::ucmd
{

void LoaderClock::waitReadable(int fd, int ms)
{
    if (fd < 0 || ms <= 0)
        return;
    pollfd look{fd, POLLIN, 0};
    ::poll(&look, 1, ms);
}

} // namespace rz::ucmd
