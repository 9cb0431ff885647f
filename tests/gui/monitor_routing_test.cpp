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

TEST_F(RoutingTest, RunningTestCallTakesTheTraceAndBothFilesUntilItsEnd)
{
    TfMain& main = program->mainWindow();
    main.jumpToTopic(TestCallsPage::topic);
    child<QLineEdit>("edFile")->setText(file("calls.txt"));
    child<QPushButton>("sbConnect")->click();
    ASSERT_TRUE(waitUntil([&] { return memo("mmTest")->text().contains("WAITING"); }));
    // The page is left: over Telnet the call goes on.
    main.jumpToTopic(TracingPage::topic);
    ASSERT_TRUE(program->monitor.testCalls->testCallOverTelnet);
    child<QLineEdit>("edTracFile")->setText(file("trace.txt"));
    child<QPushButton>("sbTracStart")->click();
    ASSERT_TRUE(program->monitor.tracing->tracingMode);

    ASSERT_TRUE(pushAndWait("trace one\r\n", memo("mmTest"), "trace one"));
    EXPECT_FALSE(memo("mTracing")->text().contains("trace one"));
    // The erase echo is dropped whole, letter and files included.
    emulator.push("\b \bQ");
    ASSERT_TRUE(pushAndWait("trace two\r\n", memo("mmTest"), "trace two"));
    EXPECT_FALSE(memo("mmTest")->text().contains('Q'));

    ASSERT_TRUE(pushAndWait("\r\nERROR\r\n", memo("mmTest"), "ERROR"));
    EXPECT_FALSE(program->monitor.testCalls->testCallOverTelnet);
    ASSERT_TRUE(pushAndWait("trace three\r\n", memo("mTracing"), "trace three"));
    EXPECT_FALSE(memo("mmTest")->text().contains("trace three"));

    for (const char* name : {"trace.txt", "calls.txt"}) {
        const QByteArray written = read(file(name));
        EXPECT_TRUE(written.contains("trace one\r\ntrace two\r\n\r\nERROR\r\n")) << name;
        EXPECT_FALSE(written.contains('Q')) << name;
    }
    EXPECT_TRUE(read(file("trace.txt")).contains("trace three\r\n"));
    EXPECT_FALSE(read(file("calls.txt")).contains("trace three"));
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
    ASSERT_TRUE(terminal().isVisible());
    EXPECT_EQ(terminal().terminalMode, telnet());
    EXPECT_EQ(terminal().terminalThread.isSet(), !telnet());
    EXPECT_FALSE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());

    type("ATX");
    ASSERT_TRUE(until([&] { return terminal().text().contains("ATX"); }));
    // Backspace erases the last character once, whatever the road.
    QTest::keyClick(&terminal(), Qt::Key_Backspace);
    QTest::keyClick(&terminal(), Qt::Key_Delete);
    ASSERT_TRUE(until([&] { return !terminal().text().contains("ATX"); }));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(sent("AT"));
    ASSERT_TRUE(until([&] { return terminal().text().contains("OK"); }));
    EXPECT_TRUE(terminal().text().contains("AT"));

    emulator.clearReceived();
    jump(TracingPage::topic);
    EXPECT_FALSE(terminal().isVisible());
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
    EXPECT_FALSE(terminal().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Roads, TerminalTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
