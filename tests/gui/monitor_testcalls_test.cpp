// The Test calls page in the whole program: dial and wait commands, the
// call's progress in the memo and the test-call file, the gateway's end
// answers, Stop, Disconnect, leaving the page and the spin-edit rules.

#include "emulator/reply.h"
#include "emulator/session.h"
#include "monitor_fixture.h"
#include "platform/textcodec.h"
#include "support/linksettings.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <optional>

using namespace rz;

namespace
{

class TestCallsTest : public MonitorTest
{
  protected:
    void openPage()
    {
        jump(TestCallsPage::topic);
        child<QLineEdit>("edFile")->setText(folderFile("calls.txt"));
    }
    void dial(const char* number)
    {
        child<QLineEdit>("edNumber1")->setText(QString::fromLatin1(number));
        press("sbDial");
    }
    TestCallsPage& page() { return *monitor().testCalls; }
    QByteArray file() { return fileText(folderFile("calls.txt")); }
};

TEST_P(TestCallsTest, CallEndsOnBusyAndTheFileStaysOpen)
{
    connectByRoad();
    openPage();
    dial("+420123");
    EXPECT_TRUE(sent("AT!SP32=+420123"));
    EXPECT_TRUE(child<QPushButton>("sbStop")->isEnabled());
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("BUSY"); }));
    ASSERT_TRUE(until([&] { return !page().running(); }));
    EXPECT_TRUE(memo("mmTest")->text().contains("DIALING +420123"));
    EXPECT_TRUE(memo("mmTest")->text().contains("RINGING"));
    EXPECT_TRUE(page().testCallFile.isOpen()) << "the gateway's end leaves the file open";
    EXPECT_TRUE(child<QPushButton>("sbStop")->isEnabled());
    // Stop now does nothing: the whole-configuration commands must not wait for it.
    EXPECT_TRUE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());
    EXPECT_TRUE(program->mainWindow().toolButton("tbSaveGate")->isEnabled());

    const QByteArray written = file();
    EXPECT_TRUE(written.startsWith("\r\n[Testing calls (tracing) : ")) << written.constData();
    EXPECT_TRUE(written.contains("RINGING"));
    // Over a port the end answer is shown but not written; over Telnet every
    // routed chunk is written.
    EXPECT_EQ(written.contains("BUSY"), telnet());

    // Stop after the gateway's end does nothing; the next Dial adds a header.
    emulator.clearReceived();
    press("sbStop");
    EXPECT_TRUE(page().testCallFile.isOpen());
    dial("777");
    EXPECT_TRUE(sent("AT!SP32=777"));
    ASSERT_TRUE(until([&] { return !page().running(); }));
    EXPECT_EQ(file().count("[Testing calls (tracing) : "), 2);
    EXPECT_FALSE(emulator.receivedCommands().contains(""));
}

TEST_P(TestCallsTest, ErrorEndsTheCallAndLaterTextGoesBackToTheLink)
{
    connectByRoad();
    openPage();
    dial("0123");
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("ERROR"); }));
    ASSERT_TRUE(until([&] { return !page().running(); }));
    EXPECT_FALSE(page().testCallOverTelnet);
    // The link answers exchanges again.
    QByteArray answer;
    EXPECT_TRUE(program->link.sendCommand("AT\r\n", answer, 128).contains("OK"));
}

TEST_P(TestCallsTest, StopWhileTheReaderWaitsJoinsItAndClosesTheFile)
{
    connectByRoad();
    openPage();
    press("sbConnect");
    EXPECT_TRUE(sent("AT!WP32"));
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
    ASSERT_TRUE(page().running());
    // Each write reaches the disk at once: the open file holds it already.
    EXPECT_TRUE(file().contains("]\r\n\r\n")) << file().constData();
    until([&] { return file().contains("WAITING\r\n"); });
    EXPECT_TRUE(file().contains("WAITING\r\n")) << file().constData();
    press("sbStop");
    EXPECT_FALSE(page().running());
    EXPECT_FALSE(page().testCallThread.worker()->isRunning());
    EXPECT_FALSE(page().testCallFile.isOpen());
    EXPECT_FALSE(child<QPushButton>("sbStop")->isEnabled());
    EXPECT_TRUE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());
}

