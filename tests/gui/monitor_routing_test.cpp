// Received Telnet text while the streaming pages run: which memo and which
// files it reaches, the erase echo, the end of a test call, a connection
// that drops mid-stream, and the Terminal over Telnet and over the port.

#include "monitor_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace rz;

namespace
{

class RoutingTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        connectOverTelnet();
        ASSERT_TRUE(program->link.comm.connected);
    }
    MonitorMemo* memo(const char* name) { return child<MonitorMemo>(name); }
    QString file(const char* name) const { return programFolder + QString::fromLatin1(name); }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool pushAndWait(const QByteArray& text, MonitorMemo* target, const QByteArray& shown)
    {
        emulator.push(text);
        return waitUntil([&] { return target->text().contains(shown); });
    }
};

TEST_F(RoutingTest, RunningTestCallTakesTheTerminalsTextUntilItsEnd)
{
    TfMain& main = program->mainWindow();
    main.jumpToTopic(TestCallsPage::topic);
    child<QLineEdit>("edFile")->setText(file("calls.txt"));
    child<QPushButton>("sbConnect")->click();
    ASSERT_TRUE(waitUntil([&] { return memo("mmTest")->text().contains("WAITING"); }));
    // The page is left: over Telnet the call goes on, above the terminal.
    main.jumpToTopic(topicTerminal);
    ASSERT_TRUE(program->monitor.testCalls->testCallOverTelnet);
    ASSERT_TRUE(program->monitor.terminal->terminalMode);

    ASSERT_TRUE(pushAndWait("text one\r\n", memo("mmTest"), "text one"));
    EXPECT_FALSE(memo("mTerminal")->text().contains("text one"));
    // The erase echo is dropped whole, letter and file included.
    emulator.push("\b \bQ");
    // Apart from the next text, so that the two do not arrive as one chunk.
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(pushAndWait("text two\r\n", memo("mmTest"), "text two"));
    EXPECT_FALSE(memo("mmTest")->text().contains('Q'));

    ASSERT_TRUE(pushAndWait("\r\nERROR\r\n", memo("mmTest"), "ERROR"));
    EXPECT_FALSE(program->monitor.testCalls->testCallOverTelnet);
    ASSERT_TRUE(pushAndWait("text three\r\n", memo("mTerminal"), "text three"));
    EXPECT_FALSE(memo("mmTest")->text().contains("text three"));

    const QByteArray written = read(file("calls.txt"));
    EXPECT_TRUE(written.contains("text one\r\ntext two\r\n\r\nERROR\r\n")) << written.constData();
    EXPECT_FALSE(written.contains('Q'));
    // The file stays open after the end answer and takes every routed chunk.
    EXPECT_TRUE(written.contains("text three"));
}

TEST_F(RoutingTest, ExchangesSeeNothingWhileAModeIsSet)
{
    program->mainWindow().jumpToTopic(TracingPage::topic);
    child<QCheckBox>("cbTracSave")->setChecked(false);
    child<QPushButton>("sbTracStart")->click();
    ASSERT_TRUE(program->monitor.tracing->tracingMode);
    emulator.push("routed\r\n");
    ASSERT_TRUE(waitUntil([&] { return memo("mTracing")->text().contains("routed"); }));
    EXPECT_TRUE(program->link.commReadTimeout(512, 0.2).isEmpty());
    child<QPushButton>("sbTracStart")->click();
    ASSERT_FALSE(program->monitor.tracing->tracingMode);
    // Afterwards the receive buffer takes the text again.
    program->link.commReadTimeout(512, 0.3);
    emulator.push("buffered\r\n");
    EXPECT_TRUE(program->link.commReadTimeout(512, 2).contains("buffered"));
}

TEST_F(RoutingTest, ConnectionDroppedMidStreamRunsTheDisconnect)
{
    emulator.state().monitor().setTrace({QByteArray("LINE\r\n").repeated(2000), 11, 2, 300});
    program->mainWindow().jumpToTopic(TracingPage::topic);
    child<QLineEdit>("edTracFile")->setText(file("trace.txt"));
    child<QPushButton>("sbTracStart")->click();
    ASSERT_TRUE(waitUntil([&] { return memo("mTracing")->lines().size() > 5; }));
    emulator.restart(3000);
    ASSERT_TRUE(waitUntil([&] { return !program->link.comm.connected; }));
    EXPECT_FALSE(program->monitor.tracing->tracingMode);
    EXPECT_FALSE(program->monitor.tracing->traceFile.isOpen());
    EXPECT_TRUE(program->mainWindow().toolButton("tbConnect")->isEnabled());
}

class TerminalTest : public MonitorTest
{
  protected:
    TerminalPage& terminal() { return *monitor().terminal; }
    void type(const char* keys) { QTest::keyClicks(&terminal(), QString::fromLatin1(keys)); }
};

TEST_P(TerminalTest, KeysGoToTheGatewayAndItsEchoAndAnswersShow)
{
    connectByRoad();
    jump(topicTerminal);
    ASSERT_FALSE(terminal().isHidden());
    EXPECT_EQ(terminal().terminalMode, telnet());
    EXPECT_EQ(terminal().terminalThread.isSet(), !telnet());
    EXPECT_FALSE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());

    type("ATX");
    ASSERT_TRUE(until([&] { return terminal().text().contains("ATX"); }));
    // Backspace erases the last character once, whatever the road.
    QTest::keyClick(&terminal(), Qt::Key_Backspace);
    QTest::keyClick(&terminal(), Qt::Key_Delete);
    ASSERT_TRUE(until([&] { return !terminal().text().contains("ATX"); }));
    if (!telnet()) {
        QTest::keyClick(&terminal(), Qt::Key_Return);
        EXPECT_TRUE(sent("AT"));
        ASSERT_TRUE(until([&] { return terminal().text().contains("OK"); }));
    }

    emulator.clearReceived();
    jump(TracingPage::topic);
    EXPECT_TRUE(terminal().isHidden());
    EXPECT_FALSE(terminal().terminalMode);
    EXPECT_FALSE(terminal().terminalThread.isSet());
    EXPECT_FALSE(terminal().terminalThread.worker()->isRunning());
    EXPECT_TRUE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());
    // The "\r\n" of the leave step reaches the gateway as an empty line; the
    // link answers exchanges again.
    QByteArray answer;
    EXPECT_TRUE(program->link.sendCommand("AT\r\n", answer, 128).contains("OK"));
}

TEST_P(TerminalTest, DisconnectWhileTheTerminalRuns)
{
    connectByRoad();
    jump(topicTerminal);
    type("AT");
    ASSERT_TRUE(until([&] { return terminal().text().contains("AT"); }));
    program->mainWindow().action("mDisconnect")->trigger();
    EXPECT_FALSE(program->link.comm.connected);
    EXPECT_FALSE(terminal().terminalMode);
    EXPECT_FALSE(terminal().terminalThread.worker()->isRunning());
    EXPECT_TRUE(terminal().isHidden());
}

INSTANTIATE_TEST_SUITE_P(Roads, TerminalTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
