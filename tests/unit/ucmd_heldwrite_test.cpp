// A quick board behind a network that holds one block's first WRITE for a
// while, with the tool's own timings: the board answers every other WRITE
// as it comes, the sequence numbers come round again while the held one is
// on its way, and its late answer still belongs to that block alone.
#include "ucmd_loader_fixture.h"

#include <QElapsedTimer>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoard;

namespace
{

// An area of a megabyte, one sector, so that the image outlasts the
// sequence numbers more than twice.
constexpr std::uint32_t kLargeArea = 0x100000;
constexpr int kBlocks = 600;
// The third block, as in the board's message when it fails.
constexpr std::uint32_t kHeld = kStart + 0xC00;

struct HeldWrite {
    const char* name;
    BoardKind kind;
    int answerMs; // the board answers every request this late
    int holdMs;   // the held WRITE reaches the board this late
    int blocks = kBlocks;
};

void PrintTo(const HeldWrite& c, std::ostream* out)
{
    *out << c.name;
}

const HeldWrite kHeldWrites[] = {
    // A board that takes blocks in any order lets the write run on past the
    // held block: its number comes round again before its WROK comes back.
    {"AnyOrderRefusingRepeats_AnswersAtOnce_Held100ms", boardKinds[4], 0, 100},
    {"AnyOrderRefusingRepeats_Answers5ms_Held300ms", boardKinds[4], 5, 300},
    {"AnyOrderRefusingRepeats_Answers10ms_Held500ms", boardKinds[4], 10, 500},
    // A board whose window waits at the held block stores its repeat; the
    // refusal of the late first WRITE comes back while a later block's WRITE
    // with the same number is on its way.
    {"PastFirstGapRefusingRepeats_Answers10ms_Held430ms", boardKinds[3], 10, 430},
    {"InOrderRefusingRepeats_Answers5ms_Held260ms", boardKinds[5], 5, 260},
    {"InOrderRefusingRepeats_Answers10ms_Held420ms", boardKinds[5], 10, 420},
    // The write is over when that refusal comes back: of 257 blocks, the
    // reset's first MODE carries the number of the held WRITE.
    {"PastFirstGapRefusingRepeats_Answers10ms_Held450msPastTheWrite", boardKinds[3], 10, 450, 257},
    // A board that stores whatever comes: a repeat taken for needed would be
    // stored twice.
    {"AnyOrder_Answers5ms_Held300ms", boardKinds[1], 5, 300},
};

class UcmdHeldWriteTest : public UcmdLoaderTest, public ::testing::WithParamInterface<HeldWrite>
{
};

TEST_P(UcmdHeldWriteTest, TheLateAnswerBelongsToItsBlockAndTheUpgradeCompletes)
{
    const HeldWrite& c = GetParam();
    setUpOneSectorBoard(c.kind, {.delayMs = c.answerMs});
    board.setArea(kStart, kLargeArea, kLargeArea, 0x2000);
    board.holdRequest(WRITE, kHeld, c.holdMs);
    const QByteArray file = rawImage(c.blocks * 1024, 81);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), file + QByteArray(int(kLargeArea) - file.size(), erasedByte));
    EXPECT_EQ(board.resets(), 1);
    for (int block = 0; block < c.blocks; ++block) {
        const std::uint32_t addr = kStart + std::uint32_t(block) * 1024;
        EXPECT_EQ(board.writesAt(addr), 1) << "block " << std::hex << addr;
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdHeldWriteTest, ::testing::ValuesIn(kHeldWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// At the machine's own time, on a board taking blocks only in order, the
// network loses the first two WRITEs of the body's first block, and the
// board throws away the blocks after it: no WROK comes. The block goes again
// once its first-send wait (2 s) has run out, and the window closes during
// the wait for that repeat's WROK: the run ends at once.
TEST_F(UcmdLoaderTest, AtTheMachinesTimeABlockGoesAgainAfterItsWaitAndClosingTheWindowDuringTheNextEndsTheRun)
{
    timings = shippedTimings();
    UdpBoard realTime; // on no clock but the machine's
    realTime.setCredentials("admin", "pa55word");
    realTime.setArea(kStart, kAreaSize, 0x8000, 0x2000);
    realTime.setWriteWindow(UdpBoard::WriteWindow::InOrder);
    const std::uint32_t first = kStart + 0x400;
    realTime.dropRequest(WRITE, first, 1);
    realTime.dropRequest(WRITE, first, 2);
    ASSERT_TRUE(realTime.start());
    QElapsedTimer sinceClosed;
    view.closeWhen = [&] {
        if (realTime.arrivalTimes(WRITE, first).size() < 2)
            return false;
        sinceClosed.start();
        return true;
    };

    const LoaderResult result = runAgainst(realTime, writeFile(rawImage(64 * 1024, 91)));

    ASSERT_TRUE(sinceClosed.isValid()) << result.message.toStdString();
    const qint64 endedAfterClose = sinceClosed.elapsed();
    realTime.stop();
    EXPECT_EQ(result.error, LoaderError::Cancelled) << result.message.toStdString();
    const QList<qint64> sends = realTime.arrivalTimes(WRITE, first);
    ASSERT_EQ(sends.size(), 2);
    // The board may take the first send a little late on a busy machine.
    EXPECT_GE(sends[1] - sends[0], 1500) << "the repeat did not wait for the WROK to be overdue";
    EXPECT_LT(sends[1] - sends[0], timings.writeStallMs) << "the repeat waited for the stall limit";
    // The loader looks at the window at least every 20 ms while it waits.
    EXPECT_LT(endedAfterClose, 500) << "the run sat out its wait";
    EXPECT_EQ(realTime.resets(), 0);
}

} // namespace
