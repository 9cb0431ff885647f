// An act whose last command's answer can still come after the act has
// ended: a tracing Stop (its "AT!RX"), the tracing page or the diagnostics
// page left while their command is out, an online command stopped or ended,
// a test call stopped or left, a voice recording left, the Terminal left
// with a line typed. The gateway answers that last command late, within
// what the road waits for an answer; the next command, typed in the
// Terminal or sent by a page, gets only its own answer, on every link at
// the shipped numbers.

#include "emulator/voicestore.h"
#include "linkroad_acts_fixture.h"
#include "monitor/commandspage.h"
#include "monitor/diagnosticspage.h"
#include "monitor/terminalpage.h"
#include "monitor/testcallspage.h"
#include "monitor/tracingpage.h"
#include "pages/voice/voicepage.h"
#include "shell/topics.h"
#include "support/memolines.h"
#include "widgets/spinedit.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace rz;

namespace
{

// A topic that sends nothing when it is entered.
constexpr int kQuietTopic = 30;
// The act's end, and the read of its answer, take no longer than this.
constexpr int kActEndsWithinMs = 20000;

class LastAnswerTest;

struct LastAnswerAct {
    const char* name;
    // The act, up to the moment its last command is due.
    void (*begin)(LastAnswerTest&);
    // That command, answered late by the gateway; empty: the act's last
    // command is a line end, whose echo comes at once.
    QByteArray last;
    // The operator ends the act and goes on to `topic`.
    void (*end)(LastAnswerTest&, int topic);
    // The act can be left for the Terminal (the Terminal's own leave cannot).
    bool toTheTerminal = true;
};

using ActOnRoad = std::tuple<int, LinkRoad>;

class LastAnswerTest : public LinkRoadActsFixture, public ::testing::WithParamInterface<ActOnRoad>
{
  public:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const LastAnswerAct& act() const;

    TerminalPage& terminal() { return *program->monitor.terminal; }
    // How late the gateway answers the act's last command: well within what
    // a read of the road waits for an answer's text (a quiet serial line
    // ends an answer soonest, a modem's second of silence next).
    int lateMs() const
    {
        switch (road()) {
        case LinkRoad::Serial:
            return 200;
        case LinkRoad::Telnet:
            return 2500;
        default:
            return 800;
        }
    }
    // The gateway got `command`, while the window ran (a worker's Telnet
    // text goes out through the window's thread).
    bool received(const QByteArray& command, int boundMs = 5000)
    {
        return until([&] { return emulator.receivedCommands().contains(command); }, boundMs);
    }
    // The gateway answers `command` only `lateMs()` after it; its echo comes at once.
    void answerLate(const QByteArray& command)
    {
        emu::FaultRule late;
        late.kind = emu::FaultKind::Late;
        late.pattern = emu::CommandPattern::exact(command);
        late.pauseMs = lateMs();
        emulator.addFault(late);
    }

