#include "firmware/ucmd/roundtrips.h"

#include <algorithm>

namespace rz::ucmd
{

void RoundTrips::restart()
{
    clock_.start();
    slowestExchange_ = 0;
    slowestWrok_ = -1;
}

void RoundTrips::exchangeAnswered(qint64 sentAt)
{
    slowestExchange_ = std::max(slowestExchange_, now() - sentAt);
}

void RoundTrips::blockAcknowledged(qint64 sentAt)
{
    slowestWrok_ = std::max(slowestWrok_, now() - sentAt);
}

int RoundTrips::overdueMs(bool firstSend) const
{
    qint64 wait = timings_.writeRepeatMs;
    if (slowestWrok_ >= 0)
        wait = std::max(wait, 2 * slowestWrok_);
    else
        wait = std::max({wait, 2 * slowestExchange_, firstSend ? qint64(timings_.writeFirstRepeatMs) : 0});
    // Short of the stall limit by one repeat interval at least.
    return int(std::min(wait, qint64(timings_.writeStallMs - timings_.writeRepeatMs)));
}

} // namespace rz::ucmd
