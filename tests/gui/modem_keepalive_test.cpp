// The keep-alive on its own timer over a dial-up modem and an ISDN terminal
// adapter, against the emulated gateway behind them: the same answers keep
// the link or end it as on the serial line, whatever the gateway sends
// within the probe's second.

#include "modem_fixture.h"
#include "probe_answers.h"

#include "link/keepalive.h"
#include "platform/waits.h"

#include <QSignalSpy>

using namespace rz;

namespace
{

enum class ModemLink { DialUp, Isdn };

// Also the first half of each test's name, so letters and digits only.
const char* linkName(ModemLink link)
{
    return link == ModemLink::Isdn ? "Isdn" : "DialUp";
}

void PrintTo(ModemLink link, std::ostream* os)
{
    *os << linkName(link);
}

struct ModemAnswerCase {
    const char* name;
    ProbeAnswer answer;
    bool keepsTheLink;
};

void PrintTo(const ModemAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModemKeepAliveTest : public ModemConnectGui,
                           public ::testing::WithParamInterface<std::tuple<ModemLink, ModemAnswerCase>>
{
  protected:
    KeepAlive& keepAlive() { return commands().keepAlive(); }
    void connectOver(ModemLink over)
    {
        if (over == ModemLink::Isdn)
            useIsdnAdapter();
        else
            changeLinkSettings(link(), [&](CommSettings& s) { s.linkType = LinkModem; });
        // The prompts are answered in advance: the queue must be filled before the click starts
        // the connect.
        answerNumber("5551234");
        prompts->queueAnswer(false);
        clickConnect();
    }
    // Counts whole commands equal to AT, so a longer one such as ATI3 is no probe.
    int probes() { return int(emulator.receivedCommands().count("AT")); }
};

TEST_P(ModemKeepAliveTest, TheProbesAnswerDecides)
{
    const auto& [over, c] = GetParam();
    connectOver(over);
    ASSERT_TRUE(connected());
    emulator.clearReceived();
    prepareProbeAnswer(emulator, c.answer);
    // Puts the last activity one second past the limit, so the probe is due without an idle wait:
    // at clock 1000 with a limit of 60 it becomes 939, 61 seconds ago.
    link().lastActivityTime = secondsClock() - keepAlive().idleLimitSeconds() - 1;

    ASSERT_TRUE(waitFor([&] { return probes() == 1; }, 10000)) << emulator.receivedBytes().constData();
    if (c.keepsTheLink) {
        // The probe has only just arrived, so the link may still be up with its answer undecided.
        // A later tick with probing over shows that the answer has been judged.
        QSignalSpy ticks(&keepAlive().timer(), &QTimer::timeout);
        ASSERT_TRUE(waitFor([&] { return ticks.count() >= 1 && !keepAlive().probing(); }, 10000));
        EXPECT_TRUE(connected());
    } else {
        EXPECT_TRUE(waitFor([&] { return !connected(); }, 15000));
        EXPECT_FALSE(main->action("mDisconnect")->isEnabled());
    }
    // One probe settles it: a bad answer is not retried, and a kept link is not probed again at
    // once.
    EXPECT_EQ(probes(), 1);
}

// OK alone does not decide: a login prompt after it ends the link, a ring or status line does not.
// Error keeps the link as Ok does.
const ModemAnswerCase kModemAnswers[] = {
    {"Ok", ProbeAnswer::Ok, true},
    {"Error", ProbeAnswer::Error, true},
    {"OtherText", ProbeAnswer::OtherText, false},
    {"Silence", ProbeAnswer::Silence, false},
    {"OkThenRing", ProbeAnswer::OkThenRing, true},
    {"OkThenStatusLine", ProbeAnswer::OkThenStatusLine, true},
    {"OkWithTrailingBlanks", ProbeAnswer::OkWithTrailingBlanks, true},
    {"OkThenLoginPrompt", ProbeAnswer::OkThenLoginPrompt, false},
    {"OkThenLoginPromptLater", ProbeAnswer::OkThenLoginPromptLater, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, ModemKeepAliveTest,
                         ::testing::Combine(::testing::Values(ModemLink::DialUp, ModemLink::Isdn),
                                            ::testing::ValuesIn(kModemAnswers)),
                         [](const auto& info) {
                             // Isdn with OkThenRing becomes IsdnOkThenRing; two links by nine
                             // answers make 18 tests.
                             return std::string(linkName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

} // namespace
