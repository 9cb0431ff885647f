#include "link/answerwatch.h"

#include <QList>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace
{

// The text that comes after the key, piece by piece; a piece "<CR:line>"
// is a command line the operator ends there.
struct WatchCase {
    const char* name;
    QByteArray seen;
    QList<QByteArray> pieces;
    // The end told, and after which piece (-1: none).
    std::optional<bool> end;
    int endAt = -1;
};

void PrintTo(const WatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnswerWatchCases : public ::testing::TestWithParam<WatchCase>
{
};

// The act's answer: the erase of a voice message, as far as it came.
rz::AnswerProgress eraseSeen(const QByteArray& seen)
{
    rz::AnswerProgress answer(QByteArray("AT!M3=DELETE\r"));
    answer.add(seen);
    return answer;
}

TEST_P(AnswerWatchCases, TheAnswerEndsAtItsOwnResultLine)
{
    const WatchCase& c = GetParam();
    rz::AnswerWatch watch(eraseSeen(c.seen), QDeadlineTimer(60000));
    std::optional<bool> end;
    int endAt = -1;
    for (int i = 0; i < c.pieces.size() && !end; ++i) {
        if (c.pieces[i].startsWith("<CR:")) {
            watch.commandSent(c.pieces[i].mid(4).chopped(1));
            continue;
        }
        end = watch.see(c.pieces[i]);
        if (end)
            endAt = i;
    }
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(endAt, c.endAt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AnswerWatchCases,
    ::testing::Values(
        WatchCase{"KeyEchoThenOk", "", {"A", "\r\nOK\r\n"}, true, 1},
        WatchCase{"ErrorLine", "", {"\r\nERROR\r\n"}, false, 0},
        WatchCase{"BusyLine", "", {"\r\nBUSY\r\n"}, false, 0},
        WatchCase{"OkInPieces", "", {"\r\nO", "K", "\r", "\n"}, true, 3},
        // What came before the key holds the begun line.
        WatchCase{"LineBegunBeforeTheKey", "\r\nO", {"K\r\n"}, true, 0},
        WatchCase{"OkOnlyInsideALine", "", {"Init: OK\r\n", "TOOK\r\n", "\r\nOK\r\n"}, true, 2},
        WatchCase{"OkAmidALine", "", {"\r\nOK", " went\r\n"}, std::nullopt, -1},
        WatchCase{"OkAmongBlanks", "", {"\r\n  OK \r\n"}, true, 0},
        WatchCase{"OkAtTheEndOfALongLine", "", {QByteArray(300, ' ') + "OK\r\n"}, std::nullopt, -1},
        // The gateway answers in the order it took its commands: the act's
        // result line comes first, whatever the typed command's says.
        WatchCase{"ATypedCommandRefusedAfterTheActsOk",
                  "",
                  {"AT?", "<CR:AT?>", "\r\nOK\r\n", "AT?\r\nERROR\r\n"},
                  true,
                  2},
        WatchCase{"ATypedCommandEchoedBeforeTheActsOk",
                  "",
                  {"ATI3", "<CR:ATI3>", "\r\n", "\r\nOK\r\n", "\r\nZQ-1\r\nERROR\r\n"},
                  true,
                  3},
        WatchCase{"TheActRefusedBeforeATypedCommandsOk",
                  "",
                  {"ATI3", "<CR:ATI3>", "\r\nERROR\r\n", "\r\nZQ-1\r\nOK\r\n"},
                  false,
                  2},
        // The echo of a typed line is no result line, whatever it says.
        WatchCase{"TheEchoOfATypedOk", "", {"OK", "<CR:OK>", "\r\n", "\r\nERROR\r\n"}, false, 3},
        WatchCase{"LoginPrompt", "", {"\r\nInit: OK\r\nZQ log", "in: "}, false, 1},
        WatchCase{"NothingYet", "......", {"..", "\r\n"}, std::nullopt, -1}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

TEST(AnswerWatch, NoEndWithinItsTimeIsNoOk)
{
    rz::AnswerWatch watch(eraseSeen(""), QDeadlineTimer(0));
    EXPECT_EQ(watch.see("\r\nOK\r\n"), false);
}

TEST(HandedOnAnswer, TellsItsActOnceAndADropSaysNotOk)
{
    QList<bool> told;
    rz::HandedOnAnswer handedOn;
    handedOn.see("\r\nOK\r\n"); // nothing handed on yet
    handedOn.begin([&](bool ok) { told << ok; }, eraseSeen(""), QDeadlineTimer(60000));
    handedOn.see("A");
    handedOn.see("\r\nOK\r\n");
    handedOn.see("\r\nERROR\r\n");
    handedOn.drop();
    EXPECT_EQ(told, QList<bool>{true});

    // While the first still waits, a second is told at once that its answer
    // never comes; the link's end drops the first.
    handedOn.begin([&](bool ok) { told << ok; }, eraseSeen(""), QDeadlineTimer(60000));
    handedOn.begin([&](bool ok) { told << !ok; }, eraseSeen(""), QDeadlineTimer(60000));
    EXPECT_EQ(told, (QList<bool>{true, true}));
    handedOn.drop();
    EXPECT_EQ(told, (QList<bool>{true, true, false}));

    // One whose time is over gives way to the next.
    handedOn.begin([&](bool ok) { told << ok; }, eraseSeen(""), QDeadlineTimer(0));
    handedOn.begin([&](bool ok) { told << ok; }, eraseSeen(""), QDeadlineTimer(60000));
    handedOn.see("\r\nOK\r\n");
    EXPECT_EQ(told, (QList<bool>{true, true, false, false, true}));
}

} // namespace
