// The Tracing, Test calls and Online commands pages in the whole program,
// without a gateway run: their controls and texts in both languages, the
// default file names, and a start that finds no link.

#include "monitor_fixture.h"
#include "platform/textcodec.h"
#include "support/linksettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace rz;

namespace
{

// Finds the pages' controls by object name in the running program and reads back what each one
// shows, so a test can hold it against the label table. The tests differ in the link they have:
// the first two need none, one sets up a serial link that cannot open, and the last connects to
// the emulated gateway over Telnet.
class MonitorPagesForm : public ProgramTest
{
  protected:
    // The routing dialogs have an "lbLimit" of their own: the test-call
    // page's is looked up inside its group box.
    QWidget* control(const char* name)
    {
        if (QByteArray(name) == "lbLimit")
            return child<QGroupBox>("gbTest1")->findChild<QWidget*>(QString::fromLatin1(name));
        return child<QWidget>(name);
    }
    QString shownText(const char* name)
    {
        QWidget* w = control(name);
        // The caption sits in a different property for each kind of widget, so the kinds are tried
        // in turn. A control of no listed kind yields an empty string, which then fails against
        // any label that has text.
        if (auto* box = qobject_cast<QGroupBox*>(w))
            return box->title();
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return button->text();
        return QString();
    }
};

TEST_F(MonitorPagesForm, EveryControlUnderItsNameShowsItsLabelInBothLanguages)
{
    struct Labelled {
        const char* name;
        int label;
    };
    const Labelled labelled[] = {
        // Tracing
        {"gbTrac1", 141},
        {"gbTrac2", 142},
        {"cbTracState34", 143},
        {"cbTracTimestamp", 144},
        {"cbTracSmp", 145},
        {"cbTracState2", 146},
        {"cbTracLcr", 147},
        {"lbTracSelect", 148},
        {"rbTracIpTcpTelnet", 149},
        {"rbTracTcpTelnet", 150},
        {"rbTracTelnet", 151},
        {"sbTracStart", 152},
        {"sbTracDefaults", 154},
        {"sbTracClear", 155},
        {"cbTracSave", 156},
        // Test calls
        {"gbTest1", 550},
        {"rbRotating", 551},
        {"rbVia", 552},
        {"rbViaGsm", 553},
        {"rbConnect", 554},
        {"lbCalled", 555},
        {"lb2called", 556},
        {"lbLimit", 557},
        {"rbToGsm", 558},
        {"sbDial", 559},
        {"gbTest2", 560},
        {"rbFirstIsd", 561},
        {"rbIncoming", 562},
        {"rbFrom", 563},
        {"rbFirstGsm", 564},
        {"sbConnect", 565},
        {"sbDisconnect", 566},
        {"cbSave", 567},
        {"sbStop", 684},
        {"sbClear", 570},
        // Online commands
        {"sbCommandsStart", 152},
        {"lbCommand", 687},
        {"lbCmdModule", 688},
    };
    // Controls that keep their own text or have none.
    const char* const unlabelled[] = {"pTracing", "cbTracType", "edTracFile", "sbTracFile", "mTracing",
                                      "pTest",    "edNumber1",  "edNumber2",  "seLimit",    "Label16",
                                      "seVia",    "seViaGsm",   "seConnect1", "seConnect2", "seIncoming",
                                      "seFrom",   "mmTest",     "edFile",     "sbFile",     "pCommands",
                                      "m1",       "edCommand",  "seModule",   "mTerminal"};
    // EXPECT rather than ASSERT, so one run names every missing control instead of stopping at the
    // first.
    for (const char* name : unlabelled)
        EXPECT_NE(child<QWidget>(name), nullptr) << name;

    MainWindow& main = program->mainWindow();
    // Language 0 is Czech and 1 is English. The labels are fetched after each switch, so the
    // expected text is the one of the language just chosen.
    for (const int language : {0, 1}) {
        main.switchLanguage(language);
        const Labels& labels = program->shell.state().labels;
        for (const Labelled& l : labelled) {
            // Stops at a missing control, which would otherwise show up only as an empty text that
            // differs from the label.
            ASSERT_NE(control(l.name), nullptr) << l.name;
            EXPECT_EQ(shownText(l.name), toUi(labels[l.label])) << l.name << " in language " << language;
        }
        // The combo box has no caption to compare; its entries are checked by position, so
        // swapping the two fails as well.
        auto* type = child<QComboBox>("cbTracType");
        EXPECT_EQ(type->itemText(0), toUi(labels[157])) << language;
        EXPECT_EQ(type->itemText(1), toUi(labels[158])) << language;
    }
}

TEST_F(MonitorPagesForm, DefaultFilesLieInTheDocumentsFolder)
{
    const QString documents = program->shell.state().documentsFolder;
    // With an empty folder the expected paths would shrink to "/tracing.txt" and "/calls.txt", so
    // this is ruled out before they are built.
    ASSERT_FALSE(documents.isEmpty());
    EXPECT_EQ(QFileInfo(child<QLineEdit>("edTracFile")->text()), QFileInfo(documents + "/tracing.txt"));
    EXPECT_EQ(QFileInfo(child<QLineEdit>("edFile")->text()), QFileInfo(documents + "/calls.txt"));
}

TEST_F(MonitorPagesForm, AStartWithoutALinkLeavesTheLoadAndSaveButtonsUsable)
{
    // A serial link whose port cannot be opened.
    changeLinkSettings(program->link, [&](rz::CommSettings& s) {
        s.linkType = LinkSerial;
        // With the port name cleared, the one path left to search is a name in the program folder
        // under which no port exists.
        s.portName.clear();
        s.searchPorts = {programFolder + "no-such-port"};
    });
    MainWindow& main = program->mainWindow();
    struct Start {
        int topic;
        const char* button;
    };
    const Start starts[] = {
        {TracingPage::topic, "sbTracStart"},
        {TestCallsPage::topic, "sbDial"},
        {TestCallsPage::topic, "sbConnect"},
        {CommandsPage::topic, "sbCommandsStart"},
    };
    child<QLineEdit>("edNumber1")->setText("123");
    for (const Start& s : starts) {
        main.jumpToTopic(s.topic);
        // Checked before each click too: a button left disabled by the start before would
        // otherwise be blamed on this one.
        ASSERT_TRUE(main.toolButton("tbLoadGate")->isEnabled()) << s.button;
        child<QAbstractButton>(s.button)->click();
        EXPECT_FALSE(program->link.record().connected) << s.button;
        EXPECT_TRUE(main.toolButton("tbLoadGate")->isEnabled()) << s.button;
        EXPECT_TRUE(main.toolButton("tbSaveGate")->isEnabled()) << s.button;
        // All three runs are looked at after each start, not just the one whose button was
        // clicked, so a failed start that leaves another page marked as running is caught.
        EXPECT_FALSE(program->monitor.tracing->running() || program->monitor.testCalls->running() ||
                     program->monitor.commands->running())
            << s.button;
    }
    // The emulator is up all the while; an empty list after the four starts shows that none of
    // them reached it by another way.
    EXPECT_TRUE(emulator.receivedCommands().isEmpty());
}

TEST_F(MonitorPagesForm, AFileThatCannotBeOpenedIsReportedAndTheRunGoesOn)
{
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    MainWindow& main = program->mainWindow();
    // The folder itself is missing, and opening a file does not create folders, so the open fails
    // even for writing.
    const QString missing = programFolder + "no-such-folder/file.txt";
    const QString reported = toUi(program->shell.state().labels[1095]);

    main.jumpToTopic(TracingPage::topic);
    child<QLineEdit>("edTracFile")->setText(missing);
    child<QAbstractButton>("sbTracStart")->click();
    EXPECT_TRUE(prompts->lastText().startsWith(reported)) << prompts->lastText().toStdString();
    EXPECT_TRUE(prompts->lastText().contains(missing));
    EXPECT_TRUE(program->monitor.tracing->running());
    EXPECT_FALSE(program->monitor.tracing->traceFile.isOpen());
    // The same button ends the run. Tracing has to be over before the test-call half begins, hence
    // the ASSERT on the next line.
    child<QAbstractButton>("sbTracStart")->click();
    ASSERT_FALSE(program->monitor.tracing->running());

    main.jumpToTopic(TestCallsPage::topic);
    // Tracing's failure has already left a message with the same label as the last one, so the
    // text alone would prove nothing for this page. The count shows that a second message came.
    const int messages = prompts->count(PromptScript::Prompt::Message);
    child<QLineEdit>("edFile")->setText(missing);
    child<QAbstractButton>("sbConnect")->click();
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), messages + 1);
    EXPECT_TRUE(prompts->lastText().startsWith(reported)) << prompts->lastText().toStdString();
    EXPECT_TRUE(program->monitor.testCalls->running());
    EXPECT_FALSE(program->monitor.testCalls->testCallFile.isOpen());
    // Waits for the command instead of reading the list at once, since it may reach the gateway
    // after the click has returned. It shows that the run does its work without its file.
    EXPECT_TRUE(emulator.waitForCommand("AT!WP32"));
}

} // namespace
