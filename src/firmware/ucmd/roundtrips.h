#pragma once

#include "firmware/ucmd/loadertimings.h"

#include <QElapsedTimer>

namespace rz::ucmd
{

// The round trips one loader run has measured, and how long the write waits
// for a WROK before it counts it overdue and sends the block again. The
// replies carry the sequence number of the request they answer, so every
// round trip is measured against its own request, repeats included.
//
// Once a block has had its WROK, the wait is twice the slowest round trip of
// a block's first WROK, never below the repeat interval. Before that, the
// MODE and ERASE answers give the measure, and a block's first send waits at
// least the first-WROK wait: a WROK may take up to half the stall limit, and
// on a link that loses nothing no block may go twice. A send left without
// its WROK that long was lost, so the sends after it wait the measure only.
// No wait reaches the stall limit, so a lost block goes again at least once.
class RoundTrips
{
  public:
    explicit RoundTrips(const LoaderTimings& timings) : timings_(timings) {}

    // A new run: nothing measured yet, the run clock starts.
    void restart();
    // Milliseconds since the run started.
    qint64 now() const { return clock_.elapsed(); }
    // A MODE or ERASE request sent at `sentAt` (run time) was answered now.
    void exchangeAnswered(qint64 sentAt);
    // A WRITE sent at `sentAt` brought its block's first WROK now.
    void blockAcknowledged(qint64 sentAt);
    // How long a block waits for its WROK before it goes again; `firstSend`
    // when it has gone once so far.
    int overdueMs(bool firstSend) const;

  private:
    const LoaderTimings& timings_;
    QElapsedTimer clock_;
    qint64 slowestExchange_ = 0;
    qint64 slowestWrok_ = -1; // -1 while no block has had its WROK
};

} // namespace rz::ucmd
