// The write of the board loader against a board that writes a block only
// once per erase and answers a second WRITE of it with WRERR, with the
// tool's own timings: a repeat that turns out needless, because the board's
// WROK for the block's earlier send comes after all, does not fail the
// upgrade. A WRERR to a block's first send is no refused repeat: the board
// could not write the block, and the write ends at once.
#include "ucmd_loader_fixture.h"

#include <QElapsedTimer>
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
    timings = shippedTimings();
    board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
    board.setWriteWindow(kind.window);
    board.setRefuseRepeatedWrites(kind.refusesRepeats);
    board.setFaults(lateness.faults);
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

// The board answers the first WRITE of a block with WRERR, 1.5 s late, after
// the block went again: the write ends as soon as that WRERR comes, with its
// message, whether the board refused the repeat too (its WRERR came first
// and was held) or took it. The board's WROKs come 0.2 s late, so the write
// is far from its end and from the stall limit when the WRERR comes.
TEST_F(UcmdLoaderTest, AWrerrToABlocksFirstSendEndsTheWriteAtOnce)
{
    constexpr std::uint32_t failing = kStart + 0xC00; // the third WRITE
    const struct {
        const char* name;
        std::function<void(UdpBoard&)> setUp;
    } cases[] = {
        {"every write of the block fails", [](UdpBoard& b) { b.failWritesTo(failing); }},
        {"its first write fails, the repeat is taken", [](UdpBoard& b) { b.addErrorReply(WRITE, WRERR, 3); }},
    };
    timings = shippedTimings();
    const int blocks = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard faulty;
        setUpBoard(faulty);
        faulty.setWriteWindow(rz::emu::UdpBoard::WriteWindow::PastFurthestBlock);
        faulty.setFaults({.wrokDelayMs = 200});
        c.setUp(faulty);
        faulty.delayReply(WRERR, failing, 1500, 1);
        ASSERT_TRUE(faulty.start());
        QElapsedTimer clock;
        clock.start();

        const LoaderResult result = runAgainst(faulty, writeFile(rawImage(blocks * 1024, 72)));

        EXPECT_EQ(result.error, LoaderError::ErrorReply);
        EXPECT_EQ(result.message.toStdString(),
                  QString::asprintf("\nERROR: UCMD write to (%08X)\n\n", failing).toStdString());
        EXPECT_LT(clock.elapsed(), timings.writeStallMs) << "the write waited for the stall limit";
        EXPECT_GE(faulty.addressesOf(WRITE).count(failing), 2) << "no repeat went before the WRERR";
        EXPECT_LT(faulty.addressesOf(WRITE).size(), blocks) << "the write went on after the WRERR";
        EXPECT_EQ(faulty.resets(), 0);
    }
}

} // namespace
