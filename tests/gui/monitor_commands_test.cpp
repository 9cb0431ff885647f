// The Online commands page in the whole program: a module command, its end
// answers, Stop over Telnet and over the port, and what the page refuses.

#include "monitor_fixture.h"
#include "platform/textcodec.h"
#include "widgets/spinedit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace rz;

namespace
{

// Drives the Online commands page against an emulated gateway, with the parameterised tests run
// once over Telnet and once over the serial port. A test connects, chooses the page's topic, fills
// in command and module and presses one button that both starts and stops. It then compares what
// the emulator received with the memo text, the button's caption and the page's running state. The
// two roads differ in when a run counts as ended, so some checks wait on one road and not on the
// other.
class CommandsTest : public MonitorTest
{
  protected:
    // Choosing the topic has an effect of its own: done while a command runs, it stops that
    // command. Tests that must not cause this use startOnPage instead.
    void run(const char* command, int module)
    {
        jump(CommandsPage::topic);
        startOnPage(command, module);
    }
    // On the page as it is.
    void startOnPage(const char* command, int module)
    {
        child<QLineEdit>("edCommand")->setText(QString::fromLatin1(command));
        child<SpinEdit>("seModule")->setValue(module);
        // The same button stops a running command, so this starts one only when the page is idle.
        press("sbCommandsStart");
    }
    CommandsPage& page() { return *monitor().commands; }
    QPushButton* start() { return child<QPushButton>("sbCommandsStart"); }
};

TEST_P(CommandsTest, EndAnswersEndTheCommand)
{
    connectByRoad();
    struct Case {
        const char* command;
        int module;
        QByteArray sent;
        QByteArray shown;
    };
    // The module number goes into the prefix: module 31 with AT+CSQ is sent as "at&g31=AT+CSQ". An
    // empty command is still sent, as a bare "at&g2=".
    const Case cases[] = {
        {"ATI", 5, "at&g5=ATI", "MC35i"},
        {"AT+CSQ", 31, "at&g31=AT+CSQ", "+CSQ: 17,99"},
        {"", 2, "at&g2=", "OK"},
        {"AT+XYZ", 7, "at&g7=AT+XYZ", "ERROR"},
        {"ATD123", 1, "at&g1=ATD123", "BUSY"},
    };
    for (const Case& c : cases) {
        // Drops the lines of earlier rows, so the check on what was sent concerns this row alone.
        emulator.clearReceived();
        run(c.command, c.module);
        EXPECT_TRUE(sent(c.sent)) << c.sent.constData();
        ASSERT_TRUE(until([&] { return memo("m1")->text().contains(c.shown); })) << c.sent.constData();
        ASSERT_TRUE(until([&] { return !page().commandRunning(); })) << c.sent.constData();
        // Over Telnet the page must already be idle once commandRunning() is false, so only the
        // port gets a further wait.
        if (!telnet()) {
            // BUSY and ERROR end only through the memo's check.
            ASSERT_TRUE(until([&] { return !page().running(); })) << c.sent.constData();
        }
        EXPECT_FALSE(page().running()) << c.sent.constData();
        EXPECT_EQ(start()->text(), "Start");
        EXPECT_TRUE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());
    }
}

TEST_P(CommandsTest, StopOverTelnetEndsAtOnceOverThePortTheReaderWaitsForTheEnd)
{
    connectByRoad();
    // This command's end answer comes late, which leaves time to press the button again while it
    // is still running.
    run("AT+COPS=?", 3);
    EXPECT_TRUE(sent("at&g3=AT+COPS=?"));
    ASSERT_TRUE(page().running());
    press("sbCommandsStart");
    // No wait here: over Telnet the stop must have taken full effect by the time the press
    // returns.
    if (telnet()) {
        EXPECT_FALSE(page().running());
        EXPECT_EQ(start()->text(), "Start");
    } else {
        EXPECT_TRUE(page().running()) << "the reader waits for the end answer";
        EXPECT_EQ(start()->text(), "Stop");
        // The answer still reaches the memo after Stop was pressed, and only then does the run
        // end.
        ASSERT_TRUE(until([&] { return memo("m1")->text().contains("T-Mobile CZ"); }));
        ASSERT_TRUE(until([&] { return !page().running(); }));
        EXPECT_EQ(start()->text(), "Start");
    }
}

TEST_P(CommandsTest, LeavingThePageStopsTheCommand)
{
    connectByRoad();
    run("AT+COPS=?", 3);
    ASSERT_TRUE(page().running());
    emulator.clearReceived();
    jump(TracingPage::topic);
    // Checked straight after the jump and on both roads, while the end of the run itself may take
    // longer and is waited for.
    EXPECT_EQ(page().onlineCommandsOverTelnet, false);
    ASSERT_TRUE(until([&] { return !page().running(); }));
}

