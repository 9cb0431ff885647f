// Received Telnet text while the streaming pages run: which memo and which
// files it reaches, the erase echo, the end of a test call, a connection
// that drops mid-stream, what a Disconnect leaves for the next login, and
// the Terminal over Telnet and over the port.

#include "emulator/emulatorstate.h"
#include "emulator/faultrule.h"
#include "emulator/recordstore.h"
#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "monitor/listingmemo.h"
#include "monitor_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
        ASSERT_TRUE(program->link.record().connected);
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

TEST_F(RoutingTest, RunningTestCallTakesTheTextUntilItsEnd)
{
    MainWindow& main = program->mainWindow();
    main.jumpToTopic(TestCallsPage::topic);
    child<QLineEdit>("edFile")->setText(file("calls.txt"));
    child<QPushButton>("sbConnect")->click();
    ASSERT_TRUE(waitUntil([&] { return memo("mmTest")->text().contains("WAITING"); }));

    ASSERT_TRUE(pushAndWait("text one\r\n", memo("mmTest"), "text one"));
    // Erase echoes at the start of a chunk are dropped, from the memo and the
    // file; the text behind them in the same chunk is not.
    ASSERT_TRUE(pushAndWait("\b \b\b \btext two\r\n", memo("mmTest"), "text two"));
    emulator.push("\b \b");
    // Apart from the next text, so that the two do not arrive as one chunk.
    waitUntil([] { return false; }, 300);
    ASSERT_TRUE(pushAndWait("\r\nERROR\r\n", memo("mmTest"), "ERROR"));
    EXPECT_FALSE(memo("mmTest")->text().contains('\b'));
    EXPECT_FALSE(program->monitor.testCalls->testCallOverTelnet);
    // After the end answer the text is the link's again.
    emulator.push("text three\r\n");
    EXPECT_EQ(program->link.commReadTimeout(512, 1), "text three\r\n");
    EXPECT_FALSE(memo("mmTest")->text().contains("text three"));

    const QByteArray written = read(file("calls.txt"));
    EXPECT_TRUE(written.contains("text one\r\ntext two\r\n\r\nERROR\r\n")) << written.constData();
    EXPECT_FALSE(written.contains('\b'));
    EXPECT_TRUE(program->monitor.testCalls->testCallFile.isOpen()) << "the end answer leaves the file open";
}

TEST_F(RoutingTest, ChunksBecomeTheMemosLinesByTheDisplayRule)
{
    program->mainWindow().jumpToTopic(TracingPage::topic);
    child<QCheckBox>("cbTracSave")->setChecked(false);
    child<QPushButton>("sbTracStart")->click();
    ASSERT_TRUE(program->monitor.tracing->tracingMode);
    struct Case {
        QList<QByteArray> chunks; // each sent once the one before it shows
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {{"ab\ncd"}, {"ab", "cd"}},
        {{"a\n\nb"}, {"a", "b"}},
        {{"a\n", "\nb"}, {"a", "", "b"}},
        {{"xy", "z"}, {"xyz"}},
        {{"L1\r\n\r\nL2\r\n"}, {"L1\r", "\r", "L2\r", ""}},
        {{"one\r\n", "two\r\n"}, {"one\r", "two\r", ""}},
    };
    MonitorMemo* tracing = memo("mTracing");
    for (const Case& c : cases) {
        child<QPushButton>("sbTracClear")->click();
        ASSERT_TRUE(tracing->lines().isEmpty());
        QByteArray sent;
        for (const QByteArray& chunk : c.chunks) {
            sent += chunk;
            emulator.push(chunk);
            ASSERT_TRUE(waitUntil([&] { return tracing->lines().join('\n').size() >= sent.size() - 1; }))
                << chunk.toPercentEncoding().constData();
            waitUntil([] { return false; }, 100);
        }
        EXPECT_EQ(tracing->lines(), c.lines) << c.chunks.join('|').toPercentEncoding().constData();
    }
    child<QPushButton>("sbTracStart")->click();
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
    ASSERT_TRUE(waitUntil([&] { return !program->link.record().connected; }));
    EXPECT_FALSE(program->monitor.tracing->tracingMode);
    EXPECT_FALSE(program->monitor.tracing->traceFile.isOpen());
    EXPECT_TRUE(program->mainWindow().toolButton("tbConnect")->isEnabled());
}

