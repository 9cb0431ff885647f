// The blocks of a write loop in flight, with the tool's own timings, against
// a board and a link the test plays in a time it moves itself: which blocks
// go, in which order, and how the write ends.
#include "firmware/ucmd/blocksinflight.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace rz::ucmd;

namespace
{

constexpr std::uint32_t kFirst = 0x00040400; // block 0
constexpr int kWindowBlocks = 8;

std::uint32_t address(int block)
{
    return kFirst + std::uint32_t(block) * 1024;
}

// The nth send (from 1) of a block.
struct Send {
    int block;
    int nth = 1;
    bool operator==(const Send&) const = default;
};

size_t qHash(const Send& send, size_t seed = 0)
{
    return qHashMulti(seed, send.block, send.nth);
}

// The board and the link of a case. The board's window is the window
// length past its first block not yet stored; every answer takes the round
// trip unless a case makes it later.
struct Board {
    int blocks = 12;
    int roundTripMs = 10;
    int wrokLateMs = 0;           // every WROK comes this much later
    QSet<Send> lost = {};         // WRITEs that never arrive
    QHash<Send, int> lateMs = {}; // answers that come this much later
    QHash<Send, int> heldMs = {}; // WRITEs that reach the board this much later
    QSet<Send> failed = {};       // WRITEs answered WRERR, the block not stored
    bool refusesRepeats = false;  // a WRITE of a stored block gets WRERR
    bool inOrder = false;         // a WRITE past the first block not stored is thrown away
    int dropoutFromMs = -1;       // nothing passes either way from here
    int dropoutUntilMs = -1;
};

struct Case {
    const char* name;
    Board board;
    QList<int> sends; // the blocks as they went
    QString ending;   // the message the write ends with; empty when every block has its WROK
    qint64 endsAtMs;  // when the last WROK or the ending came
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

const Case kCases[] = {
    // The repeat goes once the oldest block's WROK is overdue; the blocks
    // after it had their WROKs and the blocks the window then lets go go
    // once.
    {"OneLostWrite", {.lost = {{2}}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 10, 11}, {}, 140},
    // A board that takes blocks only in order threw away those after the
    // gap: they go back behind the repeat; those sent afterwards go once.
    {"OneLostWriteOnABoardTakingBlocksInOrder",
     {.lost = {{2}}, .inOrder = true},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     {},
     130},
    // A WROK overtaken by the WROKs after it, and within the repeat wait:
    // late, not lost.
    {"AnOvertakenWrok", {.lateMs = {{{2}, 60}}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, 70},
    // A WROK 200 ms late: the block goes again, the board refuses the
    // repeat, the refusal is held until the block's own WROK comes.
    {"AHeldWrerr",
     {.lateMs = {{{2}, 200}}, .refusesRepeats = true},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2},
     {},
     210},
    // Its WROK never comes: the held refusal ends the write at the stall
    // limit, counted from the latest WROK.
    {"AHeldWrerrWithoutItsWrok",
     {.lateMs = {{{2}, 60000}}, .refusesRepeats = true},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2},
     "\nERROR: UCMD write to (00040C00)\n\n",
     20 + 3001},
    // The board fails the block's first write and says so late, after the
    // block went again and that repeat was refused too: the WRERR to the
    // first send ends the write.
    {"ARealWrerrAfterARepeat",
     {.lateMs = {{{2}, 200}}, .failed = {{2}, {2, 2}}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2},
     "\nERROR: UCMD write to (00040C00)\n\n",
     210},
    // The block's first WRITE reaches the board 165 ms late, after its
    // repeat, which the board stored: the refusal of that first WRITE comes
    // at 185 ms, after the block's WROK, and fails nothing.
    {"ARefusalOfAFirstWriteThatCameAfterItsRepeat",
     {.blocks = 24, .roundTripMs = 20, .heldMs = {{{2}, 165}}, .refusesRepeats = true},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     {},
     200},
    // The board's WROKs come 200 ms after each WRITE. The block's first WRITE
    // reaches the board 800 ms late, after its repeat (at 710 ms), which the
    // board stored: the refusal of the first WRITE comes at 810 ms, before
    // the repeat's WROK at 920 ms, is held, and the WROK makes the block
    // written.
    {"ARefusalOfAFirstWriteThatCameBeforeTheRepeatsWrok",
     {.blocks = 24, .wrokLateMs = 200, .heldMs = {{{2}, 800}}, .refusesRepeats = true},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     {},
     1340},
    // The board could not write the block the first time and says so 800 ms
    // late, after the repeat went and before its WROK: the WROK decides.
    {"ALateWrerrToAFirstWriteThatCameBeforeTheRepeatsWrok",
     {.blocks = 24, .wrokLateMs = 200, .lateMs = {{{2}, 800}}, .failed = {{2}}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     {},
     1340},
    // As before, and the board refuses the repeat too: that refusal, at
    // 920 ms, ends the write.
    {"ALateWrerrToAFirstWriteAndTheRepeatsWrerr",
     {.blocks = 24, .wrokLateMs = 200, .lateMs = {{{2}, 800}, {{2, 2}, 200}}, .failed = {{2}, {2, 2}}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2},
     "\nERROR: UCMD write to (00040C00)\n\n",
     920},
    // As before, and the repeat never reaches the board: the block goes no
    // more, and the held refusal ends the write at the stall limit after the
    // latest WROK (at 420 ms).
    {"ALateWrerrToAFirstWriteWhoseRepeatIsLost",
     {.blocks = 24, .wrokLateMs = 200, .lost = {{2, 2}}, .lateMs = {{{2}, 800}}, .failed = {{2}}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2},
     "\nERROR: UCMD write to (00040C00)\n\n",
     420 + 3001},
    {"ARealWrerr", {.failed = {{2}}}, {0, 1, 2, 3, 4, 5, 6, 7}, "\nERROR: UCMD write to (00040C00)\n\n", 10},
    // Nothing passes for 700 ms right after the blocks 8 to 15 went: block 8
    // goes again after 100 ms with the blocks sent with it behind it, then
    // after 200, 400 and 500 ms; its WROK shows the others lost, and they
    // go again.
    {"ADropout",
     {.blocks = 24, .dropoutFromMs = 15, .dropoutUntilMs = 715},
     {0,  1,  2,  3, 4, 5, 6, 7,  8,  9,  10, 11, 12, 13, 14, 15, 8,  9,  10, 11, 12,
      13, 14, 15, 8, 8, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     {},
     1230},
};

// One write loop against the board of a case.
struct Outcome {
    QList<int> sends;
    QString ending;
    qint64 endedAtMs = 0;
};

class Play
{
  public:
    explicit Play(const Board& board) : board_(board), stored_(board.blocks, false) {}

    Outcome run()
    {
        roundTrips_.restart();
        BlocksInFlight blocks(address(0), address(board_.blocks), address(kWindowBlocks), roundTrips_,
                              timings_);
        Outcome outcome;
        std::uint8_t seq = 0;
        while (!blocks.allAcknowledged() && clock_ < 10000) {
            if (const auto end = blocks.stalled()) {
                outcome.ending = end->message;
                break;
            }
            if (!arrivals_.empty() && arrivals_.begin()->first <= clock_) {
                const Arrival arrival = arrivals_.begin()->second;
                arrivals_.erase(arrivals_.begin());
                arrive(arrival);
                continue;
            }
            if (!answers_.empty() && answers_.begin()->first <= clock_) {
                const UcmdPacket reply = answers_.begin()->second;
                answers_.erase(answers_.begin());
                if (const auto end = blocks.answered(reply)) {
                    outcome.ending = end->message;
                    break;
                }
                continue;
            }
            const BlocksInFlight::Next next = blocks.next();
            if (next.sends()) {
                outcome.sends.append(int(next.block));
                receive(int(next.block), ++seq);
                blocks.sent(next, seq);
                continue;
            }
            qint64 until = clock_ + std::max(1, next.waitMs);
            if (!answers_.empty())
                until = std::min(until, answers_.begin()->first);
            if (!arrivals_.empty())
                until = std::min(until, arrivals_.begin()->first);
            clock_ = until;
        }
        outcome.endedAtMs = clock_;
        return outcome;
    }

  private:
    bool inDropout(qint64 at) const { return at >= board_.dropoutFromMs && at < board_.dropoutUntilMs; }
    int firstGap() const
    {
        int gap = 0;
        while (gap < board_.blocks && stored_[gap])
            ++gap;
        return gap;
    }

    // A WRITE on its way to the board.
    struct Arrival {
        int block;
        std::uint8_t seq;
        Send send;
    };

    void receive(int block, std::uint8_t seq)
    {
        const Send send{block, ++sends_[block]};
        if (board_.lost.contains(send) || inDropout(clock_))
            return;
        if (const int held = board_.heldMs.value(send); held > 0)
            arrivals_.emplace(clock_ + held, Arrival{block, seq, send});
        else
            arrive({block, seq, send});
    }

    void arrive(const Arrival& arrival)
    {
        const auto [block, seq, send] = arrival;
        UcmdPacket reply;
        reply.seq = seq;
        reply.addr = address(block);
        if (board_.failed.contains(send) || (board_.refusesRepeats && stored_[block])) {
            reply.opcode = WRERR;
        } else if (board_.inOrder && block > firstGap()) {
            return;
        } else {
            stored_[block] = true;
            reply.opcode = WROK;
            reply.param1 = address(firstGap() + kWindowBlocks);
        }
        qint64 due = clock_ + board_.roundTripMs + board_.lateMs.value(send);
        if (reply.opcode == WROK)
            due += board_.wrokLateMs;
        if (!inDropout(due))
            answers_.emplace(due, reply);
    }

    Board board_;
    LoaderTimings timings_;
    qint64 clock_ = 0;
    RoundTrips roundTrips_{timings_, [this] { return clock_; }};
    QList<bool> stored_;
    QHash<int, int> sends_;
    std::multimap<qint64, UcmdPacket> answers_; // by the time they arrive, in the order sent
    std::multimap<qint64, Arrival> arrivals_;
};

class UcmdBlocksInFlightTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(UcmdBlocksInFlightTest, SendsWhatTheBoardNeedsAndEndsAsItAnswers)
{
    const Case& c = GetParam();

    const Outcome outcome = Play(c.board).run();

    EXPECT_EQ(outcome.sends, c.sends);
    EXPECT_EQ(outcome.ending.toStdString(), c.ending.toStdString());
    EXPECT_EQ(outcome.endedAtMs, c.endsAtMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, UcmdBlocksInFlightTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
