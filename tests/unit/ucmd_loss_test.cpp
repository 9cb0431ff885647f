// The write of the board loader against lost datagrams, on boards that open
// their write window in either way: a block counts as written only when its
// own WROK came back.
#include "ucmd_loader_fixture.h"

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

struct BoardKind {
    const char* name;
    WriteWindow window;
    bool refusesRepeats;
};

void PrintTo(const BoardKind& kind, std::ostream* out)
{
    *out << kind.name;
}

const BoardKind kBoards[] = {
    {"PastFirstGap", WriteWindow::PastFirstGap, false},
    {"AnyOrder", WriteWindow::PastFurthestBlock, false},
    {"PastFirstGapRefusingRepeats", WriteWindow::PastFirstGap, true},
    {"AnyOrderRefusingRepeats", WriteWindow::PastFurthestBlock, true},
};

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
    // WROK was lost); a board refusing repeats ends the upgrade with it.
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
        return;
    }
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdLossTest,
                         ::testing::Combine(::testing::ValuesIn(kBoards), ::testing::ValuesIn(kLosses)),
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
}

INSTANTIATE_TEST_SUITE_P(Seeds, UcmdLossyNetworkTest,
                         ::testing::Combine(::testing::Values(kBoards[0], kBoards[1]),
                                            ::testing::Range<std::uint32_t>(1, 9)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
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
