// The board loader against answers that come out of order or late, with the
// tool's own timings: a WROK overtaken by a later one, a slow stretch at the
// start of the write, and MODE answers that come after the next MODE went.
#include "ucmd_loader_fixture.h"

#include <QHash>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoardFaults;
using WriteWindow = rz::emu::UdpBoard::WriteWindow;

namespace
{

// How often the board got each block of the body and the head.
QHash<std::uint32_t, int> writesPerBlock(const rz::emu::UdpBoard& b)
{
    QHash<std::uint32_t, int> counts;
    for (const std::uint32_t addr : b.addressesOf(WRITE))
        ++counts[addr];
    return counts;
}

struct Overtaking {
    const char* name;
    WriteWindow window;
    int jitterMs; // each WROK late by its own 0..jitterMs
    std::uint32_t seed;
    // The board answers a second WRITE of a block with WRERR: a needless
    // repeat must not end the upgrade.
    bool refusesRepeats = false;
};

void PrintTo(const Overtaking& c, std::ostream* out)
{
    *out << c.name;
}

const Overtaking kOvertaking[] = {
    {"PastFirstGap300msSeed1", WriteWindow::PastFirstGap, 300, 1},
    {"PastFirstGap300msSeed2", WriteWindow::PastFirstGap, 300, 2},
    {"AnyOrder300ms", WriteWindow::PastFurthestBlock, 300, 3},
    {"InOrder300ms", WriteWindow::InOrder, 300, 4},
    // A repeat of a block it holds is below its window: no answer.
    {"FromFirstUnwritten300msSeed1", WriteWindow::FromFirstUnwritten, 300, 1},
    {"FromFirstUnwritten300msSeed2", WriteWindow::FromFirstUnwritten, 300, 2},
    {"FromFirstUnwritten30ms", WriteWindow::FromFirstUnwritten, 30, 5},
    {"PastFirstGapRefusingRepeats300ms", WriteWindow::PastFirstGap, 300, 6, true},
    {"PastFirstGapRefusingRepeats30ms", WriteWindow::PastFirstGap, 30, 7, true},
    {"AnyOrderRefusingRepeats300ms", WriteWindow::PastFurthestBlock, 300, 8, true},
    {"AnyOrderRefusingRepeats30ms", WriteWindow::PastFurthestBlock, 30, 9, true},
    {"InOrderRefusingRepeats300ms", WriteWindow::InOrder, 300, 10, true},
    {"InOrderRefusingRepeats30ms", WriteWindow::InOrder, 30, 11, true},
};

class UcmdOvertakenWrokTest : public UcmdLoaderTest, public ::testing::WithParamInterface<Overtaking>
{
};

// Nothing is lost, so every WRITE but a few repeats is needed: a WROK that
// a later one overtook is late, not lost.
TEST_P(UcmdOvertakenWrokTest, CompletesWithAtMostAFewRepeats)
{
    const Overtaking& c = GetParam();
    timings = LoaderTimings{};
    timings.resetDrainMs = 100;
    board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
    board.setWriteWindow(c.window);
    board.setRefuseRepeatedWrites(c.refusesRepeats);
    board.setFaults({.seed = c.seed, .wrokJitterMs = c.jitterMs});
    // 48 blocks: the body's 47 and the head.
    const int blocks = 48;
    const QByteArray file = rawImage(blocks * 1024, int(c.seed) + 40);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    const QHash<std::uint32_t, int> writes = writesPerBlock(board);
    EXPECT_EQ(writes.size(), blocks);
    int repeats = 0;
    for (auto it = writes.cbegin(); it != writes.cend(); ++it) {
        EXPECT_LE(it.value(), 2) << "block " << std::hex << it.key();
        repeats += it.value() - 1;
    }
    EXPECT_LE(repeats, 6);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdOvertakenWrokTest, ::testing::ValuesIn(kOvertaking),
                         [](const auto& info) { return std::string(info.param.name); });

// The board takes 2.8 s for its first block and answers in order, then
// answers at once; a tenth of the datagrams is lost each way and the board
// throws away what comes after a missing block. Once the slow stretch is
// past, a lost block goes again after the round trips of the blocks since,
// so a block lost twice still comes through within the stall limit.
class UcmdSlowStretchTest : public UcmdLoaderTest, public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(UcmdSlowStretchTest, ASlowFirstWrokDoesNotSetTheLaterRepeats)
{
    const std::uint32_t seed = GetParam();
    timings = LoaderTimings{};
    timings.resetDrainMs = 100;
    board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
    board.setWriteWindow(WriteWindow::InOrder);
    board.setFaults({.seed = seed, .dropToBoard = 0.1, .dropFromBoard = 0.1, .firstWrokDelayMs = 2800});
    const QByteArray file = rawImage(80 * 1024, int(seed) + 50);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_GT(board.thrownAway(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UcmdSlowStretchTest, ::testing::Range<std::uint32_t>(1, 5),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

// Every reply comes 1.1 s late, after the next MODE went: the answer to an
// earlier MODE of the exchange is the board's answer, and the challenge is
// answered once the loader waits for it.
TEST_F(UcmdLoaderTest, RepliesThatComeAfterTheNextModeStillCount)
{
    timings = LoaderTimings{};
    timings.resetDrainMs = 100;
    board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
    board.setFaults({.delayMs = 1100});
    const QByteArray file = rawImage(4 * 1024, 61);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
}

// Answers that come only after the loader has sent the next MODE, however
// long it waits (at most three repeat intervals): the run ends, and the
// message says the answers came late, not that the board is silent or
// refused the login.
TEST_F(UcmdLoaderTest, ModeAnswersThatComeOnlyLateAreReportedAsLate)
{
    timings.modeRepeatMs = 100;
    board.setFaults({.delayMs = 400});

    const LoaderResult result = upgrade(writeFile(rawImage(4096, 62)));

    EXPECT_EQ(result.error, LoaderError::LateAnswers) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QLatin1String("came only late"))) << result.message.toStdString();
    EXPECT_FALSE(board.requests().contains(ERASE));
}

} // namespace
