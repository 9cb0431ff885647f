// Where the answer to a command stands as its text comes in: the echo of
// the command is no answer yet, text beyond it is, and a result line or a
// prompt ends it. A read of an answer begun and not ended goes on past the
// link's quiet.

#include "link/answerprogress.h"

#include <QList>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

struct ProgressCase {
    const char* name;
    const char* command;
    // What comes, read by read.
    QList<QByteArray> reads;
    bool begun;
    bool ended;
};

void PrintTo(const ProgressCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnswerProgressCases : public ::testing::TestWithParam<ProgressCase>
{
};

const ProgressCase kCases[] = {
    {"NothingYet", "AT&SPR\r\n", {}, false, false},
    {"TheEchoAlone", "AT&SPR\r\n", {"AT&SPR\r\n"}, false, false},
    {"AnEchoEndingCrCrLf", "AT&SPR\r\n", {"AT&SPR\r\r\n"}, false, false},
    {"AnEchoInPieces", "AT&SPR\r\n", {"AT&S", "PR", "\r\n"}, false, false},
    {"TheEchoAndLineEndsOfTheAnswer", "AT&SPR\r\n", {"AT&SPR\r\n", "\r\n"}, false, false},
    {"ACommandWithALineEndBeforeIt", "\r\nAT\r\n", {"\r\nAT\r\n"}, false, false},
    {"TheEchoAndHalfTheAnswer", "AT&SPR\r\n", {"AT&SPR\r\n\r\n#pr E1PRI RUNNING\r\nLayer1: "}, true, false},
    {"HalfTheAnswerWithoutAnEcho", "AT&SPR\r\n", {"\r\n#pr E1PRI RUNNING\r\n"}, true, false},
    {"TheWholeAnswer", "AT&SPR\r\n", {"AT&SPR\r\n\r\n#pr E1PRI RUNNING\r\n", "\r\nOK\r\n"}, true, true},
    {"TheResultLineSplitAcrossReads", "ATI3\r\n", {"ATI3\r\n\r\nZQ 4.2\r\n\r\nO", "K\r\n"}, true, true},
    {"AResultLineWithALineOfTheGatewaysOwnAfterIt", "AT\r\n", {"AT\r\n\r\nOK\r\nRING\r\n"}, true, true},
    {"AnError", "AT%X=1\r\n", {"AT%X=1\r\n\r\nERROR\r\n"}, true, true},
    {"Busy", "AT!M3=RECORD\r", {"AT!M3=RECORD\r\n\r\nBUSY\r\n"}, true, true},
    {"AModulesCallResult", "AT\r\n", {"AT\r\n\r\nNO CARRIER\r\n"}, true, true},
    {"APagePrompt", "AT&VL\r\n", {"AT&VL\r\nL00=1\r\n\r\n<SPACE>\r\n"}, true, true},
    {"ALoginPrompt", "AT&BSYS=RESET\r\n", {"AT&BSYS=RESET\r\n\r\nInit: OK\r\n\r\nZQ login: "}, true, true},
    {"APasswordPrompt", "admin\r", {"admin\r\nPassword: "}, true, true},
    {"OkOnlyInsideALineEndsNothing", "AT\r\n", {"AT\r\n\r\nInit: OK pending\r\n"}, true, false},
    {"AStateWordThatEndsALineEndsNothing",
     "AT&SVI\r\n",
     {"AT&SVI\r\n\r\n#00..07: IDLE BUSY\r\n"},
     true,
     false},
    // What comes is not the echo of the command: it is the answer's text.
    {"TextOtherThanTheEcho", "ATI3\r\n", {"RING\r\n"}, true, false},
    {"AnEchoThatTurnsOutOtherwise", "ATI3\r\n", {"ATI", "4\r\n"}, true, false},
    // A line end written alone (a Stop, the Terminal's leave) has no echo
    // to wait for.
    {"ALineEndsAnswer", "\r\n", {"\r\n", "IDLE BUSY\r\n"}, true, false},
};

} // namespace

TEST_P(AnswerProgressCases, TellsWhetherTheAnswerHasBegunAndEnded)
{
    const ProgressCase& c = GetParam();
    rz::AnswerProgress progress{QByteArray(c.command)};
    for (const QByteArray& read : c.reads)
        progress.add(read);
    EXPECT_EQ(progress.begun(), c.begun);
    EXPECT_EQ(progress.ended(), c.ended);
    EXPECT_EQ(progress.unfinished(), c.begun && !c.ended);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerProgressCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) { return info.param.name; });

// Without a command nothing read is judged: the greeting of a gateway, what
// a plain read left.
TEST(AnswerProgress, WithoutACommandNothingIsJudged)
{
    rz::AnswerProgress progress;
    progress.add("\r\nCONNECT 64000\r\n");
    EXPECT_FALSE(progress.known());
    EXPECT_FALSE(progress.begun());
    EXPECT_FALSE(progress.unfinished());
}

// An answer that has ended stays ended, whatever comes after it.
TEST(AnswerProgress, AnEndedAnswerStaysEnded)
{
    rz::AnswerProgress progress{QByteArray("AT\r\n")};
    progress.add("AT\r\n\r\nOK\r\n");
    progress.add("more text of the gateway's own\r\n");
    EXPECT_TRUE(progress.ended());
    EXPECT_FALSE(progress.unfinished());
}