TEST_P(TestCallsTest, SecondDialAsksAndSendsTheLineEndFirst)
{
    connectByRoad();
    openPage();
    press("sbConnect");
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
    const auto asked = [&] {
        return prompts->count(PromptScript::Prompt::Question) + prompts->count(PromptScript::Prompt::Message);
    };
    const int before = asked();
    prompts->queueButton(id::No);
    dial("555");
    EXPECT_FALSE(emulator.waitForCommand("AT!SP32=555", 300));
    prompts->queueButton(id::Yes);
    dial("555");
    EXPECT_TRUE(sent("AT!SP32=555"));
    EXPECT_EQ(asked(), before + 2);
    EXPECT_EQ(prompts->lastText(), QString::fromLatin1(program->shell.state().labels[689]));
    ASSERT_TRUE(until([&] { return !page().running(); }));
}

// Leaving the page ends a waiting call on either road: the hang-up reaches
// the gateway, and the chosen topic hears the gateway from its first
// exchange on (Diagnostics: the wake, then the PRI panel's query).
TEST_P(TestCallsTest, LeavingThePageHangsUpAndTheChosenTopicGetsItsAnswers)
{
    constexpr int topicDiagnostics = 26;
    connectByRoad();
    openPage();
    press("sbConnect");
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
    emulator.clearReceived();
    child<QLabel>("lbl1")->setText("-");
    const int messages = prompts->count(PromptScript::Prompt::Message);
    jump(topicDiagnostics);
    ASSERT_TRUE(until([&] { return emulator.receivedCommands().size() >= 3; }));
    // " " and "AT!D\r" make one line; each "\r\n" an empty one.
    EXPECT_EQ(emulator.receivedCommands().mid(0, 3), (QList<QByteArray>{" AT!D", "", ""}));
    EXPECT_FALSE(page().running());
    EXPECT_FALSE(page().testCallOverTelnet);
    EXPECT_FALSE(page().testCallThread.worker()->isRunning());
    EXPECT_FALSE(page().testCallFile.isOpen());
    EXPECT_FALSE(child<QPushButton>("sbStop")->isEnabled());

    EXPECT_TRUE(until([&] { return child<QLabel>("lbl1")->text() == "L1P1"; }, 20000));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), messages) << prompts->lastText().toStdString();
    EXPECT_FALSE(memo("mmTest")->text().contains("L1P1"));
}

// Leaving the page hangs a waiting call up: what the gateway answers to the
// hang-up (its echo, "OK", the end answer) is the call's last output and goes
// to the memo; nothing of it waits for the next exchange. The answers are
// read only as long as they come: a gateway that answers the hang-up with
// "OK" alone, or with its end answer at once behind it, lets the chosen
// topic show within a moment, not after a whole answer time.
TEST_P(TestCallsTest, LeavingAWaitingCallLeavesNothingForTheNextExchange)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> answer; // the emulator's own: "OK", then "BUSY" a moment later
        const char* shown;
    };
    const Case cases[] = {
        {"OK then BUSY", std::nullopt, "BUSY"},
        {"OK only", "\r\nOK\r\n", "OK"},
        {"OK and BUSY at once", "\r\nOK\r\n\r\nBUSY\r\n", "BUSY"},
    };
    connectByRoad();
    // Over Telnet, too, a whole answer time would show.
    changeLinkSettings(program->link, [](rz::CommSettings& s) { s.lanTimeout = 10000; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            emulator.addHandler(
                emu::CommandPattern::regex(QStringLiteral("^ ?AT!D$")),
                [answer = *c.answer](emu::Session&, const QByteArray&) { return emu::Reply::raw(answer); });
        openPage();
        memo("mmTest")->clearLines();
        press("sbConnect");
        ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
        QElapsedTimer leaving;
        leaving.start();
        jump(TracingPage::topic);
        EXPECT_LT(leaving.elapsed(), 4000);
        EXPECT_EQ(program->shell.state().currentTopic, TracingPage::topic);
        EXPECT_FALSE(page().running());
        EXPECT_TRUE(memo("mmTest")->text().contains(c.shown)) << memo("mmTest")->text().toStdString();
        EXPECT_EQ(program->link.commReadTimeout(512, 0.3), QByteArray());
        QByteArray answer;
        program->link.sendCommand("AT\r\n", answer, 128);
        EXPECT_TRUE(answer.contains("OK")) << answer.constData();
        EXPECT_FALSE(answer.contains("BUSY") || answer.contains("AT!D")) << answer.constData();
    }
}

