#include "firmware/ucmd/roundtrips.h"

#include <algorithm>
#include <cmath>

namespace rz::ucmd
{

void RoundTrips::restart()
{
    clock_.start();
    slowestExchange_ = 0;
    smoothed_ = -1;
    variation_ = 0;
    spread_ = 0;
    reordering_ = 0;
    firstWrokAt_ = -1;
}

void RoundTrips::exchangeAnswered(qint64 sentAt)
{
    slowestExchange_ = std::max(slowestExchange_, now() - sentAt);
}

void RoundTrips::blockAcknowledged(qint64 sentAt)
{
    const double sample = double(now() - sentAt);
    if (smoothed_ < 0) {
        firstWrokAt_ = now();
        smoothed_ = sample;
        variation_ = sample / 2;
        spread_ = sample / 2;
        return;
    }
    const double error = sample - smoothed_;
    // It falls twice as fast as it rises: a slow stretch is soon forgotten.
    smoothed_ += error < 0 ? error / 4 : error / 8;
    // A round trip that falls below the variation is no sign of variation:
    // the board got faster.
    const double deviation = error < -variation_ ? 0.0 : std::abs(error);
    variation_ += (deviation - variation_) / 4;
    spread_ += (std::abs(error) - spread_) / 4;
}

int RoundTrips::overdueMs(bool firstSend) const
{
    double wait = timings_.writeRepeatMs;
    if (smoothed_ >= 0)
        wait = std::max({wait, smoothed_ + 4 * variation_, 1.5 * smoothed_});
    else
        wait = std::max(
            {wait, 2.0 * double(slowestExchange_), firstSend ? double(timings_.writeFirstRepeatMs) : 0.0});
    return int(std::min(wait, double(longestWaitMs())));
}

int RoundTrips::longestWaitMs() const
{
    return timings_.writeStallMs - timings_.writeStallMs / 6;
}

void RoundTrips::reorderingSeen(qint64 lateMs, bool spurious)
{
    // A repeat that was not needed: leave room beyond what was seen.
    reordering_ = std::max({reordering_, lateMs, spurious ? 2 * reordering_ : 0});
}

int RoundTrips::reorderingMs(qint64 sentAt) const
{
    // Once WROKs reorder, round trips that vary reorder them by about as
    // much. WRITEs sent together before the first WROK came show nothing of
    // how WROKs reorder: they get a quarter of the first-WROK wait.
    double margin = reordering_ > 0 ? std::max(double(reordering_), 4 * spread_) : 0.0;
    if (firstWrokAt_ < 0 || sentAt < firstWrokAt_)
        margin = std::max(margin, timings_.writeFirstRepeatMs / 4.0);
    return int(std::min(margin, double(longestWaitMs())));
}

} // namespace rz::ucmd
