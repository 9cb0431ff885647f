// The write's measure of the round trips, with the tool's own timings: how
// a block's repeat wait backs off, and how the reordering margin starts and
// falls again. WROKs here answer at once unless a case says otherwise.
#include "firmware/ucmd/roundtrips.h"

#include <gtest/gtest.h>

using namespace rz::ucmd;

namespace
{

// Blocks whose WROKs came `roundTripMs` after their WRITE.
void acknowledge(RoundTrips& trips, int blocks, qint64 roundTripMs = 0)
{
    for (int i = 0; i < blocks; ++i)
        trips.blockAcknowledged(trips.now() - roundTripMs);
}

// Each wait that ran out doubles the next, from the least repeat wait up to
// the longest backed-off wait, so the sends of an unanswered block spread
// over the stall limit.
TEST(UcmdRoundTrips, TheRepeatWaitDoublesWithEachWaitThatRanOutUpToItsLimit)
{
    const LoaderTimings timings;
    RoundTrips trips(timings);
    trips.restart();
    acknowledge(trips, 3);

    const int expected[] = {100, 200, 400, 500, 500, 500};
    int sentAt = 0;
    for (int timeouts = 0; timeouts < 6; ++timeouts) {
        EXPECT_EQ(trips.overdueMs(false, timeouts), expected[timeouts]) << timeouts;
        sentAt += trips.overdueMs(false, timeouts);
    }
    // The sixth send after the latest WROK still leaves time for its answer.
    EXPECT_LT(sentAt, timings.writeStallMs - 500);
}

// A board that answers 1.5 s late: the wait the round trips ask for is
// longer than the longest backed-off wait and stays as it is.
TEST(UcmdRoundTrips, AWaitTheRoundTripsAskForIsNotCutByTheBackOffLimit)
{
    const LoaderTimings timings;
    RoundTrips trips(timings);
    trips.restart();
    acknowledge(trips, 8, 1500);

    const int wait = trips.overdueMs(false, 0);
    EXPECT_GE(wait, 2250); // one and a half round trips
    EXPECT_EQ(trips.overdueMs(false, 3), wait);
}

// Once the spread of the round trips is known, it sets the margin before
// any WROK came out of order; WRITEs sent before that get a margin of their
// own.
TEST(UcmdRoundTrips, TheReorderingMarginStartsFromTheSpreadOfTheRoundTrips)
{
    const LoaderTimings timings;
    RoundTrips steady(timings);
    steady.restart();
    acknowledge(steady, 8, 20);
    EXPECT_LT(steady.reorderingMs(false), 20);
    EXPECT_GE(steady.reorderingMs(true), timings.writeFirstRepeatMs / 4);

    RoundTrips varying(timings);
    varying.restart();
    for (int i = 0; i < 4; ++i) {
        acknowledge(varying, 1, 20);
        acknowledge(varying, 1, 220);
    }
    ASSERT_TRUE(varying.spreadKnown());
    EXPECT_GE(varying.reorderingMs(false), 200);
}

// One WROK 150 ms late: the margin covers it, and falls again over the
// blocks that follow without any reordering.
TEST(UcmdRoundTrips, TheReorderingSeenFallsAgainWhenNoneFollows)
{
    const LoaderTimings timings;
    RoundTrips trips(timings);
    trips.restart();
    acknowledge(trips, 8, 20);
    trips.reorderingSeen(150, true);
    const int afterTheLateWrok = trips.reorderingMs(false);
    EXPECT_GE(afterTheLateWrok, 150);

    acknowledge(trips, 16, 20);
    EXPECT_LT(trips.reorderingMs(false), afterTheLateWrok);
    acknowledge(trips, 64, 20);
    EXPECT_LT(trips.reorderingMs(false), 20);
}

} // namespace