  protected:
    // The act runs and is ended; the next command goes out once the program
    // has read what it reads of the act (the link no longer reads it off).
    void runTheAct(int nextTopic)
    {
        if (!act().last.isEmpty())
            answerLate(act().last);
        emulator.clearReceived();
        act().begin(*this);
        ASSERT_FALSE(HasFatalFailure());
        act().end(*this, nextTopic);
        ASSERT_FALSE(HasFatalFailure());
        if (!act().last.isEmpty()) {
            ASSERT_TRUE(received(act().last)) << "the act never sent " << act().last.data();
        }
    }
};

// The tracing page with a trace running.
void traceRuns(LastAnswerTest& t)
{
    t.gateway().state().monitor().setTrace({"L1 setup\r\nL2 alerting\r\n", 7, 5});
    t.show(TracingPage::topic);
    t.edit("edTracFile", t.file("trace.txt"));
    t.click("sbTracStart");
    ASSERT_TRUE(t.until([&] { return t.named<QPushButton>("sbTracStart")->text() == "Stop"; }));
}

// The diagnostics page polls, and its next PRI query is out.
void diagnosticsPoll(LastAnswerTest& t)
{
    t.show(DiagnosticsPage::description.topic);
    ASSERT_TRUE(t.until([&] { return !t.named<QLabel>("lbBoard1")->text().isEmpty(); }))
        << "the PRI panel was never shown";
}

// An online command to module 5.
void onlineCommandRuns(LastAnswerTest& t, const char* command)
{
    t.show(CommandsPage::topic);
    t.edit("edCommand", QString::fromLatin1(command));
    t.named<SpinEdit>("seModule")->setValue(5);
    t.click("sbCommandsStart");
}

bool onlineCommandOver(LastAnswerTest& t)
{
    return t.named<QPushButton>("sbCommandsStart")->text() == "Start";
}

// A test call waits for an incoming call, which never comes.
void testCallWaits(LastAnswerTest& t)
{
    t.show(TestCallsPage::topic);
    t.edit("edFile", t.file("calls.txt"));
    t.click("sbConnect");
    ASSERT_TRUE(t.received("AT!WP32"));
}

// The voice page, message 3 picked for a recording that runs until stopped;
// the gateway's erase takes `eraseMs`.
void voiceRecordingPicked(LastAnswerTest& t, int eraseMs)
{
    t.gateway().voice().setEraseTime(eraseMs);
    t.gateway().voice().setRecordTime(60000);
    t.show(VoicePage::description.topic);
    t.named<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
}

// Shows `topic` at the window's first look once Record has shown its
// status: inside the pause before the erase goes out.
void leaveOnceRecordShowsItsStatus(LastAnswerTest& t, int topic)
{
    QLabel* status = t.named<QLabel>("lbVoiceStatus");
    auto* look = new QTimer(status);
    QObject::connect(look, &QTimer::timeout, [&t, topic, status, look] {
        if (status->text().isEmpty())
            return;
        look->stop();
        look->deleteLater();
        t.show(topic);
    });
    look->start(1);
}

const LastAnswerAct kActs[] = {
    {"TracingStop", traceRuns, "AT!RX",
     [](LastAnswerTest& t, int topic) {
         t.click("sbTracStart");
         t.show(topic);
     }},
    {"TracingLeft", traceRuns, "AT!RX", [](LastAnswerTest& t, int topic) { t.show(topic); }},
    // Left while the pass waits for the PRI query's answer.
    {"DiagnosticsLeftDuringThePriQuery", diagnosticsPoll, "AT&SPR",
     [](LastAnswerTest& t, int topic) {
         t.gateway().clearReceived();
         ASSERT_TRUE(t.received("AT&SPR", 8000));
         t.show(topic);
     }},
    // Stopped while the module's answer is still to come.
    {"OnlineCommandStopped", [](LastAnswerTest& t) { onlineCommandRuns(t, "ATI"); }, "at&g5=ATI",
     [](LastAnswerTest& t, int topic) {
         t.click("sbCommandsStart");
         // Over a port the reader runs on to the module's end answer.
         ASSERT_TRUE(t.until([&] { return onlineCommandOver(t); }, 5000));
         t.show(topic);
     }},
    // Ended by the module's own end answer.
    {"OnlineCommandEnded",
     [](LastAnswerTest& t) { onlineCommandRuns(t, "ATI"); },
     {},
     [](LastAnswerTest& t, int topic) {
         ASSERT_TRUE(t.until([&] { return onlineCommandOver(t); }, 5000));
         t.show(topic);
     }},
    {"TestCallStopped",
     testCallWaits,
     {},
     [](LastAnswerTest& t, int topic) {
         t.click("sbStop");
         t.show(topic);
     }},
    {"TestCallLeft", testCallWaits, {}, [](LastAnswerTest& t, int topic) { t.show(topic); }},
    // Left while it counts down: the leave's Stop ends the recording, and
    // the recording's end and the end's own Stop are read before the next
    // command.
    {"VoiceRecordingLeft",
     [](LastAnswerTest& t) {
         voiceRecordingPicked(t, 200);
         t.click("sbVoiceDial");
         ASSERT_TRUE(t.received("AT!M3=RECORD", 8000));
     },
     {},
     [](LastAnswerTest& t, int topic) { t.show(topic); }},
    // Left while the erase wait runs, before Stop can be pressed: the
    // recording never begins, and the erase's answer is read before the next
    // command.
    {"VoiceRecordingLeftWhileErasing",
     [](LastAnswerTest& t) { voiceRecordingPicked(t, 1500); },
     {},
     [](LastAnswerTest& t, int topic) {
         // The erase wait lets the operator's click through.
         QTimer::singleShot(300, [&t, topic] { t.show(topic); });
         t.click("sbVoiceDial");
         ASSERT_TRUE(t.received("AT!M3=ERASE"));
         ASSERT_TRUE(t.until([&] { return !t.named<VoicePage>("pVoice")->recording(); }));
         EXPECT_FALSE(t.gateway().receivedCommands().contains("AT!M3=RECORD"));
     }},
    // Left in the pause before the erase goes out: the erase still goes out
    // once, the recording never begins, and the erase's answer is read
    // before the next command.
    {"VoiceRecordingLeftBeforeTheErase",
     [](LastAnswerTest& t) { voiceRecordingPicked(t, 1500); },
     {},
     [](LastAnswerTest& t, int topic) {
         leaveOnceRecordShowsItsStatus(t, topic);
         t.click("sbVoiceDial");
         ASSERT_TRUE(t.received("AT!M3=ERASE"));
         ASSERT_TRUE(t.until([&] { return !t.named<VoicePage>("pVoice")->recording(); }));
         EXPECT_FALSE(t.gateway().receivedCommands().contains("AT!M3=RECORD"));
         EXPECT_EQ(t.gateway().receivedCommands().count("AT!M3=ERASE"), 1);
     }},
    // A line typed and not ended: the leave's line end sends it.
    {"TerminalLeftWithALineTyped",
     [](LastAnswerTest& t) {
         t.show(topicTerminal);
         ASSERT_FALSE(t.terminal().isHidden());
         QTest::keyClicks(&t.terminal(), QStringLiteral("ATI4"));
         ASSERT_TRUE(t.until([&] { return t.gateway().receivedBytes().contains("ATI4"); }));
     },
     "ATI4", [](LastAnswerTest& t, int topic) { t.show(topic); }, false},
};

const LastAnswerAct& LastAnswerTest::act() const
{
    return kActs[std::get<0>(GetParam())];
}

std::string actOnRoadName(const ::testing::TestParamInfo<ActOnRoad>& info)
{
    return std::string(kActs[std::get<0>(info.param)].name) + "_" + linkRoadText(std::get<1>(info.param));
}

} // namespace

