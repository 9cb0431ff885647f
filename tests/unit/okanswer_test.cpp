/*
 * Judges a table of gateway answers by six rules that look for OK, a result line or a login
 * prompt. Each row holds one text and the six expected verdicts, and the parameterized test below
 * applies all the rules to it, so a change to one rule shows up under the name of the text.
 */
#include "link/okanswer.h"

#include <gtest/gtest.h>
#include <ostream>

namespace
{

// One text judged by every rule, so a rule that is swapped for another
// shows on the texts where they part.
struct OkCase {
    const char* name;
    const char* text;
    bool okAnswer;
    bool holdsOk;
    // Needs a break on both sides: "\r\nOK\r\n" counts, "OK\r\n" and "\r\nOK" do not.
    bool okLine;
    bool resultLine;
    bool endsOk;
    // A login or password prompt after the OK makes this false; a prompt before it does not.
    bool interpreter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of OkCase;
// without it a failure prints raw bytes.
void PrintTo(const OkCase& c, std::ostream* os)
{
    *os << c.name;
}

class OkRules : public ::testing::TestWithParam<OkCase>
{
};

TEST_P(OkRules, EachRuleJudgesTheTextItsOwnWay)
{
    const OkCase& c = GetParam();
    EXPECT_EQ(rz::isOkAnswer(c.text), c.okAnswer);
    EXPECT_EQ(rz::holdsOk(c.text), c.holdsOk);
    EXPECT_EQ(rz::holdsOkLine(c.text), c.okLine);
    EXPECT_EQ(rz::holdsResultLine(c.text), c.resultLine);
    EXPECT_EQ(rz::endsWithOkLine(c.text), c.endsOk);
    EXPECT_EQ(rz::interpreterAnswered(c.text), c.interpreter);
}

// The verdicts are positional, in the order of the fields of OkCase.
const OkCase kOkCases[] = {
    {"ClosingOkLine", "AT\r\n\r\nOK\r\n", true, true, true, true, true, true},
    {"OkWithoutLeadingBreak", "OK\r\n", true, true, false, true, true, true},
    {"OkNotYetEnded", "\r\nOK", true, true, false, false, false, true},
    {"OkBeforeTwoOtherCharacters", "list\r\nOK\r\r", true, true, false, false, true, true},
    {"EchoedValueHoldingOk", "AT%S00=BOOK\r\n\r\nERROR\r\n", false, true, false, true, false, true},
    {"OkUndoneByBusy", "\r\nOK\r\n\r\nBUSY\r\n", false, true, true, true, false, true},
    {"UnsolicitedOkWordOnly", "Init: OK\r\n", false, true, false, true, true, false},
    {"BusyAlone", "\r\nBUSY\r\n", false, false, false, true, false, false},
    {"ValuesWithoutResult", "S70=1\r\n", false, false, false, false, false, false},
    {"Empty", "", false, false, false, false, false, false},
    // What answers the keep-alive's probe on a port.
    {"EchoAndError", "AT\r\r\nERROR\r\n", false, false, false, true, false, true},
    {"OkThenLoginPrompt", "\r\nOK\r\nZQ login: ", true, true, true, true, false, false},
    {"RestartedToALoginPrompt", "\r\nInit: OK\r\nZQ login: AT\r\nPassword: ", false, true, false, true, false,
     false},
    {"OtherText", "AT\r\r\nNO CARRIER\r\n", false, false, false, false, false, false},
    {"OkThenRing", "AT\r\r\n\r\nOK\r\n\r\nRING\r\n", true, true, true, true, false, true},
    {"ErrorThenAStatusLine", "\r\nERROR\r\n\r\nGSM 2: registered\r\n", false, false, false, true, false,
     true},
    {"OkWithTrailingBlanks", "\r\nOK\r\n\r\n  \r\n", true, true, true, true, false, true},
    {"OkThenPasswordPrompt", "\r\nOK\r\nPassword: ", true, true, true, true, false, false},
    {"LoginPromptThenOk", "ZQ login: \r\n\r\nOK\r\n", true, true, true, true, true, true},
};

// The names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Texts, OkRules, ::testing::ValuesIn(kOkCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
