// The write of the board loader when datagrams are lost and WROKs come late
// at once, with the tool's own timings, on a board that takes blocks only in
// order: it throws away what comes past a missing block, so every lost
// WRITE leaves a run of blocks to send again while the answers vary.
#include "ucmd_loader_fixture.h"

using namespace rz::ucmd;
using namespace ucmdtest;
using WriteWindow = rz::emu::UdpBoard::WriteWindow;

namespace
{

class UcmdLossAndLateTest : public UcmdLoaderTest, public ::testing::WithParamInterface<std::uint32_t>
{
};

// A twentieth of the datagrams lost each way, every WROK late by its own
// 0 to 300 ms.
TEST_P(UcmdLossAndLateTest, InOrderBoardEndsWithTheExactImage)
{
    const std::uint32_t seed = GetParam();
    timings = shippedTimings();
    board.setArea(kStart, kAreaSize, kAreaSize, 0x2000);
    board.setWriteWindow(WriteWindow::InOrder);
    board.setFaults({.seed = seed, .dropToBoard = 0.05, .dropFromBoard = 0.05, .wrokJitterMs = 300});
    const QByteArray file = rawImage(60 * 1024 + 20, int(seed) + 80);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_GT(board.dropped(WRITE), 0) << "the seed lost no WRITE";
    EXPECT_GT(board.thrownAway(), 0);
    expectWritesBounded(board, file);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UcmdLossAndLateTest, ::testing::Range<std::uint32_t>(1, 5),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

} // namespace
