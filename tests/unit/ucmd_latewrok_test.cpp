// The write of the board loader on a link that loses nothing but answers
// WRITEs late: with the tool's own timings, every block goes exactly once
// while its WROK comes within half the stall limit, on every kind of board,
// also on one that refuses a block it already has.
#include "ucmd_loader_fixture.h"

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoardFaults;

namespace
{

struct Lateness {
    const char* name;
    UdpBoardFaults faults;
    int imageSize; // a board writing one block at a time takes a round trip per block
};

void PrintTo(const Lateness& lateness, std::ostream* out)
{
    *out << lateness.name;
}

const Lateness kLateness[] = {
    // Ten kilobytes: the first window (7 blocks), then blocks sent on the first WROKs, then the head.
    {"Wrok700msLate", {.wrokDelayMs = 700}, 10 * 1024},
    {"Wrok1500msLate", {.wrokDelayMs = 1500}, 10 * 1024},
    {"BoardWritingOneBlockAt1500ms", {.wrokDelayMs = 1500, .writesOneAtATime = true}, 4 * 1024},
    // A slow link both ways: MODOK and ERAOK come as late, and give the first measure.
    {"EveryReply700msLate", {.delayMs = 700}, 10 * 1024},
};

class UcmdLateWrokTest : public UcmdLoaderTest,
                         public ::testing::WithParamInterface<std::tuple<BoardKind, Lateness>>
{
};

TEST_P(UcmdLateWrokTest, EveryBlockGoesOnceAndTheImageIsInFlash)
{
    const auto& [kind, lateness] = GetParam();
    setUpOneSectorBoard(kind, lateness.faults);
    const QByteArray file = rawImage(lateness.imageSize, 31);

    const LoaderResult result = upgrade(writeFile(file));

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    QList<std::uint32_t> expected;
    for (int offset = 1024; offset < lateness.imageSize; offset += 1024)
        expected.append(kStart + std::uint32_t(offset));
    expected.append(kStart); // the head, last
    QList<std::uint32_t> writes = board.addressesOf(WRITE);
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(board.thrownAway(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, UcmdLateWrokTest,
                         ::testing::Combine(::testing::ValuesIn(boardKinds), ::testing::ValuesIn(kLateness)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