// Stop and the page's Disconnect leave a waiting call's answers to its own
// output as well: the next exchange gets only its own answer.
TEST_P(TestCallsTest, StopAndHangUpLeaveNothingForTheNextExchange)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Stop", [&] { press("sbStop"); }},
        {"hang-up",
         [&] {
             prompts->queueButton(id::Yes);
             press("sbDisconnect");
             ASSERT_TRUE(until([&] { return !page().running(); }));
             EXPECT_TRUE(memo("mmTest")->text().contains("BUSY"));
         }},
    };
    connectByRoad();
    openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press("sbConnect");
        ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
        c.act();
        EXPECT_EQ(program->link.commReadTimeout(512, 0.3), QByteArray());
        QByteArray answer;
        program->link.sendCommand("AT\r\n", answer, 128);
        EXPECT_TRUE(answer.contains("OK")) << answer.constData();
        EXPECT_FALSE(answer.contains("BUSY")) << answer.constData();
        press("sbClear");
    }
}

TEST_P(TestCallsTest, DisconnectStopsTheReaderAndKeepsTheFile)
{
    connectByRoad();
    openPage();
    press("sbConnect");
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
    program->mainWindow().action("mDisconnect")->trigger();
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(page().testCallThread.isSet());
    EXPECT_FALSE(page().testCallThread.worker()->isRunning());
    EXPECT_TRUE(page().testCallFile.isOpen());
}

// The called numbers go in the bytes of the chosen language's code page;
// a number the call carries that holds a letter the code page lacks is
// refused with label 1160 before anything is sent.
TEST_P(TestCallsTest, ANumberGoesAsTheLanguagesBytesOrTheCallIsRefused)
{
    connectByRoad();
    openPage();
    child<QCheckBox>("cbSave")->setChecked(false);
    struct Step {
        int language;
        const char* radio;
        QString number1;
        QString number2;
        QByteArray sent; // empty: refused
    };
    const Step steps[] = {
        {1, "rbRotating", QString::fromUtf8("60ř"), "", {}},
        {1, "rbConnect", "601", QString::fromUtf8("č2"), {}},
        {1, "rbRotating", QString::fromUtf8("60ø"), "", "AT!SP32=60\xf8"},
        {0, "rbViaGsm", QString::fromUtf8("60ø"), "", {}},
        {0, "rbConnect", "603", QString::fromUtf8("č4"),
         "AT!ST0,1=603,\xe8"
         "4"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.radio);
        program->mainWindow().switchLanguage(step.language);
        emulator.clearReceived();
        const qsizetype promptsBefore = prompts->prompts().size();
        child<QRadioButton>(step.radio)->setChecked(true);
        child<QLineEdit>("edNumber1")->setText(step.number1);
        child<QLineEdit>("edNumber2")->setText(step.number2);
        press("sbDial");
        if (step.sent.isEmpty()) {
            ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
            EXPECT_EQ(prompts->lastText(), toUi(program->label(1160)));
            EXPECT_FALSE(page().running());
            EXPECT_EQ(emulator.receivedBytes(), QByteArray()) << "nothing is sent";
            continue;
        }
        EXPECT_TRUE(sent(step.sent)) << emulator.receivedBytes().toHex(' ').constData();
        EXPECT_EQ(prompts->prompts().size(), promptsBefore);
        ASSERT_TRUE(until([&] { return !page().running(); }));
    }
}