// A Telnet connection that drops while a LOG load or the diagnostics poll
// reads ends that reader and runs the Disconnect at once, as it does under a
// streaming page: the keep-alive need not find it out first.
TEST_F(RoutingTest, ConnectionDroppedDuringALogLoadEndsItAndRunsTheDisconnect)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 3000; ++i)
        lines.append("05.06.26 12:00:00 dropped event " + QByteArray::number(i));
    emulator.state().records().setLogLines(lines);
    emulator.state().records().setLinesPerPage(5);
    program->mainWindow().jumpToTopic(22);
    auto* log = child<ListingMemo>("mLog");
    QTimer drop;
    QObject::connect(&drop, &QTimer::timeout, [&] {
        if (log->lines().size() > 20) {
            drop.stop();
            emulator.restart(3000);
        }
    });
    drop.start(1);
    child<QPushButton>("sbLogLoad")->click();
    // The load is over and the Disconnect has run by the time the click returns.
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_TRUE(program->mainWindow().toolButton("tbConnect")->isEnabled());
    EXPECT_LT(log->lines().size(), lines.size() + 1);
}

TEST_F(RoutingTest, ConnectionDroppedDuringTheDiagnosticsPollEndsItAndRunsTheDisconnect)
{
    program->mainWindow().jumpToTopic(26);
    DiagPoller& poller = child<DiagnosticsPage>("pDiag")->poller();
    ASSERT_TRUE(poller.isRunning());
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("AT&SPR"); }));
    emulator.restart(3000);
    ASSERT_TRUE(waitUntil([&] { return !program->link.record().connected; }));
    EXPECT_TRUE(waitUntil([&] { return poller.isFinished(); }));
    EXPECT_TRUE(program->mainWindow().toolButton("tbConnect")->isEnabled());
}

// The call-record loads and the statistics download end as the LOG load
// does when the Telnet connection drops under them: at once, with the
// Disconnect run, not when the gateway's silence or the keep-alive shows it.
struct DroppedDownload {
    const char* name;
    int topic;
    const char* button;
    const char* memo;
};

void PrintTo(const DroppedDownload& c, std::ostream* os)
{
    *os << c.name;
}

class DroppedDownloadTest : public RoutingTest, public ::testing::WithParamInterface<DroppedDownload>
{
};

TEST_P(DroppedDownloadTest, EndsAtOnceAndRunsTheDisconnect)
{
    const DroppedDownload& c = GetParam();
    QList<QByteArray> records;
    for (int i = 1; i <= 3000; ++i)
        records.append("05.06.26 12:00:00 OUT 16 dropped record " + QByteArray::number(i));
    emulator.state().records().setCallRecords(records);
    emulator.state().records().setLinesPerPage(5);
    // The statistics wait for their third block's answer when the line drops.
    emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT&TPR"));
    program->mainWindow().jumpToTopic(c.topic);
    if (c.topic == 24) {
        child<QCheckBox>("cbStatMain")->setChecked(false);
        child<QCheckBox>("cbStatTarifs")->setChecked(false);
    }
    auto* shown = child<ListingMemo>(c.memo);
    QTimer drop;
    QElapsedTimer sinceDrop;
    QObject::connect(&drop, &QTimer::timeout, [&] {
        if (shown->lines().size() > 20 || emulator.receivedCommands().contains("AT&TPR")) {
            drop.stop();
            emulator.restart(3000);
            sinceDrop.start();
        }
    });
    drop.start(1);
    child<QPushButton>(c.button)->click();
    ASSERT_TRUE(sinceDrop.isValid());
    // The load is over and the Disconnect has run by the time the click
    // returns, well before a gateway's silence would end the load.
    EXPECT_LT(sinceDrop.elapsed(), 3000);
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_TRUE(program->mainWindow().toolButton("tbConnect")->isEnabled());
}

const DroppedDownload kDroppedDownloads[] = {
    {"CallRecords", 23, "sbCallLoad", "mCall"},
    {"CallRecordsDeleted", 23, "sbCallLoadDelete", "mCall"},
    {"Statistics", 24, "sbStatLoad", "mStatistic"},
};

INSTANTIATE_TEST_SUITE_P(Downloads, DroppedDownloadTest, ::testing::ValuesIn(kDroppedDownloads),
                         [](const auto& info) { return std::string(info.param.name); });

