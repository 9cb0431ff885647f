// Switching topics while the monitoring pages stream in the whole program:
// what the topic left stops before the chosen one talks to the gateway, and
// what entering Diagnostics, Actual calls, Test calls and Online commands
// does to the page and its poll.

#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "monitor_fixture.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>

using namespace rz;

namespace
{

constexpr int kTopicDiagnostics = 26;
constexpr int kTopicActualCalls = 27;
constexpr int kTopicSystem = 30;

class TopicSwitchTest : public ProgramTest
{
  protected:
    MainWindow& main() { return program->mainWindow(); }
    void jump(int topic) { main().jumpToTopic(topic); }
    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    QStringList shownPages() { return rz::testing::shownPages(main()); }
    int failureBoxes()
    {
        const QString failed = QString::fromLatin1(program->shell.state().labels[56]);
        int count = 0;
        for (const PromptScript::Prompt& p : prompts->prompts())
            count += p.kind == PromptScript::Prompt::Message && p.text == failed;
        return count;
    }
    static bool until(const std::function<bool()>& done) { return waitUntil(done, 20000); }
    DiagPoller& poller() { return child<DiagnosticsPage>("pDiag")->poller(); }
    TestCallsPage& testCalls() { return *program->monitor.testCalls; }
    CommandsPage& commands() { return *program->monitor.commands; }
    QString memoText(const char* name) { return child<MonitorMemo>(name)->text(); }
};

// Over the serial line every stream has a reader thread, and Diagnostics
// starts its poll on entry: the window's own writes (the hang-up, the
// console stop, the wake) must get the line between the workers' reads.
TEST_F(TopicSwitchTest, AStreamIsStoppedBeforeDiagnosticsStartsItsPoll)
{
    // The console command's answer comes when the test sends it, so that
    // no poll of Diagnostics can read it in place of the console.
    const QByteArray consoleCommand = "at&g3=AT+COPS=?";
    emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact(consoleCommand));
    connectOverSerial();
    ASSERT_TRUE(program->link.record().connected);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A test call that waits for an incoming call.
        jump(TestCallsPage::topic);
        const qsizetype waiting = memoText("mmTest").count("WAITING");
        press("sbConnect");
        ASSERT_TRUE(until([&] { return memoText("mmTest").count("WAITING") > waiting; }));
        ASSERT_TRUE(testCalls().running());
        emulator.clearReceived();
        jump(kTopicDiagnostics);
        ASSERT_EQ(shownPages(), QStringList{"pDiag"});
        EXPECT_TRUE(emulator.waitForCommand(" AT!D", 5000));
        EXPECT_FALSE(testCalls().running());
        ASSERT_TRUE(until([&] { return emulator.receivedCommands().contains("AT&SPR"); }));

        // A console command still waiting for its answer.
        jump(CommandsPage::topic);
        child<QLineEdit>("edCommand")->setText("AT+COPS=?");
        child<SpinEdit>("seModule")->setValue(3);
        emulator.clearReceived();
        press("sbCommandsStart");
        ASSERT_TRUE(emulator.waitForCommand(consoleCommand, 5000));
        ASSERT_TRUE(commands().running());
        jump(kTopicDiagnostics);
        ASSERT_EQ(shownPages(), QStringList{"pDiag"});
        EXPECT_TRUE(emulator.waitForCommand("", 5000)) << "the console stop's line end";
        ASSERT_TRUE(until([&] { return emulator.receivedCommands().contains("AT&SPR"); }));

        // Over the port the console's reader ends with the command's answer.
        jump(kTopicSystem);
        emulator.push("\r\n+COPS: (2,\"T-Mobile CZ\",,\"23001\")\r\n\r\nOK\r\n");
        ASSERT_TRUE(until([&] { return !commands().running(); }));
        ASSERT_EQ(failureBoxes(), 0);
    }
}

struct WakeCase {
    const char* name;
    int topic;
    const char* page;
};
void PrintTo(const WakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageBeforeTheWake : public TopicSwitchTest, public ::testing::WithParamInterface<WakeCase>
{
};

// The page is up while the window waits for the gateway's first answer.
TEST_P(PageBeforeTheWake, ThePageIsShownWhenTheWakeIsSent)
{
    const WakeCase& c = GetParam();
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    emulator.clearReceived();
    emulator.addFault(emu::FaultKind::Slow, emu::CommandPattern::exact("at"), 400);
    QWidget* page = main().page(c.topic);
    std::optional<bool> shownAtWake;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shownAtWake && emulator.receivedCommands().contains("at"))
            shownAtWake = !page->isHidden();
    });
    watch.start();
    jump(c.topic);
    ASSERT_TRUE(shownAtWake.has_value()) << "the wake was not seen while the window waited";
    EXPECT_TRUE(*shownAtWake);
    EXPECT_EQ(shownPages(), QStringList{QString::fromLatin1(c.page)});
}