// The next command is an exchange of a page, sent at once.
TEST_P(LastAnswerTest, TheNextExchangeGetsOnlyItsOwnAnswer)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    runTheAct(kQuietTopic);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ati3().toStdString(), own.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, LastAnswerTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kActs))), everyLinkRoad),
                         actOnRoadName);

namespace
{
// The acts that can be left for the Terminal: all but the Terminal's own
// leave, the table's last.
constexpr int kActsLeftForTheTerminal = int(std::size(kActs)) - 1;

class LastAnswerTerminalTest : public LastAnswerTest
{
};
} // namespace

// The next command is typed in the Terminal once the program has read what
// it reads of the act.
TEST_P(LastAnswerTerminalTest, TheTerminalGetsOnlyItsOwnAnswer)
{
    ASSERT_TRUE(act().toTheTerminal);
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    runTheAct(topicTerminal);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(until([&] { return !program->link.readingOff(); }, kActEndsWithinMs));
    if (terminal().isHidden())
        show(topicTerminal);
    ASSERT_FALSE(terminal().isHidden());
    QTest::keyClicks(&terminal(), QStringLiteral("ATI3"));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    const QList<QByteArray> expected = memoLines(own);
    until([&] {
        const QList<QByteArray> shown = memoLines(terminal().text());
        return shown.size() >= expected.size() && shown.last() == "OK";
    });
    // Only the echo of what was typed and its answer, from the first line on.
    const std::string shown = terminal().toPlainText().toStdString();
    EXPECT_EQ(memoLines(terminal().text()).join('|').toStdString(), expected.join('|').toStdString())
        << shown;
    EXPECT_TRUE(terminal().toPlainText().startsWith("ATI3")) << shown;
}

INSTANTIATE_TEST_SUITE_P(Roads, LastAnswerTerminalTest,
                         ::testing::Combine(::testing::Range(0, kActsLeftForTheTerminal), everyLinkRoad),
                         actOnRoadName);