// A Disconnect, or a Telnet connection that drops (which runs the same
// Disconnect), ends the Telnet routing of a test call that waits and of a
// console command whose end answer is still to come: the next Telnet login
// and identification reach the link, not the old page or its file.
enum class Running { TestCall, Command };
enum class Ending { Disconnect, Dropped };
struct RunEnd {
    Running running;
    Ending ending;
};

class RoutingEndTest : public RoutingTest, public ::testing::WithParamInterface<RunEnd>
{
};

std::string runEndText(const RunEnd& c)
{
    return std::string(c.running == Running::TestCall ? "WaitingTestCall" : "PendingCommand") +
           (c.ending == Ending::Disconnect ? "Disconnect" : "Dropped");
}

void PrintTo(const RunEnd& c, std::ostream* os)
{
    *os << runEndText(c);
}

std::string runEndName(const ::testing::TestParamInfo<RunEnd>& info)
{
    return runEndText(info.param);
}

TEST_P(RoutingEndTest, TheNextLoginReachesTheLinkAndNotTheOldPage)
{
    MainWindow& main = program->mainWindow();
    TestCallsPage& calls = *program->monitor.testCalls;
    CommandsPage& commands = *program->monitor.commands;
    MonitorMemo* shown = nullptr;
    if (GetParam().running == Running::TestCall) {
        main.jumpToTopic(TestCallsPage::topic);
        child<QLineEdit>("edFile")->setText(file("calls.txt"));
        child<QPushButton>("sbConnect")->click();
        ASSERT_TRUE(waitUntil([&] { return memo("mmTest")->text().contains("WAITING"); }));
        ASSERT_TRUE(calls.testCallOverTelnet);
        shown = memo("mmTest");
    } else {
        main.jumpToTopic(CommandsPage::topic);
        child<QLineEdit>("edCommand")->setText("AT+COPS=?");
        child<QPushButton>("sbCommandsStart")->click();
        ASSERT_TRUE(emulator.waitForCommand("at&g0=AT+COPS=?"));
        ASSERT_TRUE(commands.onlineCommandsOverTelnet);
        shown = memo("m1");
    }
    if (GetParam().ending == Ending::Disconnect)
        main.action("mDisconnect")->trigger();
    else
        emulator.restart(0);
    ASSERT_TRUE(waitUntil([&] { return !program->link.record().connected; }));
    EXPECT_FALSE(calls.testCallOverTelnet);
    EXPECT_FALSE(commands.onlineCommandsOverTelnet);
    EXPECT_EQ(child<QPushButton>("sbCommandsStart")->text(), "Start");
    // Stop finds no call any more: nothing to write, nothing to report.
    const int messages = prompts->count(PromptScript::Prompt::Message);
    child<QPushButton>("sbStop")->click();
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), messages) << prompts->lastText().toStdString();
    EXPECT_FALSE(calls.running());

    const QByteArray memoBefore = shown->text();
    const QByteArray fileBefore = read(file("calls.txt"));
    emulator.clearReceived();
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    EXPECT_TRUE(emulator.receivedCommands().contains("ATI3"));
    EXPECT_TRUE(program->shell.state().ati3Reply.contains(emu::kindCode(emulator.kind())))
        << program->shell.state().ati3Reply.constData();
    EXPECT_EQ(shown->text(), memoBefore);
    EXPECT_EQ(read(file("calls.txt")), fileBefore);
    QByteArray answer;
    EXPECT_TRUE(program->link.sendCommand("AT\r\n", answer, 128).contains("OK"));
}

INSTANTIATE_TEST_SUITE_P(Ends, RoutingEndTest,
                         ::testing::Values(RunEnd{Running::TestCall, Ending::Disconnect},
                                           RunEnd{Running::TestCall, Ending::Dropped},
                                           RunEnd{Running::Command, Ending::Disconnect},
                                           RunEnd{Running::Command, Ending::Dropped}),
                         runEndName);

