// The write of the board loader against lost datagrams, with the tool's own
// timings, on boards that open their write window in either way: a block
// counts as written only when its own WROK came back.
#include "ucmd_loader_fixture.h"

#include <QRegularExpression>

#include <optional>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoard;
using rz::emu::UdpBoardFaults;
using WriteWindow = rz::emu::UdpBoard::WriteWindow;

namespace
{

// 12 KiB: the body writes the kilobytes 1 to 11, the head kilobyte 0 last.
constexpr int kImageSize = 12 * 1024;
constexpr std::uint32_t kMiddle = 0xC00;
constexpr std::uint32_t kNextButOne = 0x1400; // in the window of kMiddle
constexpr std::uint32_t kLastWindow = 0x2400; // sent again after every block is sent
constexpr std::uint32_t kBodyEnd = 0x2C00;
constexpr std::uint32_t kHead = 0;

// One datagram that never arrives: the nth WRITE to, or WROK of, a block.
struct Loss {
    std::uint8_t opcode;
    std::uint32_t offset;
    int nth = 1;
};

struct LossCase {
    const char* name;
    QList<Loss> losses;
    // The block the loader must send again although the board has it (its
    // WROK was lost); a board refusing repeats answers WRERR, and as the
    // block's WROK never comes, the upgrade ends with that error. A second
    // upgrade, on a link that loses nothing more, completes.
    std::optional<std::uint32_t> repeatedBlock;
};

void PrintTo(const LossCase& lossCase, std::ostream* out)
{
    *out << lossCase.name;
}

const LossCase kLosses[] = {
    {"LostWriteInTheMiddle", {{WRITE, kMiddle}}, {}},
    {"LostWrokInTheMiddle", {{WROK, kMiddle}}, kMiddle},
    {"LostWriteOfTheBodysLastBlock", {{WRITE, kBodyEnd}}, {}},
    {"LostWrokOfTheBodysLastBlock", {{WROK, kBodyEnd}}, kBodyEnd},
    {"LostWriteOfTheHead", {{WRITE, kHead}}, {}},
    {"LostWrokOfTheHead", {{WROK, kHead}}, kHead},
    {"TwoLostWritesInOneWindow", {{WRITE, kMiddle}, {WRITE, kNextButOne}}, {}},
    {"LostWriteAndLostWrokInOneWindow", {{WRITE, kMiddle}, {WROK, kNextButOne}}, kNextButOne},
    // The block sent again while the window is full is lost too.
    {"LostWriteLostAgain", {{WRITE, kLastWindow, 1}, {WRITE, kLastWindow, 2}}, {}},
    {"LostWrokOfABlockSentAgain", {{WRITE, kMiddle}, {WROK, kMiddle}}, kMiddle},
};

class UcmdLossTest : public UcmdLoaderTest,
                     public ::testing::WithParamInterface<std::tuple<BoardKind, LossCase>>
{
};

TEST_P(UcmdLossTest, EndsWithTheImageInFlashOrWithTheBoardsRefusal)
{
    const auto& [kind, lossCase] = GetParam();
    timings = shippedTimings();
    board.setWriteWindow(kind.window);
    board.setRefuseRepeatedWrites(kind.refusesRepeats);
    for (const Loss& loss : lossCase.losses) {
        if (loss.opcode == WRITE)
            board.dropRequest(WRITE, kStart + loss.offset, loss.nth);
        else
            board.dropReply(loss.opcode, kStart + loss.offset, loss.nth);
    }
    const QByteArray file = rawImage(kImageSize, 14);

    const LoaderResult result = upgrade(writeFile(file));

    if (kind.refusesRepeats && lossCase.repeatedBlock) {
        EXPECT_EQ(result.error, LoaderError::ErrorReply);
        EXPECT_EQ(result.message.toStdString(),
                  QString::asprintf("\nERROR: UCMD write to (%08X)\n\n", kStart + *lossCase.repeatedBlock)
                      .toStdString());
        EXPECT_EQ(board.resets(), 0);
        const LoaderResult again = upgrade(writeFile(file));
        ASSERT_TRUE(again.ok()) << again.message.toStdString();
        EXPECT_EQ(board.flash(3), flashed(file));
        EXPECT_EQ(board.resets(), 1);
        return;
    }
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    expectWritesBounded(board, file);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdLossTest,
                         ::testing::Combine(::testing::ValuesIn(boardKinds), ::testing::ValuesIn(kLosses)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Random loss each way, duplicates and a delay, over several seeds.
class UcmdLossyNetworkTest : public UcmdLoaderTest,
                             public ::testing::WithParamInterface<std::tuple<BoardKind, std::uint32_t>>
{
};

TEST_P(UcmdLossyNetworkTest, EndsWithTheExactImage)
{
    const auto& [kind, seed] = GetParam();
    timings = shippedTimings();
    board.setWriteWindow(kind.window);
    UdpBoardFaults faults;
    faults.seed = seed;
    faults.dropToBoard = 0.05;
    faults.dropFromBoard = 0.05;
    faults.duplicate = 0.05;
    faults.delayMs = 3;
    board.setFaults(faults);
    const QByteArray file = rawImage(100 * 1024 + 10, int(seed));

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_GT(board.dropped(WRITE) + board.dropped(WROK), 0) << "the seed lost no block";
    expectWritesBounded(board, file);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UcmdLossyNetworkTest,
                         ::testing::Combine(::testing::Values(boardKinds[0], boardKinds[1]),
                                            ::testing::Range<std::uint32_t>(1, 9)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

// An in-order board throws away the blocks sent while the first one is
// missing: block 2 goes once while block 1 is lost, then again once block
// 1 is repaired, and twice more as the oldest block without its WROK, the
// first two of these three lost.
TEST_F(UcmdLoaderTest, BlocksAnInOrderBoardThrowsAwayGoAgainUntilTheBoardTakesThem)
{
    timings = shippedTimings();
    board.setWriteWindow(WriteWindow::InOrder);
    board.dropRequest(WRITE, kStart + 0x400, 1);
    board.dropRequest(WRITE, kStart + 0x800, 2);
    board.dropRequest(WRITE, kStart + 0x800, 3);
    const QByteArray file = rawImage(kImageSize, 18);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.addressesOf(WRITE).count(kStart + 0x800), 4 - 2) << "two of its sends were lost";
    EXPECT_GT(board.thrownAway(), 0);
}

// One early WRITE lost on a board whose window waits at its first gap, WROKs
// a few milliseconds late, with the tool's own timings: the lost block goes
// once more, and every block sent after its repeat went goes once. Only a
// WROK still on its way when the oldest block goes again may cost a needless
// repeat.
TEST_F(UcmdLoaderTest, OneLostWriteCostsOneMoreWrite)
{
    const struct {
        const char* name;
        WriteWindow window;
        std::uint32_t lostBlock;
    } cases[] = {
        {"window from the first unwritten block, 3rd WRITE lost", WriteWindow::FromFirstUnwritten, 0xC00},
        {"window from the first unwritten block, 20th WRITE lost", WriteWindow::FromFirstUnwritten, 0x5000},
        {"window past the first gap, 3rd WRITE lost", WriteWindow::PastFirstGap, 0xC00},
    };
    timings = shippedTimings();
    // 120 blocks: the body's 119 and the head.
    const int blocks = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard lossy;
        setUpBoard(lossy);
        lossy.setWriteWindow(c.window);
        lossy.setFaults({.seed = 3, .wrokJitterMs = 30});
        lossy.dropRequest(WRITE, kStart + c.lostBlock, 1);
        ASSERT_TRUE(lossy.start());
        const QByteArray file = rawImage(blocks * 1024, 21);

        const LoaderResult result = runAgainst(lossy, writeFile(file));

        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(lossy.flash(3), flashed(file));
        EXPECT_EQ(lossy.dropped(WRITE), 1);
        EXPECT_LE(writesSent(lossy), blocks + 1 + fewMoreWrites);
    }
}

// A board that throws away what comes past a gap, and one that takes blocks
// in any order.
const BoardKind kInOrderAndAnyOrder[] = {
    {"past the first gap", WriteWindow::PastFirstGap, false},
    {"any order", WriteWindow::PastFurthestBlock, false},
};

// The first six sends of the first block of the body are lost, as a fifth
// of the datagrams lost each way does now and then, while the board answers
// the blocks after it: its sends spread over the stall limit, so a later one
// still comes through.
TEST_F(UcmdLoaderTest, ABlockWhoseFirstSixSendsAreLostStillComesThrough)
{
    timings = shippedTimings();
    for (const auto& c : kInOrderAndAnyOrder) {
        SCOPED_TRACE(c.name);
        rz::emu::UdpBoard lossy;
        setUpBoard(lossy);
        lossy.setWriteWindow(c.window);
        for (int nth = 1; nth <= 6; ++nth)
            lossy.dropRequest(WRITE, kStart + 0x400, nth);
        ASSERT_TRUE(lossy.start());
        const QByteArray file = rawImage(kImageSize, 20);

        const LoaderResult result = runAgainst(lossy, writeFile(file));

        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(lossy.flash(3), flashed(file));
        EXPECT_EQ(lossy.dropped(WRITE), 6);
        EXPECT_EQ(lossy.writesAt(kStart + 0x400), 1);
    }
}

// Every send of the first block of the body is lost. It goes again as later
// blocks are answered without it, then each time its WROK is overdue, until
// the stall limit: the write then says the block is lost, and how many sends
// of it went unanswered.
TEST_F(UcmdLoaderTest, ABlockWhoseSendsAreAllLostIsReportedLostAtTheStallLimit)
{
    timings = shippedTimings();
    for (const auto& c : kInOrderAndAnyOrder) {
        SCOPED_TRACE(c.name);
        rz::emu::UdpBoard lossy;
        setUpBoard(lossy);
        lossy.setWriteWindow(c.window);
        for (int nth = 1; nth <= 100; ++nth)
            lossy.dropRequest(WRITE, kStart + 0x400, nth);
        ASSERT_TRUE(lossy.start());

        const LoaderResult result = runAgainst(lossy, writeFile(rawImage(kImageSize, 19)));

        EXPECT_EQ(result.error, LoaderError::WriteUnacknowledged);
        const int sends = lossy.dropped(WRITE);
        EXPECT_EQ(
            result.message.toStdString(),
            QString::asprintf("\nERROR: UCMD write to (%08X) lost: none of its %i sends answered, no WROK "
                              "for 3000 ms\n\n",
                              kStart + 0x400, sends)
                .toStdString());
        // Spread over the stall limit, neither all at once nor flooding.
        EXPECT_GE(sends, 5);
        EXPECT_LE(sends, 20);
        EXPECT_FALSE(lossy.addressesOf(WRITE).contains(kStart + 0x400));
    }
}

// A fifth of the datagrams lost each way, with the tool's own timings. A
// board that takes blocks only in order throws away what comes after a
// missing block; those sends must not use up anything of the blocks, so such
// a board completes about as often as one that takes any order. A block
// keeps going until the stall limit, so one whose first sends are all lost
// still comes through. No run ends in success over a flash that differs,
// and a run that fails says that a block was lost or that the board stopped
// answering. Each case takes four seeds of its own.
struct FifthLost {
    BoardKind kind;
    int firstSeed;
};

void PrintTo(const FifthLost& c, std::ostream* out)
{
    *out << c.kind.name << "_seeds" << c.firstSeed << "to" << c.firstSeed + 3;
}

class UcmdFifthLostTest : public UcmdLoaderTest, public ::testing::WithParamInterface<FifthLost>
{
};

// The message a run that failed under loss may end with, as a pattern: a
// block lost (its address and how often it went), the board no longer
// answering WRITEs, MODE or ERASE. Nothing for any other failure.
QString failureEnding(LoaderError error)
{
    switch (error) {
    case LoaderError::WriteUnacknowledged:
        return QStringLiteral(R"(\nERROR: UCMD write to \(([0-9A-F]{8})\) lost: none of its (\d+) sends )"
                              R"(answered, no WROK for 3000 ms\n\n)");
    case LoaderError::WriteStalled:
        return QStringLiteral(R"(\nERROR: no WROK for 3000 ms \(block [0-9A-F]{8}\)\n\n)");
    case LoaderError::NoAnswer:
        return QStringLiteral(R"(\nERROR: no answer from 127\.0\.0\.1:\d+ to 6 MODE requests\n\n)");
    case LoaderError::EraseStalled:
        return QStringLiteral(R"(\nERROR: erase at \([0-9A-F]{8}\) made no progress for 60 s\n\n)");
    default:
        return QStringLiteral("(?!)");
    }
}

// Every WRITE of a block: those the board got and those lost on the way.
int sendsOf(const UdpBoard& b, std::uint32_t addr)
{
    int sends = int(b.addressesOf(WRITE).count(addr));
    for (const UdpBoard::LostDatagram& d : b.lostDatagrams())
        sends += d.opcode == WRITE && d.addr == addr;
    return sends;
}

TEST_P(UcmdFifthLostTest, MostSeedsComplete)
{
    const FifthLost& c = GetParam();
    timings = shippedTimings();
    const int seeds = 4;
    int completed = 0;
    int thrownAway = 0;
    for (int seed = c.firstSeed; seed < c.firstSeed + seeds; ++seed) {
        SCOPED_TRACE(seed);
        rz::emu::UdpBoard lossy;
        setUpBoard(lossy);
        // A window of 32 blocks: much goes while a block is missing.
        lossy.setArea(kStart, kAreaSize, kAreaSize, 0x8000);
        lossy.setWriteWindow(c.kind.window);
        lossy.setFaults({.seed = std::uint32_t(seed), .dropToBoard = 0.2, .dropFromBoard = 0.2});
        ASSERT_TRUE(lossy.start());
        const QByteArray file = rawImage(20 * 1024 + 10, seed);

        const LoaderResult result = runAgainst(lossy, writeFile(file));

        thrownAway += lossy.thrownAway();
        expectWritesBounded(lossy, file);
        if (result.ok()) {
            ++completed;
            EXPECT_EQ(lossy.flash(3), flashed(file));
            continue;
        }
        const QRegularExpressionMatch ending =
            QRegularExpression(QRegularExpression::anchoredPattern(failureEnding(result.error)))
                .match(result.message);
        ASSERT_TRUE(ending.hasMatch()) << result.message.toStdString();
        if (result.error == LoaderError::WriteUnacknowledged) {
            EXPECT_EQ(ending.captured(2).toInt(), sendsOf(lossy, ending.captured(1).toUInt(nullptr, 16)));
        }
    }
    EXPECT_GE(completed, 3) << "of " << seeds;
    EXPECT_EQ(thrownAway > 0, c.kind.window == WriteWindow::InOrder);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdFifthLostTest,
                         ::testing::Values(FifthLost{boardKinds[2], 1}, FifthLost{boardKinds[2], 5},
                                           FifthLost{boardKinds[1], 1}, FifthLost{boardKinds[1], 5}),
                         [](const auto& info) {
                             const FifthLost& c = info.param;
                             return std::string(c.kind.name) + "_seeds" + std::to_string(c.firstSeed) + "to" +
                                    std::to_string(c.firstSeed + 3);
                         });

TEST_F(UcmdLoaderTest, BoardRepeatingItsLastWrokEndsTheWriteAtTheStallLimit)
{
    // Three blocks taken, then the WROK of the third again and again, asked or not.
    board.setStuckAfterWrites(3, 50);
    // Bounds a run that would otherwise go on until the window is closed.
    view.closeAfter(10 * fastTimings().writeStallMs);

    const LoaderResult result = upgrade(writeFile(rawImage(kImageSize, 17)));

    EXPECT_EQ(result.error, LoaderError::WriteStalled) << result.message.toStdString();
    EXPECT_EQ(result.message.toStdString(), QString::asprintf("\nERROR: no WROK for %i ms (block %08X)\n\n",
                                                              fastTimings().writeStallMs, kStart + 0x1000)
                                                .toStdString());
}

} // namespace
