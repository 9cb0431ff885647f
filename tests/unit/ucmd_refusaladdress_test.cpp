// What the address of a board's WRERR holds: the refused block's start, the
// byte of the block its flash refused, or nothing at all. A refusal that
// names no block the write has sent is the board's own: the write ends at
// once with its message, not at the stall limit. One naming a byte of a
// block counts for that block; a late one for a block the body wrote is
// ignored while the head goes.
#include "ucmd_loader_fixture.h"

#include <ostream>
#include <sstream>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoard;
using Reading = UdpBoard::RefusalAddress;

namespace
{

constexpr std::uint32_t kThird = kStart + 0xC00;

// The names of the packets the loader received in the write step, in order.
QList<QByteArray> writeStepReplies(const QByteArray& log)
{
    const qsizetype from = log.indexOf("*** Writing file (");
    const qsizetype to = log.indexOf("*** Writing file OK");
    QList<QByteArray> names;
    for (const QByteArray& line : log.mid(from, to - from).split('\n'))
        if (line.startsWith("-->  "))
            names.append(line.mid(5, 6).trimmed());
    return names;
}

struct RefusedBlock {
    const char* name;
    Reading reading;
    std::uint32_t block; // the block whose flash the board cannot write
    std::uint32_t named; // what its WRERR holds
};

void PrintTo(const RefusedBlock& c, std::ostream* out)
{
    *out << c.name;
}

const RefusedBlock kRefusedBlocks[] = {
    {"BodyBlockNamingNothing", Reading::Nothing, kThird, 0},
    {"BodyBlockNamingTheFailedByte", Reading::FailedByte, kThird, kThird + UdpBoard::failedByteOffset},
    {"BodyBlockNamingItsStart", Reading::Block, kThird, kThird},
    // The head goes last, once the body is written.
    {"HeadNamingNothing", Reading::Nothing, kStart, 0},
    {"HeadNamingTheFailedByte", Reading::FailedByte, kStart, kStart + UdpBoard::failedByteOffset},
};

class UcmdRefusedBlockTest : public UcmdLoaderTest, public ::testing::WithParamInterface<RefusedBlock>
{
};

// The board's WROKs come 0.2 s late, so a body block's refusal comes long
// before the end of the write.
TEST_P(UcmdRefusedBlockTest, EndsTheWriteAtOnceWithTheBoardsMessage)
{
    const RefusedBlock& c = GetParam();
    const int blocks = 60;
    timings = shippedTimings();
    board.setWriteWindow(UdpBoard::WriteWindow::PastFurthestBlock);
    board.setFaults({.wrokDelayMs = 200});
    board.failWritesTo(c.block);
    board.setRefusalAddress(c.reading);
    const qint64 start = clock.now();

    const LoaderResult result = upgrade(writeFile(rawImage(blocks * 1024, 75)));

    EXPECT_EQ(result.error, LoaderError::ErrorReply) << result.message.toStdString();
    EXPECT_EQ(result.message.toStdString(),
              QString::asprintf("\nERROR: UCMD write to (%08X)\n\n", c.named).toStdString());
    EXPECT_EQ(board.addressesOf(WRITE).count(c.block), 1) << "the refused block went again";
    EXPECT_LT(clock.now() - start, timings.writeStallMs) << "the write waited for the stall limit";
    if (c.block != kStart) {
        EXPECT_LT(board.addressesOf(WRITE).size(), blocks) << "the write went on after the WRERR";
    }
    EXPECT_EQ(board.resets(), 0);
}

INSTANTIATE_TEST_SUITE_P(Readings, UcmdRefusedBlockTest, ::testing::ValuesIn(kRefusedBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

class UcmdLateBodyRefusalTest : public UcmdLoaderTest, public ::testing::WithParamInterface<Reading>
{
};

// A board that writes a block only once, its WROKs 0.2 s late. The last
// body block's WROK comes 0.6 s later still: the block goes again, and the
// board refuses the repeat. The network holds that refusal until the body
// has ended on the first send's WROK and the head is on its way. It names a
// block the body wrote, which the board holds: the upgrade completes.
TEST_P(UcmdLateBodyRefusalTest, WhileTheHeadGoesIsIgnored)
{
    const std::uint32_t last = kStart + 0x1C00;
    timings = shippedTimings();
    board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
    board.setWriteWindow(UdpBoard::WriteWindow::PastFurthestBlock);
    board.setRefuseRepeatedWrites(true);
    board.setRefusalAddress(GetParam());
    board.setFaults({.wrokDelayMs = 200});
    board.delayReply(WROK, last, 600);
    board.delayReply(WRERR, last, 400);
    const QByteArray file = rawImage(8 * 1024, 76);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_EQ(board.addressesOf(WRITE).count(last), 2);
    // The refusal came before the head's WROK, the last answer of the step.
    const QList<QByteArray> replies = writeStepReplies(logText());
    const qsizetype refusal = replies.indexOf("WRERR");
    ASSERT_GE(refusal, 0) << "no refusal came";
    EXPECT_EQ(replies.mid(refusal + 1), QList<QByteArray>{"WROK"});
}

INSTANTIATE_TEST_SUITE_P(Readings, UcmdLateBodyRefusalTest,
                         ::testing::Values(Reading::Block, Reading::FailedByte), [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

} // namespace