// A number the code page lacks is refused before a running call is asked
// about: the waiting call goes on and nothing is sent.
TEST_P(TestCallsTest, ARefusedNumberLeavesARunningCallUnasked)
{
    connectByRoad();
    openPage();
    press("sbConnect");
    ASSERT_TRUE(until([&] { return memo("mmTest")->text().contains("WAITING"); }));
    program->mainWindow().switchLanguage(1);
    emulator.clearReceived();
    const qsizetype promptsBefore = prompts->prompts().size();
    child<QLineEdit>("edNumber1")->setText(QString::fromUtf8("60ř"));
    press("sbDial");
    ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
    EXPECT_EQ(prompts->lastText(), toUi(program->label(1160)));
    EXPECT_TRUE(page().running());
    EXPECT_EQ(emulator.receivedBytes(), QByteArray()) << "nothing is sent";

    prompts->queueButton(id::Yes);
    dial("555");
    EXPECT_TRUE(sent("AT!SP32=555"));
    ASSERT_TRUE(until([&] { return !page().running(); }));
}

INSTANTIATE_TEST_SUITE_P(Roads, TestCallsTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

class TestCallsForm : public ProgramTest
{
};

TEST_F(TestCallsForm, CommandsOfEachChoice)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    program->mainWindow().jumpToTopic(TestCallsPage::topic);
    child<QCheckBox>("cbSave")->setChecked(false);
    child<QLineEdit>("edNumber1")->setText("123");
    child<QLineEdit>("edNumber2")->setText("#45*");
    child<SpinEdit>("seVia")->setValue(7);
    child<SpinEdit>("seViaGsm")->setValue(9);
    child<SpinEdit>("seConnect1")->setValue(3);
    child<SpinEdit>("seConnect2")->setValue(12);
    child<SpinEdit>("seIncoming")->setValue(21);
    child<SpinEdit>("seFrom")->setValue(30);
    struct Case {
        const char* radio;
        const char* button;
        int limit;
        QByteArray command;
    };
    const Case cases[] = {
        {"rbRotating", "sbDial", 0, "AT!SP32=123"},
        {"rbVia", "sbDial", 0, "AT!SP7=123"},
        {"rbViaGsm", "sbDial", 0, "AT!SG9=123"},
        {"rbConnect", "sbDial", 0, "AT!ST3,12=123,#45*"},
        {"rbConnect", "sbDial", 40, "AT!ST3,12=123,#45*,40"},
        {"rbToGsm", "sbDial", 0, "AT!SG32=123"},
        {"rbFirstIsd", "sbConnect", 0, "AT!WP32"},
        {"rbIncoming", "sbConnect", 0, "AT!WP21"},
        {"rbFrom", "sbConnect", 0, "AT!WG30"},
        {"rbFirstGsm", "sbConnect", 0, "AT!WG32"},
    };
    for (const Case& c : cases) {
        // The LCR and autorouting dialogs have a "seLimit" of their own.
        child<QGroupBox>("gbTest1")->findChild<SpinEdit*>("seLimit")->setValue(c.limit);
        child<QRadioButton>(c.radio)->setChecked(true);
        emulator.clearReceived();
        prompts->queueButton(id::Yes);
        child<QPushButton>(c.button)->click();
        EXPECT_TRUE(emulator.waitForCommand(c.command)) << c.command.constData();
        child<QPushButton>("sbStop")->click();
    }
}

