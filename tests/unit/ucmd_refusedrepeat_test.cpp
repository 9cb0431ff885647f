// The write of the board loader against a board that writes a block only
// once per erase and answers a second WRITE of it with WRERR, with the
// tool's own timings: a repeat that turns out needless, because the board's
// WROK for the block's earlier send comes after all, does not fail the
// upgrade, nor does a WRERR that comes after the block's WROK. A WRERR to
// the first send of a block without its WROK is no refused repeat: the
// board could not write the block, and the write ends at once.
#include "ucmd_loader_fixture.h"

#include <QHash>

#include <functional>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoard;
using rz::emu::UdpBoardFaults;

namespace
{

const BoardKind kRefusingBoards[] = {boardKinds[3], boardKinds[4], boardKinds[5]};

QHash<std::uint32_t, int> writesPerBlock(const UdpBoard& b)
{
    QHash<std::uint32_t, int> counts;
    for (const std::uint32_t addr : b.addressesOf(WRITE))
        ++counts[addr];
    return counts;
}

// Every block the image has went, and none more than twice.
void expectEachBlockAtMostTwice(const UdpBoard& b, int blocks)
{
    const QHash<std::uint32_t, int> writes = writesPerBlock(b);
    EXPECT_EQ(writes.size(), blocks);
    for (auto it = writes.cbegin(); it != writes.cend(); ++it)
        EXPECT_LE(it.value(), 2) << "block " << std::hex << it.key();
}

struct Lateness {
    const char* name;
    UdpBoardFaults faults;
    // A WROK held back this much more than the others.
    std::uint32_t lateBlock = 0;
    int lateMs = 0;
};

void PrintTo(const Lateness& lateness, std::ostream* out)
{
    *out << lateness.name;
}

const Lateness kLateness[] = {
    // The board's WROKs come 0.7 s late, then 1.3 s late from the eighth
    // block on: the first of the slower blocks goes again before its WROK.
    {"WroksRisingFrom700To1300ms", {.wrokDelayMs = 700, .slowerWrokFromBlock = 8, .slowerWrokDelayMs = 1300}},
    // A 20 ms link on which one WROK, of a block sent after the first WROK
    // came, is 150 ms late: the WROK of the next block overtakes it.
    {"OneWrok150msLateOnA20msLink", {.delayMs = 20}, 0x2800, 150},
};

class UcmdRefusedRepeatTest : public UcmdLoaderTest,
                              public ::testing::WithParamInterface<std::tuple<BoardKind, Lateness>>
{
};

TEST_P(UcmdRefusedRepeatTest, CompletesWithTheExactImage)
{
    const auto& [kind, lateness] = GetParam();
    setUpOneSectorBoard(kind, lateness.faults);
    if (lateness.lateMs > 0)
        board.delayReply(WROK, kStart + lateness.lateBlock, lateness.lateMs);
    // The body's 11 blocks and the head.
    const QByteArray file = rawImage(12 * 1024, 71);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    expectEachBlockAtMostTwice(board, 12);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdRefusedRepeatTest,
                         ::testing::Combine(::testing::ValuesIn(kRefusingBoards),
                                            ::testing::ValuesIn(kLateness)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// A WRERR to a send of a block whose WROK has come: the board holds the
// block, and the upgrade completes. The third block's first WRITE is held
// up on the network (165 ms, or a second) and overtaken by its repeat: a
// board that refuses repeats stores the repeat and answers WROK, then
// refuses the late first WRITE. Or the board could not write the block the
// first time, says so late, and takes the repeat.
constexpr std::uint32_t kThird = kStart + 0xC00;

struct WrerrAfterTheWrok {
    const char* name;
    BoardKind kind;
    UdpBoardFaults faults;
    std::function<void(UdpBoard&)> setUp;
};

void PrintTo(const WrerrAfterTheWrok& c, std::ostream* out)
{
    *out << c.name;
}

std::function<void(UdpBoard&)> firstWriteHeld(int ms)
{
    return [ms](UdpBoard& b) { b.delayRequest(WRITE, kThird, ms); };
}

const WrerrAfterTheWrok kWrerrsAfterTheWrok[] = {
    // On a 20 ms link the write is well under way when the WRITE arrives; a
    // window that waits at the missing block has it go again before.
    {"PastFirstGapHeld165msOnA20msLink", kRefusingBoards[0], {.delayMs = 20}, firstWriteHeld(165)},
    {"InOrderHeld165msOnA20msLink", kRefusingBoards[2], {.delayMs = 20}, firstWriteHeld(165)},
    // A board whose WROKs take 0.2 s; a window that runs past the missing
    // block has it go again only once the WROKs after it show it lost.
    {"PastFirstGapHeld1000msOnASlowerBoard", kRefusingBoards[0], {.wrokDelayMs = 200}, firstWriteHeld(1000)},
    {"AnyOrderHeld1000msOnASlowerBoard", kRefusingBoards[1], {.wrokDelayMs = 200}, firstWriteHeld(1000)},
    {"InOrderHeld1000msOnASlowerBoard", kRefusingBoards[2], {.wrokDelayMs = 200}, firstWriteHeld(1000)},
    {"FirstWriteFailedAndSaidSo1500msLate",
     boardKinds[1],
     {.wrokDelayMs = 200},
     [](UdpBoard& b) {
         b.addErrorReply(WRITE, WRERR, 3);
         b.delayReply(WRERR, kThird, 1500);
     }},
};

class UcmdWrerrAfterTheWrokTest : public UcmdLoaderTest,
                                  public ::testing::WithParamInterface<WrerrAfterTheWrok>
{
};

TEST_P(UcmdWrerrAfterTheWrokTest, FailsNothing)
{
    const WrerrAfterTheWrok& c = GetParam();
    setUpOneSectorBoard(c.kind, c.faults);
    c.setUp(board);
    const QByteArray file = rawImage(120 * 1024, 73);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_EQ(board.addressesOf(WRITE).count(kThird), 2);
    expectEachBlockAtMostTwice(board, 120);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdWrerrAfterTheWrokTest, ::testing::ValuesIn(kWrerrsAfterTheWrok),
                         [](const auto& info) { return std::string(info.param.name); });

// The orders in which a refusal of a send of the third block reaches the
// loader before the answer that decides, on a board whose WROKs leave 0.2 s
// after each WRITE: the block went again, and the WROK of the send the
// board stored makes it written.
struct RefusalFirst {
    const char* name;
    std::function<void(UdpBoard&)> setUp;
};

void PrintTo(const RefusalFirst& c, std::ostream* out)
{
    *out << c.name;
}

const RefusalFirst kRefusalsFirst[] = {
    // The network holds the first WRITE this long, and until its repeat has
    // overtaken it: the board stores the repeat, then refuses the first
    // WRITE at once, before the repeat's WROK leaves.
    {"FirstWriteHeld100ms", firstWriteHeld(100)},
    {"FirstWriteHeld300ms", firstWriteHeld(300)},
    {"FirstWriteHeld500ms", firstWriteHeld(500)},
    {"FirstWriteHeld800ms", firstWriteHeld(800)},
    // The replies reordered: the board could not write the block the first
    // time, and the network holds that WRERR until the repeat has reached
    // the board, so it comes before the repeat's WROK.
    {"WrerrToTheFirstWriteHeldPastTheRepeat",
     [](UdpBoard& b) {
         b.addErrorReply(WRITE, WRERR, 3);
         b.delayReplyPastRepeat(WRERR, kThird, 0);
     }},
    // The board stored the first WRITE and refuses the repeat; the network
    // holds the first WROK until 0.1 s after the repeat reached the board.
    {"WrokToTheFirstWriteHeldPastTheRepeatsRefusal",
     [](UdpBoard& b) { b.delayReplyPastRepeat(WROK, kThird, 100); }},
};

using Reading = UdpBoard::RefusalAddress;

class UcmdRefusalFirstTest
    : public UcmdLoaderTest,
      public ::testing::WithParamInterface<std::tuple<BoardKind, RefusalFirst, Reading>>
{
};

TEST_P(UcmdRefusalFirstTest, TheAnswerThatDecidesMakesTheBlockWritten)
{
    const auto& [kind, c, reading] = GetParam();
    setUpOneSectorBoard(kind, {.wrokDelayMs = 200});
    board.setRefusalAddress(reading);
    c.setUp(board);
    const int blocks = 120;
    const QByteArray file = rawImage(blocks * 1024, 74);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_EQ(board.addressesOf(WRITE).count(kThird), 2) << "the first send and its repeat";
    for (int block = 0; block < blocks; ++block) {
        const std::uint32_t addr = kStart + std::uint32_t(block) * 1024;
        EXPECT_EQ(board.writesAt(addr), 1) << "block " << std::hex << addr;
    }
    const QByteArray log = logText();
    EXPECT_TRUE(log.contains(
        QString::asprintf("WRERR to (%08X) ignored: the block has its WROK\r\n", kThird).toLatin1()))
        << log.right(3000).toStdString();
}

std::string refusalFirstName(const ::testing::TestParamInfo<UcmdRefusalFirstTest::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdRefusalFirstTest,
                         ::testing::Combine(::testing::ValuesIn(kRefusingBoards),
                                            ::testing::ValuesIn(kRefusalsFirst),
                                            ::testing::Values(Reading::Block)),
                         refusalFirstName);

// A board whose WRERR gives the byte of the block its flash refused: the
// refusal counts for the block it lies in.
INSTANTIATE_TEST_SUITE_P(RefusalNamingTheFailedByte, UcmdRefusalFirstTest,
                         ::testing::Combine(::testing::Values(kRefusingBoards[1]),
                                            ::testing::ValuesIn(kRefusalsFirst),
                                            ::testing::Values(Reading::FailedByte)),
                         refusalFirstName);

// The board fails every write of the third block and answers its first
// WRITE with WRERR 1.5 s late, after the block went again and that repeat
// was refused too (its WRERR came first and was held): the write ends as
// soon as the first WRERR comes, with its message. The board's WROKs come
// 0.2 s late, so the write is far from its end and from the stall limit
// when the WRERR comes.
TEST_F(UcmdLoaderTest, AWrerrToTheFirstSendOfABlockWithoutItsWrokEndsTheWriteAtOnce)
{
    timings = shippedTimings();
    const int blocks = 120;
    board.setWriteWindow(rz::emu::UdpBoard::WriteWindow::PastFurthestBlock);
    board.setFaults({.wrokDelayMs = 200});
    board.failWritesTo(kThird);
    board.delayReply(WRERR, kThird, 1500);
    const qint64 start = clock.now();

    const LoaderResult result = upgrade(writeFile(rawImage(blocks * 1024, 72)));

    EXPECT_EQ(result.error, LoaderError::ErrorReply);
    EXPECT_EQ(result.message.toStdString(),
              QString::asprintf("\nERROR: UCMD write to (%08X)\n\n", kThird).toStdString());
    EXPECT_LT(clock.now() - start, timings.writeStallMs) << "the write waited for the stall limit";
    EXPECT_GE(board.addressesOf(WRITE).count(kThird), 2) << "no repeat went before the WRERR";
    EXPECT_LT(board.addressesOf(WRITE).size(), blocks) << "the write went on after the WRERR";
    EXPECT_EQ(board.resets(), 0);
}

} // namespace