TEST_P(CommandsTest, ChoosingTheConsoleTopicAgainStopsTheCommandFirst)
{
    connectByRoad();
    run("AT+COPS=?", 3);
    ASSERT_TRUE(sent("at&g3=AT+COPS=?"));
    ASSERT_TRUE(page().running());
    // Cleared only after the command is known to have arrived; otherwise it could come in late and
    // take the first place checked below.
    emulator.clearReceived();
    jump(CommandsPage::topic);
    ASSERT_TRUE(sent("at"));
    // An empty entry is a lone line end. value(0) would also give an empty array for an empty
    // list, but the wait for "at" has ruled that out.
    EXPECT_EQ(emulator.receivedCommands().value(0), "")
        << "the console's stop goes before the page's own line";
    ASSERT_TRUE(until([&] { return !page().running(); }));
    EXPECT_EQ(start()->text(), "Start");
}

TEST_P(CommandsTest, DisconnectPutsTheConsoleBackToItsStartState)
{
    connectByRoad();
    // Its end answer comes a second later.
    run("AT+COPS=?", 3);
    ASSERT_TRUE(sent("at&g3=AT+COPS=?"));
    ASSERT_TRUE(page().running());
    // The checks that follow do not wait, so the reader must have ended before trigger() returns.
    program->mainWindow().action("mDisconnect")->trigger();
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(page().onlineCommandsThread.worker()->isRunning());
    EXPECT_FALSE(page().running());
    EXPECT_EQ(start()->text(), "Start");

    // A fatal failure inside a helper leaves only the helper; this macro ends the test as well.
    ASSERT_NO_FATAL_FAILURE(connectByRoad());
    EXPECT_EQ(start()->text(), "Start");
    // The next click starts a command; no lone line end goes before it.
    startOnPage("ATI", 5);
    ASSERT_TRUE(sent("at&g5=ATI"));
    EXPECT_EQ(emulator.receivedCommands().value(0), "at&g5=ATI");
    ASSERT_TRUE(until([&] { return memo("m1")->text().contains("MC35i"); }));
    ASSERT_TRUE(until([&] { return !page().running(); }));
    EXPECT_EQ(start()->text(), "Start");
}

// A command goes in the bytes of the chosen language's code page ("ø" is
// 0xF8 in English, "ř" in Czech); one holding a letter that code page lacks
// is refused with label 1160 before anything is sent.
TEST_P(CommandsTest, ALetterGoesAsTheLanguagesByteOrTheCommandIsRefused)
{
    connectByRoad();
    struct Step {
        int language;
        QString command;
        QByteArray sent; // empty: refused
    };
    // Each language gets the letter it must refuse first and then one it can send, so a refusal
    // must also leave the page ready for the next start. Both accepted letters go out as the same
    // byte, 0xF8.
    const Step steps[] = {
        {1, QString::fromUtf8("AT+X=ř"), {}},
        {1, QString::fromUtf8("AT+X=ø"), "at&g4=AT+X=\xf8"},
        {0, QString::fromUtf8("AT+Y=ø"), {}},
        {0, QString::fromUtf8("AT+Y=ř"), "at&g4=AT+Y=\xf8"},
    };
    // Chosen once, before the loop: the language changes while the page is open, and the next
    // start must already use the new code page.
    jump(CommandsPage::topic);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command.toStdString());
        program->mainWindow().switchLanguage(step.language);
        emulator.clearReceived();
        // Prompts pile up over the steps, so each step compares with its own starting count: one
        // more after a refusal, none after a command that was sent.
        const qsizetype promptsBefore = prompts->prompts().size();
        child<QLineEdit>("edCommand")->setText(step.command);
        child<SpinEdit>("seModule")->setValue(4);
        press("sbCommandsStart");
        if (step.sent.isEmpty()) {
            ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
            EXPECT_EQ(prompts->lastText(), toUi(program->label(1160)));
            EXPECT_FALSE(page().running());
            EXPECT_EQ(start()->text(), "Start");
            EXPECT_EQ(emulator.receivedBytes(), QByteArray()) << "nothing is sent";
            continue;
        }
        EXPECT_TRUE(sent(step.sent)) << emulator.receivedBytes().toHex(' ').constData();
        ASSERT_TRUE(until([&] { return !page().running(); }));
        EXPECT_EQ(prompts->prompts().size(), promptsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, CommandsTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

class CommandsForm : public ProgramTest
{
};

TEST_F(CommandsForm, LongOrMultiLineCommandsAreRefused)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    program->mainWindow().jumpToTopic(CommandsPage::topic);
    emulator.clearReceived();
    // The prefix "at&g0=" takes 6 characters and the CR one, so 121 letters make 128, one over the
    // limit. The second text is short but holds a CR, which would split it into two lines.
    for (const QString& command : {QString(121, 'A'), QStringLiteral("ATI\rAT&FRES")}) {
        child<QLineEdit>("edCommand")->setText(command);
        child<QPushButton>("sbCommandsStart")->click();
        EXPECT_EQ(prompts->lastText(), QString::fromLatin1(program->shell.state().labels[1097]));
        EXPECT_FALSE(program->monitor.commands->running());
    }
    // 127 characters with the CR are taken.
    child<QLineEdit>("edCommand")->setText(QString(120, 'B'));
    child<QPushButton>("sbCommandsStart")->click();
    EXPECT_TRUE(emulator.waitForCommand("at&g0=" + QByteArray(120, 'B')));
}

} // namespace
