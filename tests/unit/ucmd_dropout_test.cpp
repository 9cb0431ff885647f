// The write of the board loader across a moment in which nothing passes
// either way, with the tool's own timings: a dropout shorter than half the
// stall limit is ridden out on a board that answers a repeat of a block it
// holds with WROK, or not at all. A board that refuses such a repeat rides
// it out here only because the dropout begins just after the board's WROK
// of the tenth block left: it swallows WRITEs, never the WROK of a block
// the board stored. Had it swallowed one, the block's repeat would be
// refused and its WROK never come, which no loader can tell from a block
// the board could not write.
#include "ucmd_loader_fixture.h"

#include <algorithm>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoardFaults;

namespace
{

// The WRITEs a loader that backs off sends into a dropout, at the shipped
// timings: those of the window (8 blocks) already on their way when it
// began; the oldest block's repeat after each of its doubling waits (100,
// 200, 400 ms, then 500 ms each) within the dropout, and one at its end;
// and once, the blocks sent with the oldest going back behind it. All of
// them are lost, and each lost send raises the bound on all sends: only a
// bound of its own sees a loader that floods a link that is down.
int writesIntoADropout(int dropoutMs)
{
    const LoaderTimings shipped;
    const int windowBlocks = 8;
    int repeats = 0;
    for (int wait = shipped.writeRepeatMs, at = wait; at <= dropoutMs;
         wait = std::min(2 * wait, shipped.writeLongestBackoffMs), at += wait)
        ++repeats;
    return windowBlocks + repeats + 1 + (windowBlocks - 1);
}

class UcmdDropoutTest : public UcmdLoaderTest,
                        public ::testing::WithParamInterface<std::tuple<BoardKind, int>>
{
};

// The link drops out right after the board took the tenth block: the
// blocks in flight and every send of the oldest block without its WROK
// meanwhile are lost.
TEST_P(UcmdDropoutTest, CompletesWithTheExactImage)
{
    const auto& [kind, dropoutMs] = GetParam();
    setUpOneSectorBoard(kind, {.dropoutAfterBlocks = 10, .dropoutMs = dropoutMs});
    const QByteArray file = rawImage(24 * 1024 + 300, dropoutMs + 3);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_GT(board.dropped(WRITE), 0) << "the dropout hit no WRITE";
    expectWritesBounded(board, file);
    EXPECT_LE(board.dropped(WRITE), writesIntoADropout(dropoutMs)) << "the loader flooded the dropout";
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdDropoutTest,
                         ::testing::Combine(::testing::ValuesIn(boardKinds), ::testing::Values(700, 1500)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

} // namespace