class TerminalTest : public MonitorTest
{
  protected:
    TerminalPage& terminal() { return *monitor().terminal; }
    void type(const char* keys) { QTest::keyClicks(&terminal(), QString::fromLatin1(keys)); }
    QByteArray lastLine() { return terminal().lines().isEmpty() ? QByteArray() : terminal().lines().last(); }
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
    // Backspace erases one character, Delete does nothing, and a quick Return
    // brings the erase echo, the line end and the answer in one piece.
    QTest::keyClick(&terminal(), Qt::Key_Backspace);
    QTest::keyClick(&terminal(), Qt::Key_Delete);
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(sent("AT"));
    until([&] { return terminal().toPlainText() == QStringLiteral("AT\n\nOK\n"); });
    EXPECT_EQ(terminal().toPlainText(), QStringLiteral("AT\n\nOK\n"));

    emulator.clearReceived();
    jump(TracingPage::topic);
    EXPECT_TRUE(terminal().isHidden());
    EXPECT_FALSE(terminal().terminalMode);
    EXPECT_FALSE(terminal().terminalThread.isSet());
    EXPECT_FALSE(terminal().terminalThread.worker()->isRunning());
    EXPECT_TRUE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());
    // The "\r\n" of the leave step, written by the link's reader of what
    // still comes, reaches the gateway as an empty line; the link answers
    // exchanges again.
    EXPECT_TRUE(until([&] { return emulator.receivedCommands().contains(QByteArray()); }));
    QByteArray answer;
    EXPECT_TRUE(program->link.sendCommand("AT\r\n", answer, 128).contains("OK"));
}

TEST_P(TerminalTest, EachTypedKeyReachesTheGatewayAndBackspaceEchoesErase)
{
    connectByRoad();
    jump(topicTerminal);
    // Typed one by one, each echo apart from the next key.
    for (const char key : QByteArray("ATI456")) {
        type(QByteArray(1, key).constData());
        ASSERT_TRUE(until([&] { return lastLine().endsWith(key); })) << key;
    }
    for (int i = 0; i < 2; ++i) {
        const QByteArray before = lastLine();
        QTest::keyClick(&terminal(), Qt::Key_Backspace);
        ASSERT_TRUE(until([&] { return lastLine() == before.chopped(1); })) << i;
        // Wait for the gateway's echo, which must not erase a second time.
        until([] { return false; }, 200);
        EXPECT_EQ(lastLine(), before.chopped(1)) << i;
    }
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(sent("ATI4"));
    EXPECT_FALSE(emulator.receivedCommands().contains("ATI456"));
    ASSERT_TRUE(until([&] { return terminal().toPlainText().endsWith(QStringLiteral("OK\n")); }));
    EXPECT_TRUE(terminal().toPlainText().startsWith(QStringLiteral("ATI4\n")))
        << terminal().text().constData();
}

TEST_P(TerminalTest, PasteSendsTheClipboardUpToItsLimit)
{
    connectByRoad();
    jump(topicTerminal);
    const auto paste = [&](const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&terminal(), Qt::Key_V, Qt::ControlModifier);
    };
    // Longer than the limit: the first 511 characters go.
    const QByteArray pasted = "ATS" + QByteArray(597, '5');
    paste(QString::fromLatin1(pasted));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(sent(pasted.left(TerminalPage::pasteLimit)));
    // Nothing of it is put into the memo by the paste itself: what shows is
    // the gateway's echo.
    ASSERT_TRUE(until([&] { return terminal().text().contains("ERROR"); }));
    EXPECT_EQ(terminal().text().count(pasted.left(TerminalPage::pasteLimit)), 1);
    EXPECT_FALSE(terminal().text().contains(pasted.left(TerminalPage::pasteLimit + 1)));

    // The clipboard's placeholder text sends nothing; a short text goes whole.
    emulator.clearReceived();
    paste(QStringLiteral("Clipbrd"));
    paste(QStringLiteral("AT+CSQ"));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(sent("AT+CSQ"));
    EXPECT_EQ(emulator.receivedCommands(), QList<QByteArray>{"AT+CSQ"});
}

TEST_P(TerminalTest, DisconnectWhileTheTerminalRuns)
{
    connectByRoad();
    jump(topicTerminal);
    type("AT");
    ASSERT_TRUE(until([&] { return terminal().text().contains("AT"); }));
    program->mainWindow().action("mDisconnect")->trigger();
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(terminal().terminalMode);
    EXPECT_FALSE(terminal().terminalThread.worker()->isRunning());
    EXPECT_TRUE(terminal().isHidden());
}

INSTANTIATE_TEST_SUITE_P(Roads, TerminalTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
