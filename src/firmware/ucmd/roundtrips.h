#pragma once

#include "firmware/ucmd/loadertimings.h"

#include <QElapsedTimer>

#include <functional>
#include <utility>

namespace rz::ucmd
{

// The round trips one loader run has measured, and how long the write waits
// for a WROK before it counts it overdue and sends the block again. The
// replies carry the sequence number of the request they answer, so every
// round trip is measured against its own request, repeats included.
//
// Once a block has had its WROK, the wait follows a smoothed round trip
// and its variation, taken from each block's first WROK the way TCP sets
// its retransmission timer: it falls as well as rises, so a slow stretch is
// forgotten over the blocks after it. A round trip that falls does not count
// as variation. The wait is never below one and a half smoothed round trips
// nor below the least repeat wait. Before any WROK, the MODE and ERASE
// answers give the measure, and a block's first send waits at least the
// first-WROK wait: a WROK may take up to half the stall limit, and on a link
// that loses nothing no block may go twice. No wait comes within a sixth of
// the stall limit of it, so a lost block goes again at least once.
//
// Each time a block's wait runs out without its WROK, its next wait doubles
// (as TCP backs off its timer), up to the longest backed-off wait unless the
// round trips ask for more: the sends of a block that stays unanswered
// spread over the whole stall limit, and one falls after a gap of the link.
//
// It also keeps the reordering seen: how much later than the round trip of
// a later answered WRITE promised the WROK of an earlier one still came. A
// block passed by a later answered WRITE counts as lost only once that much
// more time has passed, and never sooner than the spread of the round trips
// allows; until enough WROKs have given the spread, a quarter of the
// first-WROK wait. The reordering seen is halved after every run of blocks
// without any, so one late WROK does not slow the repairs for the rest of
// the run.
//
// All times are milliseconds of the run clock.
class RoundTrips
{
  public:
    // `clock`, when given, is the run clock (the loader's, or one a test
    // moves); otherwise the machine's, started by restart().
    explicit RoundTrips(const LoaderTimings& timings, std::function<qint64()> clock = {})
        : timings_(timings), runClock_(std::move(clock))
    {
    }

    // A new run: nothing measured yet, the run clock starts.
    void restart();
    // Milliseconds of the run clock, never negative.
    qint64 now() const { return runClock_ ? runClock_() : clock_.elapsed(); }
    // A MODE or ERASE request sent at `sentAt` (run time) was answered now.
    void exchangeAnswered(qint64 sentAt);
    // A WRITE sent at `sentAt` brought its block's first WROK now.
    void blockAcknowledged(qint64 sentAt);
    // How long a block waits for its WROK before it goes again; `firstSend`
    // when it has gone once so far, `timeouts` how often its wait already
    // ran out.
    int overdueMs(bool firstSend, int timeouts = 0) const;
    // A WROK came `lateMs` after the time a later answered WRITE's round trip
    // promised it; `spurious` when its block had gone again meanwhile.
    void reorderingSeen(qint64 lateMs, bool spurious);
    // Whether enough blocks have had their WROK in this run for the spread
    // of the round trips to say how WROKs reorder.
    bool spreadKnown() const { return acknowledged_ >= kSpreadSamples; }
    // How much later than a later WRITE's round trip promised it the WROK of
    // a WRITE may still come: the reordering seen or the spread of the round
    // trips, whichever is more; `beforeSpread` for a WRITE that went before the
    // spread was known.
    int reorderingMs(bool beforeSpread) const;

    // When the WROK of the oldest block without one is overdue: a repeat
    // wait after its latest send (`sentAt`), whose first send it was or not
    // and how often its wait ran out before. A board that writes a run of
    // blocks answers each some time after the one before, by about as much
    // as the round trips vary: nor is it overdue sooner than that after the
    // latest progress (`progressAt`: the latest first WROK of a block).
    qint64 overdueAt(qint64 sentAt, bool firstSend, int timeouts, bool beforeSpread, qint64 progressAt) const;
    // When a WRITE sent at `sentAt` counts as lost because a WRITE sent after
    // it was answered in `laterRoundTripMs`: its WROK is later than that
    // round trip promised by more than the reordering margin.
    qint64 passedAt(qint64 sentAt, qint64 laterRoundTripMs, bool beforeSpread) const;
    // The time by which a WRITE had to go after one sent at `sentAt` to count
    // as sent with it: within the reordering margin.
    qint64 sentWithBy(qint64 sentAt, bool beforeSpread) const;

  private:
    // WROKs that come first are the quick ones: the spread of fewer says
    // little of the slow ones still on their way.
    static constexpr int kSpreadSamples = 8;

    // No wait comes within a sixth of the stall limit of it.
    int longestWaitMs() const;

    const LoaderTimings& timings_;
    std::function<qint64()> runClock_;
    QElapsedTimer clock_;
    qint64 slowestExchange_ = 0;
    double smoothed_ = -1; // -1 while no block has had its WROK
    double variation_ = 0;
    double spread_ = 0; // of the round trips either way, as WROKs reorder
    qint64 reordering_ = 0;
    int blocksSinceReordering_ = 0;
    int acknowledged_ = 0; // blocks that had their WROK
};

} // namespace rz::ucmd
