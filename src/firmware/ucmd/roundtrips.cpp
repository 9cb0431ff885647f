#include "firmware/ucmd/roundtrips.h"

#include <algorithm>
#include <cmath>

namespace rz::ucmd
{

namespace
{
// Blocks acknowledged without any reordering after which the reordering
// seen counts half.
constexpr int kReorderingDecayBlocks = 16;
} // namespace

void RoundTrips::restart()
{
    clock_.start();
    slowestExchange_ = 0;
    smoothed_ = -1;
    variation_ = 0;
    spread_ = 0;
    reordering_ = 0;
    blocksSinceReordering_ = 0;
    acknowledged_ = 0;
}

void RoundTrips::exchangeAnswered(qint64 sentAt)
{
    slowestExchange_ = std::max(slowestExchange_, now() - sentAt);
}

void RoundTrips::blockAcknowledged(qint64 sentAt)
{
    ++acknowledged_;
    if (++blocksSinceReordering_ >= kReorderingDecayBlocks) {
        reordering_ /= 2;
        blocksSinceReordering_ = 0;
    }
    const double sample = double(now() - sentAt);
    if (smoothed_ < 0) {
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

int RoundTrips::overdueMs(bool firstSend, int timeouts) const
{
    double wait = timings_.writeRepeatMs;
    if (smoothed_ >= 0)
        wait = std::max({wait, smoothed_ + 4 * variation_, 1.5 * smoothed_});
    else
        wait = std::max(
            {wait, 2.0 * double(slowestExchange_), firstSend ? double(timings_.writeFirstRepeatMs) : 0.0});
    wait = std::min(wait, double(longestWaitMs()));
    if (timeouts > 0) {
        const double ceiling = std::max(wait, double(timings_.writeLongestBackoffMs));
        wait = std::min(std::ldexp(wait, std::min(timeouts, 16)), ceiling);
    }
    return int(wait);
}

int RoundTrips::longestWaitMs() const
{
    return timings_.writeStallMs - timings_.writeStallMs / 6;
}

void RoundTrips::reorderingSeen(qint64 lateMs, bool spurious)
{
    if (lateMs <= 0)
        return;
    blocksSinceReordering_ = 0;
    // A repeat that was not needed: leave room beyond what was seen.
    reordering_ = std::max(reordering_, spurious ? lateMs + lateMs / 4 : lateMs);
}

int RoundTrips::reorderingMs(bool beforeSpread) const
{
    // Round trips that vary reorder the WROKs by about as much, seen or not.
    // WRITEs sent before the spread was known get at least a quarter of the
    // first-WROK wait.
    double margin = std::max(double(reordering_), 4 * spread_);
    if (beforeSpread)
        margin = std::max(margin, timings_.writeFirstRepeatMs / 4.0);
    return int(std::min(margin, double(longestWaitMs())));
}

qint64 RoundTrips::overdueAt(qint64 sentAt, bool firstSend, int timeouts, bool beforeSpread,
                             qint64 progressAt) const
{
    const qint64 wait = overdueMs(firstSend, timeouts);
    const qint64 afterProgress = std::min<qint64>(wait, reorderingMs(beforeSpread));
    return std::max(sentAt + wait, progressAt + afterProgress);
}

qint64 RoundTrips::passedAt(qint64 sentAt, qint64 laterRoundTripMs, bool beforeSpread) const
{
    return sentAt + laterRoundTripMs + reorderingMs(beforeSpread);
}

qint64 RoundTrips::sentWithBy(qint64 sentAt, bool beforeSpread) const
{
    return sentAt + reorderingMs(beforeSpread);
}

} // namespace rz::ucmd