INSTANTIATE_TEST_SUITE_P(Topics, PageBeforeTheWake,
                         ::testing::Values(WakeCase{"Diagnostics", kTopicDiagnostics, "pDiag"},
                                           WakeCase{"ActualCalls", kTopicActualCalls, "pActual"},
                                           WakeCase{"TestCalls", TestCallsPage::topic, "pTest"},
                                           WakeCase{"OnlineCommands", CommandsPage::topic, "pCommands"}),
                         [](const ::testing::TestParamInfo<WakeCase>& info) { return info.param.name; });

TEST_F(TopicSwitchTest, ChoosingDiagnosticsAgainLeavesTheRunningPollAlone)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    jump(kTopicDiagnostics);
    ASSERT_TRUE(poller().isRunning());
    const quint64 run = poller().generation();
    ASSERT_TRUE(until([&] { return emulator.receivedCommands().contains("AT&SPR"); }));

    jump(kTopicDiagnostics);
    EXPECT_TRUE(poller().isRunning());
    EXPECT_EQ(poller().generation(), run) << "the poll was started anew";
    EXPECT_EQ(shownPages(), QStringList{"pDiag"});
    // What the running poll reads still reaches the page.
    child<QLabel>("lbl1")->setText("-");
    EXPECT_TRUE(until([&] { return child<QLabel>("lbl1")->text() == "L1P1"; }));
}

// Stop is taken away on every entry, not only on the first one: a call the
// gateway ended leaves it enabled on the page.
TEST_F(TopicSwitchTest, EnteringTestCallsDisablesStopEveryTime)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    QPushButton* stop = child<QPushButton>("sbStop");
    const struct {
        const char* road;
        int via; // the topic chosen before Test calls again
    } cases[] = {{"chosen again", TestCallsPage::topic}, {"back from another topic", kTopicSystem}};
    jump(TestCallsPage::topic);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        child<QLineEdit>("edNumber1")->setText("777");
        press("sbDial");
        ASSERT_TRUE(until([&] { return !testCalls().running(); }));
        ASSERT_TRUE(stop->isEnabled());
        jump(c.via);
        jump(TestCallsPage::topic);
        EXPECT_FALSE(stop->isEnabled());
    }
}

// A chosen topic whose entry fails (Date/time: the gateway's clock read
// answers ERROR) ends the switch there: the streams of the topics left are
// stopped all the same, every page left is hidden, wherever it stands in
// the order (none stays on show under the chosen topic's title), and the
// next choice goes through.
struct FailedEntryCase {
    const char* name;
    int topic;
    const char* page;
};
void PrintTo(const FailedEntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedEntry : public TopicSwitchTest, public ::testing::WithParamInterface<FailedEntryCase>
{
  protected:
    void startStream(int topic)
    {
        jump(topic);
        if (topic == TracingPage::topic) {
            child<QLineEdit>("edTracFile")->setText(programFolder + "trace.txt");
            press("sbTracStart");
        } else if (topic == TestCallsPage::topic) {
            press("sbConnect");
            ASSERT_TRUE(until([&] { return memoText("mmTest").contains("WAITING"); }));
        }
    }
    bool streamRunning(int topic)
    {
        if (topic == TracingPage::topic)
            return program->monitor.tracing->running();
        if (topic == TestCallsPage::topic)
            return testCalls().running();
        return poller().isRunning();
    }
};

TEST_P(FailedEntry, StopsTheStreamsLeftAndTheNextChoiceWorks)
{
    constexpr int topicDateTime = 18;
    const FailedEntryCase& c = GetParam();
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    startStream(c.topic);
    ASSERT_TRUE(streamRunning(c.topic));
    ASSERT_EQ(shownPages(), QStringList{QString::fromLatin1(c.page)});

    auto* sync = child<QCheckBox>("cbSynDateTime");
    sync->blockSignals(true);
    sync->setChecked(false);
    sync->blockSignals(false);
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT&V"));
    jump(topicDateTime);
    EXPECT_EQ(failureBoxes(), 1);
    EXPECT_FALSE(streamRunning(c.topic));
    EXPECT_EQ(shownPages(), QStringList{});

    emulator.clearFaults();
    jump(topicDateTime);
    EXPECT_EQ(shownPages(), QStringList{"pDateTime"});
    EXPECT_EQ(failureBoxes(), 1);
    EXPECT_FALSE(streamRunning(c.topic));
    jump(kTopicSystem);
    EXPECT_EQ(shownPages(), QStringList{"pSystem"});
    EXPECT_EQ(failureBoxes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Streams, FailedEntry,
                         ::testing::Values(FailedEntryCase{"TracingBefore", TracingPage::topic, "pTracing"},
                                           FailedEntryCase{"TestCallAfter", TestCallsPage::topic, "pTest"},
                                           FailedEntryCase{"DiagnosticsAfter", kTopicDiagnostics, "pDiag"}),
                         [](const ::testing::TestParamInfo<FailedEntryCase>& info) {
                             return info.param.name;
                         });

} // namespace