TEST_F(TestCallsForm, TheNumberCheckRefusesOnlyWhatBreaksTheCommand)
{
    connectOverTelnet();
    program->mainWindow().jumpToTopic(TestCallsPage::topic);
    child<QCheckBox>("cbSave")->setChecked(false);
    for (const char* name : {"edNumber1", "edNumber2"})
        child<QLineEdit>(name)->setMaxLength(100);
    TestCallsPage& page = *program->monitor.testCalls;
    struct Case {
        const char* radio;
        QByteArray number1;
        QByteArray number2;
        QByteArray sent;
    };
    const auto dial = [&](const Case& c) {
        child<QRadioButton>(c.radio)->setChecked(true);
        child<QLineEdit>("edNumber1")->setText(QString::fromLatin1(c.number1));
        child<QLineEdit>("edNumber2")->setText(QString::fromLatin1(c.number2));
        child<QPushButton>("sbDial")->click();
        return c.number1.toPercentEncoding() + " " + c.number2.toPercentEncoding();
    };
    // Dial modifiers, DTMF letters and blanks go as typed.
    const Case taken[] = {
        {"rbRotating", "420,,602P11", "", "AT!SP32=420,,602P11"},
        {"rbViaGsm", "*31#W777T!@", "", "AT!SG0=*31#W777T!@"},
        {"rbToGsm", "+420 abcd", "", "AT!SG32=+420 abcd"},
        {"rbConnect", "12P3", "45W6", "AT!ST0,1=12P3,45W6"},
    };
    for (const Case& c : taken) {
        emulator.clearReceived();
        const int messages = prompts->count(PromptScript::Prompt::Message);
        const QByteArray name = dial(c);
        EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), messages) << name.constData();
        EXPECT_TRUE(emulator.waitForCommand(c.sent)) << name.constData();
        ASSERT_TRUE(waitUntil([&] { return !page.running(); })) << name.constData();
    }
    // Control characters end or break the line, ";" starts another command,
    // and in the two-module call a "," would shift the arguments.
    const Case refused[] = {
        {"rbRotating", "12\r3", "", ""},
        {"rbRotating", "123\n", "", ""},
        {"rbViaGsm", "1\b2", "", ""},
        {"rbToGsm",
         "\x1b"
         "5",
         "", ""},
        {"rbToGsm", "5\x7f", "", ""},
        {"rbRotating", "1;AT&FRES", "", ""},
        {"rbConnect", "12,3", "456", ""},
        {"rbConnect", "123", "4,56", ""},
        {"rbRotating", QByteArray(41, '7'), "", ""},
    };
    const QString refusal = QString::fromLatin1(program->shell.state().labels[1096]);
    emulator.clearReceived();
    for (const Case& c : refused) {
        const int messages = prompts->count(PromptScript::Prompt::Message);
        const QByteArray name = dial(c);
        EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), messages + 1) << name.constData();
        EXPECT_EQ(prompts->lastText(), refusal) << name.constData();
        EXPECT_FALSE(page.running()) << name.constData();
    }
    // Nothing of a refused number reached the gateway.
    dial({"rbRotating", "999", "", ""});
    ASSERT_TRUE(emulator.waitForCommand("AT!SP32=999"));
    EXPECT_EQ(emulator.receivedCommands(), QList<QByteArray>{"AT!SP32=999"});
}

TEST_F(TestCallsForm, SpinEditsSkipChannelSixteenAndKeepTheModulesApart)
{
    program->mainWindow().jumpToTopic(TestCallsPage::topic);
    auto* via = child<SpinEdit>("seVia");
    auto* one = child<SpinEdit>("seConnect1");
    auto* two = child<SpinEdit>("seConnect2");
    struct Case {
        SpinEdit* moved;
        int before;
        SpinEdit* other;
        int otherValue;
        int typed;
        int shown;
    };
    const Case cases[] = {
        {via, 15, nullptr, 0, 16, 17}, {via, 17, nullptr, 0, 16, 15}, {via, 20, nullptr, 0, 16, 15},
        {one, 4, two, 5, 5, 6},        {one, 6, two, 5, 5, 4},        {one, 1, two, 0, 0, 1},
        {one, 30, two, 31, 31, 30},    {two, 9, one, 8, 8, 7},
    };
    for (const Case& c : cases) {
        if (c.other) {
            // Park the moved one out of the way before placing the other.
            c.moved->setValue(c.otherValue == 20 ? 21 : 20);
            c.other->setValue(c.otherValue);
        }
        c.moved->setValue(c.before);
        c.moved->setValue(c.typed);
        EXPECT_EQ(c.moved->value(), c.shown) << c.before << " -> " << c.typed;
    }
}

} // namespace
