// The diagnostics page in the whole program: what entering and leaving its
// topic and closing the link do to the poll and to the main window.

#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "monitor_fixture.h"
#include "support/linksettings.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>
#include <QToolButton>

using namespace rz;

namespace
{

class DiagnosticsInProgram : public ProgramTest
{
  protected:
    MainWindow& main() { return program->mainWindow(); }
    DiagnosticsPage* page() { return child<DiagnosticsPage>("pDiag"); }
    DiagPoller& poller() { return page()->poller(); }
    QString text(const char* name) { return child<QLabel>(name)->text(); }
    // tbLoadGate, tbSaveGate, mLoad, mSave in this order.
    QList<bool> loadSaveEnabled()
    {
        return {main().toolButton("tbLoadGate")->isEnabled(), main().toolButton("tbSaveGate")->isEnabled(),
                main().action("mLoad")->isEnabled(), main().action("mSave")->isEnabled()};
    }
    static bool until(const std::function<bool()>& done) { return waitUntil(done, 20000); }
    void disconnect() { emit main().action("mDisconnect")->triggered(); }
};

TEST_F(DiagnosticsInProgram, LoadAndSaveCommandsComeBackWhenAnotherTopicIsChosen)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    main().jumpToTopic(26);
    EXPECT_FALSE(page()->isHidden());
    EXPECT_TRUE(poller().isRunning());
    EXPECT_TRUE(page()->displayTimer().isActive());
    // Only the two toolbar buttons are taken away; the menu items stay.
    EXPECT_EQ(loadSaveEnabled(), QList<bool>({false, false, true, true}));

    main().jumpToTopic(30);
    EXPECT_TRUE(page()->isHidden());
    EXPECT_TRUE(poller().isFinished()); // joined before the switch went on
    EXPECT_FALSE(page()->displayTimer().isActive());
    EXPECT_EQ(loadSaveEnabled(), QList<bool>({true, true, true, true}));
}

TEST_F(DiagnosticsInProgram, WithoutALinkTheTitleShowsButNothingStarts)
{
    changeLinkSettings(program->link, [&](rz::CommSettings& s) {
        s.linkType = LinkSerial;
        s.portName = "/nonexistent/radozir-tty";
        s.searchPorts.clear();
    });
    main().jumpToTopic(26);
    ASSERT_FALSE(program->link.record().connected);
    EXPECT_EQ(program->shell.state().currentTopic, 26);
    EXPECT_EQ(text("lbMain"), "Diagnostic calls...");
    EXPECT_TRUE(page()->isHidden());
    EXPECT_FALSE(poller().isRunning());
    EXPECT_EQ(poller().generation(), 0u); // never started
    EXPECT_FALSE(page()->displayTimer().isActive());
    EXPECT_EQ(loadSaveEnabled(), QList<bool>({true, true, true, true}));
}

TEST_F(DiagnosticsInProgram, DisconnectWhilePollingForgetsTheWaitingCommand)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    // The pass sits between the PRI query and its answer while Sleep is pressed.
    poller().priAnswerPauseMs = 60000;
    main().jumpToTopic(26);
    ASSERT_TRUE(until([&] { return emulator.receivedCommands().contains("AT&SPR"); }));
    child<QToolButton>("sbSleep")->click();
    ASSERT_TRUE(poller().commandPending());

    disconnect();
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_TRUE(poller().isFinished());
    EXPECT_FALSE(poller().commandPending());
    // The page and its display stay; only the poll has ended.
    EXPECT_FALSE(page()->isHidden());
    EXPECT_TRUE(page()->displayTimer().isActive());

    emu::GatewayEmulator other;
    other.setCredentials("admin", "s3cret");
    ASSERT_TRUE(other.start());
    poller().priAnswerPauseMs = 0;
    connectOverTelnet(&other);
    ASSERT_TRUE(program->link.record().connected);
    main().jumpToTopic(26);
    ASSERT_TRUE(until([&] { return text("lbl1") == "L1P1"; }));
    ASSERT_TRUE(until([&] { return other.receivedCommands().count("AT&SPR") >= 2; }));
    EXPECT_FALSE(other.receivedCommands().contains("AT&BPR=DOWN"));
    EXPECT_FALSE(emulator.receivedCommands().contains("AT&BPR=DOWN"));
    disconnect();
    other.stop();
}

TEST_F(DiagnosticsInProgram, ACommandLeftAfterThePollGaveUpDiesWithTheLink)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT&SPR"));
    poller().priAnswerPauseMs = 0;
    main().jumpToTopic(26);
    ASSERT_TRUE(until([&] { return page()->isHidden() && poller().isFinished(); }));
    // Pressed as the poll gave up: it waits for the next visit to this gateway.
    child<QToolButton>("sbSleep")->click();
    EXPECT_TRUE(poller().commandPending());

    disconnect();
    EXPECT_FALSE(poller().commandPending());
    emulator.clearFaults();
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    const qsizetype queries = emulator.receivedCommands().count("AT&SPR");
    main().jumpToTopic(26);
    ASSERT_TRUE(until([&] { return emulator.receivedCommands().count("AT&SPR") >= queries + 2; }));
    EXPECT_FALSE(emulator.receivedCommands().contains("AT&BPR=DOWN"));
}

TEST_F(DiagnosticsInProgram, OutputOfAStoppedPollIsNotShown)
{
    // Over the serial line the poll reads without the window's help, so its
    // passes hand output over while the window handles no events.
    connectOverSerial();
    ASSERT_TRUE(program->link.record().connected);
    poller().priAnswerPauseMs = 0;
    main().jumpToTopic(26);
    QDeadlineTimer deadline(20000);
    while (emulator.receivedCommands().count("AT&SPR") < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_GE(emulator.receivedCommands().count("AT&SPR"), 2);

    child<QLabel>("lbl1")->setText("-");
    disconnect();
    ASSERT_TRUE(poller().isFinished());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(text("lbl1"), "-");
}

TEST_F(DiagnosticsInProgram, TextsFollowTheLanguageSwitch)
{
    main().action("mCzech")->trigger();
    EXPECT_EQ(text("lbPri2"), QString::fromUtf8("PRI 2 (v režimu) :"));
    EXPECT_EQ(child<QToolButton>("sbCredit2")->text(), QString::fromUtf8("Smazat kredit"));
    main().action("mEnglish")->trigger();
    EXPECT_EQ(text("lbPri2"), "PRI 2 (in mode) :");
    EXPECT_EQ(child<QToolButton>("sbCredit2")->text(), "Clear credit");
}

} // namespace
