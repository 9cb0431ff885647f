// A whole-configuration save that a page refuses (Save, Save as, the
// close's save) touches neither the link nor what runs on the page in
// front: the Terminal keeps its half-typed line, a trace, a test call, an
// online command, a poll, a listing's load, a voice recording or transfer
// and the dynamic CLIP load go on, and the refusal names the page at fault
// instead of showing it. With nothing running in front, the page at fault
// is shown as before.

#include "emulator/livestatestore.h"
#include "emulator/voicestore.h"
#include "gateway_roads_fixture.h"
#include "listing_fixture.h"
#include "monitor/actualcallspage.h"
#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "monitor_fixture.h"
#include "pages/interface/configpage.h"
#include "pages/voice/voicepage.h"
#include "platform/waits.h"
#include "shell/topics.h"
#include "shell/topictree.h"
#include "support/distinctbytes.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <optional>

using namespace rz;
using namespace gatewayroads;

namespace
{

constexpr int kTopicSystem = 30;
constexpr int kTopicLog = 22;
constexpr int kTopicDiagnostics = 26;
constexpr int kTopicActualCalls = 27;
constexpr int kTopicVoice = 25;
constexpr int kTopicDynamicClip = 704;

enum class Work { Terminal, Tracing, TestCall, OnlineCommands, ActualCalls, Diagnostics, LogLoad };
enum class SaveRoad { Save, SaveAs, CloseSave };

const char* workName(Work work)
{
    switch (work) {
    case Work::Terminal:
        return "Terminal";
    case Work::Tracing:
        return "Tracing";
    case Work::TestCall:
        return "TestCall";
    case Work::OnlineCommands:
        return "OnlineCommands";
    case Work::ActualCalls:
        return "ActualCalls";
    case Work::Diagnostics:
        return "Diagnostics";
    case Work::LogLoad:
        break;
    }
    return "LogLoad";
}
const char* saveRoadName(SaveRoad road)
{
    switch (road) {
    case SaveRoad::Save:
        return "Save";
    case SaveRoad::SaveAs:
        return "SaveAs";
    case SaveRoad::CloseSave:
        break;
    }
    return "CloseSave";
}

struct RefusalCase {
    Work work;
    SaveRoad save;
    Road link;
};
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << workName(c.work) << saveRoadName(c.save) << roadText(c.link);
}

class RefusedSaveTest : public GatewayRoadsTest
{
  protected:
    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    void jump(int topic) { program->mainWindow().jumpToTopic(topic); }
    QString text(int label) { return toUi(program->label(label)); }
    QString savedAs() const { return QDir(programFolder).filePath("saved-as.ini"); }
    QString currentFile() { return filePathOf(program->gateways.currentGateway()); }
    TerminalPage& terminal() { return *program->monitor.terminal; }
    DiagPoller& poller() { return child<DiagnosticsPage>("pDiag")->poller(); }
    ActualCallsPage& actualCalls() { return *child<ActualCallsPage>("pActual"); }

    // "Brno" selected, then the menu's Connect as "unnamed" over `link`: the
    // close then asks first, while the link and its work still run.
    void connectAsUnnamedOver(Road link)
    {
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        writeBrno("1", "admin", "s3cret");
        clickInList("sbConnect");
        ASSERT_FALSE(program->link.record().connected);
        if (link == Road::Telnet)
            connectOverTelnet();
        else
            connectOverSerial();
        ASSERT_TRUE(program->link.record().connected);
        ASSERT_TRUE(program->gateways.returnLoadsAnotherFile());
        program->mainWindow().show();
        program->mainWindow().activateWindow();
    }

    // Starts `work` on its page; it then runs until it is stopped.
    void start(Work work)
    {
        switch (work) {
        case Work::Terminal:
            jump(topicTerminal);
            ASSERT_TRUE(waitUntil([&] { return program->monitor.streamRunning(); }));
            emulator.clearReceived();
            // A command line typed half.
            QTest::keyClicks(&terminal(), QStringLiteral("AT"));
            ASSERT_TRUE(waitUntil([&] { return emulator.receivedBytes() == "AT"; }));
            break;
        case Work::Tracing:
            emulator.state().monitor().setTrace({});
            jump(TracingPage::topic);
            child<QLineEdit>("edTracFile")->setText(programFolder + "trace.txt");
            press("sbTracStart");
            ASSERT_TRUE(program->monitor.tracing->running());
            ASSERT_TRUE(arrived(QRegularExpression("^AT!(R|L)2$")));
            break;
        case Work::TestCall:
            emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT!SP32=123"));
            jump(TestCallsPage::topic);
            child<QLineEdit>("edFile")->setText(programFolder + "calls.txt");
            child<QLineEdit>("edNumber1")->setText("123");
            press("sbDial");
            ASSERT_TRUE(program->monitor.testCalls->running());
            ASSERT_TRUE(emulator.waitForCommand("AT!SP32=123", 5000));
            break;
        case Work::OnlineCommands:
            emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("at&g5=ATI"));
            jump(CommandsPage::topic);
            child<QLineEdit>("edCommand")->setText("ATI");
            child<SpinEdit>("seModule")->setValue(5);
            press("sbCommandsStart");
            ASSERT_TRUE(program->monitor.commands->running());
            ASSERT_TRUE(emulator.waitForCommand("at&g5=ATI", 5000));
            break;
        case Work::ActualCalls:
            jump(kTopicActualCalls);
            ASSERT_TRUE(actualCalls().tActual()->isActive());
            break;
        case Work::Diagnostics:
            jump(kTopicDiagnostics);
            ASSERT_TRUE(poller().isRunning());
            break;
        case Work::LogLoad:
            jump(kTopicLog);
            break;
        }
    }
    // The gateway has the work's starting command.
    bool arrived(const QRegularExpression& command)
    {
        return waitUntil([&] {
            for (const QByteArray& line : emulator.receivedCommands())
                if (command.match(QString::fromLatin1(line)).hasMatch())
                    return true;
            return false;
        });
    }
    bool running(Work work)
    {
        switch (work) {
        case Work::Terminal:
            return terminal().terminalMode || terminal().terminalThread.isSet();
        case Work::Tracing:
            return program->monitor.tracing->running();
        case Work::TestCall:
            return program->monitor.testCalls->running();
        case Work::OnlineCommands:
            return program->monitor.commands->running();
        case Work::ActualCalls:
            return actualCalls().tActual()->isActive();
        case Work::Diagnostics:
            return poller().isRunning() && !poller().isInterruptionRequested();
        case Work::LogLoad:
            break;
        }
        return program->shell.state().busyShown;
    }
    int topicOf(Work work)
    {
        switch (work) {
        case Work::Terminal:
            return topicTerminal;
        case Work::Tracing:
            return TracingPage::topic;
        case Work::TestCall:
            return TestCallsPage::topic;
        case Work::OnlineCommands:
            return CommandsPage::topic;
        case Work::ActualCalls:
            return kTopicActualCalls;
        case Work::Diagnostics:
            return kTopicDiagnostics;
        case Work::LogLoad:
            break;
        }
        return kTopicLog;
    }
    // What the operator's own end of the work sends: the page's leave step,
    // or the console's Stop.
    static QByteArray leaveBytes(Work work, Road link)
    {
        switch (work) {
        case Work::Terminal:
            return "\r\n";
        case Work::Tracing:
            return "AT!RX\r";
        case Work::TestCall:
            return " AT!D\r\r\n\r\n";
        case Work::OnlineCommands:
            return "\r\n";
        default:
            (void)link;
            return {};
        }
    }

    void runSave(SaveRoad road)
    {
        switch (road) {
        case SaveRoad::Save:
            program->mainWindow().toolButton("tbSave")->click();
            break;
        case SaveRoad::SaveAs:
            prompts->queueFileName(savedAs());
            emit program->mainWindow().action("mSaveAs")->triggered();
            break;
        case SaveRoad::CloseSave:
            prompts->queueButton(id::Yes);
            EXPECT_FALSE(program->mainWindow().close()) << "the window closed";
            break;
        }
    }
    // The refusal of the emptied PIN, naming the System page.
    QString refusalNamingSystem() { return text(204) + "\n" + text(1180).replace("%s", text(kTopicSystem)); }
};

class RefusalBesideRunningWork : public RefusedSaveTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusalBesideRunningWork, SendsNothingStopsNothingAndNamesThePage)
{
    const RefusalCase& c = GetParam();
    connectAsUnnamedOver(c.link);
    ASSERT_FALSE(HasFatalFailure());
    QFile::remove(currentFile());
    QLineEdit* pin = child<QLineEdit>("edSystemPin");
    pin->setText(QString());
    const int front = topicOf(c.work);
    start(c.work);
    ASSERT_FALSE(HasFatalFailure());
    const int title = program->shell.state().currentTopic;
    ASSERT_FALSE(program->mainWindow().page(front)->isHidden());
    const QByteArray before = emulator.receivedBytes();
    const quint64 pollRun = poller().generation();

    if (c.work == Work::LogLoad) {
        // The close comes while the listing flows.
        const QList<QByteArray> lines = numberedLines(400);
        emulator.state().records().setLinesPerPage(int(lines.size()) + 1);
        emulator.state().records().setLogLines(lines);
        if (c.link == Road::Telnet)
            emulator.setTelnetPacing(4000);
        else
            emulator.setSerialPacing(40000);
        QElapsedTimer flowing;
        bool closedDuringTheLoad = false;
        int topicAfter = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (closedDuringTheLoad || !running(c.work))
                return;
            if (!flowing.isValid())
                flowing.start();
            if (flowing.elapsed() < 1000)
                return;
            closedDuringTheLoad = running(c.work);
            runSave(c.save);
            topicAfter = program->shell.state().currentTopic;
        });
        watch.start(5);
        press("sbLogLoad");
        watch.stop();
        ASSERT_TRUE(closedDuringTheLoad);
        EXPECT_EQ(topicAfter, title);
        ListingMemo* log = child<ListingMemo>("mLog");
        EXPECT_TRUE(log->whole()) << "the load did not run to its end";
        EXPECT_EQ(log->lines().value(log->lines().size() - 1), lines.last());
        bool refused = false;
        for (const PromptScript::Prompt& p : prompts->prompts())
            refused = refused || p.text == refusalNamingSystem();
        EXPECT_TRUE(refused);
    } else {
        runSave(c.save);
        EXPECT_EQ(prompts->lastText().toStdString(), refusalNamingSystem().toStdString());
        EXPECT_TRUE(running(c.work)) << "the refusal stopped the work";
    }
    EXPECT_EQ(program->shell.state().currentTopic, title);
    EXPECT_FALSE(program->mainWindow().page(front)->isHidden());
    EXPECT_TRUE(program->mainWindow().page(kTopicSystem)->isHidden());
    EXPECT_TRUE(isPaintedRed(pin));
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(QFile::exists(savedAs()));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0);
    if (c.work == Work::Diagnostics) {
        EXPECT_EQ(poller().generation(), pollRun) << "the poll was started anew";
    }

    // The operator's own end of the work: its bytes are the first and only
    // ones since the work began, and the Terminal's line goes on where it was.
    if (c.work == Work::Terminal) {
        QTest::keyClicks(&terminal(), QStringLiteral("I"));
        QTest::keyClick(&terminal(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("ATI"); }));
    }
    const QByteArray leave = leaveBytes(c.work, c.link);
    if (!leave.isEmpty()) {
        // The console by its own Stop: its leave over the port presses it twice.
        if (c.work == Work::OnlineCommands)
            press("sbCommandsStart");
        else
            jump(kTopicSystem);
        ASSERT_TRUE(waitUntil([&] { return emulator.receivedBytes().endsWith(leave); }));
        const QByteArray typed = c.work == Work::Terminal ? QByteArray("I\r") : QByteArray();
        EXPECT_EQ(emulator.receivedBytes().mid(before.size()), typed + leave);
    }
}

std::vector<RefusalCase> refusalCases()
{
    std::vector<RefusalCase> cases;
    for (Road link : {Road::Telnet, Road::Serial})
        for (Work work : {Work::Terminal, Work::Tracing, Work::TestCall, Work::OnlineCommands,
                          Work::ActualCalls, Work::Diagnostics, Work::LogLoad})
            for (SaveRoad save : {SaveRoad::Save, SaveRoad::SaveAs, SaveRoad::CloseSave})
                // While a listing loads only the close is within the operator's reach.
                if (work != Work::LogLoad || save == SaveRoad::CloseSave)
                    cases.push_back({work, save, link});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalBesideRunningWork, ::testing::ValuesIn(refusalCases()),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(workName(info.param.work)) + saveRoadName(info.param.save) +
                                    roadText(info.param.link);
                         });

// Work of the voice and dynamic CLIP pages: the refusal meets a recording
// between two ticks of its countdown, or a handler that runs the work and
// lets the window's messages through (the recording's erase wait, a voice
// read, write or delete, the dynamic CLIP load without a busy box).
enum class PageWork { Countdown, EraseWait, VoiceRead, VoiceWrite, VoiceDelete, DynamicClipLoad };

const char* pageWorkName(PageWork work)
{
    switch (work) {
    case PageWork::Countdown:
        return "Countdown";
    case PageWork::EraseWait:
        return "EraseWait";
    case PageWork::VoiceRead:
        return "VoiceRead";
    case PageWork::VoiceWrite:
        return "VoiceWrite";
    case PageWork::VoiceDelete:
        return "VoiceDelete";
    case PageWork::DynamicClipLoad:
        break;
    }
    return "DynamicClipLoad";
}

struct PageWorkCase {
    PageWork work;
    SaveRoad save;
    Road link;
};
void PrintTo(const PageWorkCase& c, std::ostream* os)
{
    *os << pageWorkName(c.work) << saveRoadName(c.save) << roadText(c.link);
}

class RefusalDuringPageWork : public RefusedSaveTest, public ::testing::WithParamInterface<PageWorkCase>
{
  protected:
    VoicePage& voice() { return *program->voicePage; }
    QString voiceStatus() { return child<QLabel>("lbVoiceStatus")->text(); }
    QStringList voiceMemo()
    {
        return child<QPlainTextEdit>("mVoice")->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
    bool received(const QByteArray& command) { return emulator.receivedCommands().contains(command); }
    static bool transfer(PageWork work)
    {
        return work == PageWork::VoiceRead || work == PageWork::VoiceWrite || work == PageWork::VoiceDelete;
    }
    // The voice transfers take the serial port themselves, the link not
    // connected before; the others run on the connected link.
    void prepareLink(const PageWorkCase& c)
    {
        if (!transfer(c.work))
            return connectAsUnnamedOver(c.link);
        changeLinkSettings(program->link, [&](CommSettings& s) {
            s.linkType = LinkSerial;
            s.portName.clear();
            s.searchPorts = {emulator.serialPath()};
        });
        program->mainWindow().show();
        program->mainWindow().activateWindow();
    }
};

TEST_P(RefusalDuringPageWork, KeepsThePageInFrontAndItsWorkRunning)
{
    const PageWorkCase& c = GetParam();
    prepareLink(c);
    ASSERT_FALSE(HasFatalFailure());
    QFile::remove(currentFile());
    QLineEdit* pin = child<QLineEdit>("edSystemPin");
    pin->setText(QString());
    const int front = c.work == PageWork::DynamicClipLoad ? kTopicDynamicClip : kTopicVoice;
    jump(front);
    ASSERT_FALSE(program->mainWindow().page(front)->isHidden());

    const QString wavFile = programFolder + "message.wav";
    const QByteArray message = distinctBytes(5 * 128, 31);
    const QByteArray ours = distinctBytes(700, 32);
    const QList<QByteArray> clipLines = numberedLines(400);
    QElapsedTimer listingAsked;
    // When the work runs and the save comes.
    std::function<bool()> midWork;
    std::function<void()> begin;
    switch (c.work) {
    case PageWork::Countdown:
    case PageWork::EraseWait:
        // The DISA message: 64 s unless the operator stops it.
        emulator.voice().setEraseTime(c.work == PageWork::EraseWait ? 2000 : 0);
        child<QComboBox>("cbVoiceRecord")->setCurrentIndex(0);
        begin = [&] { press("sbVoiceDial"); };
        if (c.work == PageWork::Countdown)
            midWork = [&] { return received("AT!M0=RECORD") && voiceStatus() == text(682); };
        else
            midWork = [&] { return received("AT!M0=ERASE") && voiceStatus() == text(676); };
        break;
    case PageWork::VoiceRead:
    case PageWork::VoiceWrite:
    case PageWork::VoiceDelete: {
        const bool writing = c.work == PageWork::VoiceWrite;
        const int item = c.work == PageWork::VoiceDelete ? 3 : 2;
        emulator.voice().setMessage(item, message);
        emulator.voice().setEraseTime(2000);
        QFile::remove(wavFile);
        if (writing)
            writeFile(wavFile, ours);
        child<QComboBox>("cbVoiceType")->setCurrentIndex(item);
        child<QRadioButton>(writing ? "rbVoiceWrite" : "rbVoiceRead")->setChecked(true);
        child<QLineEdit>("edVoiceFile")->setText(wavFile);
        begin = [&, c] { press(c.work == PageWork::VoiceDelete ? "sbVoiceDelete" : "sbVoiceReadWrite"); };
        // A read in its wait after "view", a write or a delete in its erase wait.
        const QByteArray n = QByteArray::number(item);
        const QByteArray command = "AT!M" + n + (c.work == PageWork::VoiceRead ? "=view" : "=ERASE");
        midWork = [&, command] { return received(command); };
        break;
    }
    case PageWork::DynamicClipLoad:
        // One page that flows for seconds: nothing is sent while it comes.
        emulator.state().liveState().setDynamicClipLines(clipLines);
        emulator.state().liveState().setDynamicClipLinesPerPage(int(clipLines.size()) + 1);
        if (c.link == Road::Telnet)
            emulator.setTelnetPacing(4000);
        else
            emulator.setSerialPacing(40000);
        begin = [&] { press("sbDynamicClipLoad"); };
        midWork = [&] {
            if (!listingAsked.isValid() && received("AT&AD"))
                listingAsked.start();
            return listingAsked.isValid() && listingAsked.elapsed() >= 1000;
        };
        break;
    }

    bool saved = false;
    bool begun = false;
    bool duringTheHandler = false;
    QByteArray atSave;
    int topicAfter = -1;
    bool frontShown = false;
    bool systemShown = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || !midWork())
            return;
        saved = true;
        duringTheHandler = !begun;
        atSave = emulator.receivedBytes();
        runSave(c.save);
        topicAfter = program->shell.state().currentTopic;
        frontShown = !program->mainWindow().page(front)->isHidden();
        systemShown = !program->mainWindow().page(kTopicSystem)->isHidden();
    });
    watch.start(5);
    begin();
    begun = true;
    ASSERT_TRUE(waitUntil([&] { return saved; }, 10000)) << "the work never ran";
    watch.stop();
    if (c.work != PageWork::Countdown) {
        EXPECT_TRUE(duringTheHandler) << "the save came after the work";
    }

    // The refusal: its message naming the page, the mark, nothing written.
    EXPECT_EQ(topicAfter, front);
    EXPECT_TRUE(frontShown);
    EXPECT_FALSE(systemShown);
    EXPECT_TRUE(isPaintedRed(pin));
    bool refused = false;
    for (const PromptScript::Prompt& p : prompts->prompts())
        refused = refused || p.text == refusalNamingSystem();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(QFile::exists(savedAs()));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0);

    // The work goes on to its own end.
    switch (c.work) {
    case PageWork::Countdown:
    case PageWork::EraseWait: {
        const QByteArray recordCommand = c.work == PageWork::EraseWait ? "AT!M0=RECORD\r" : "";
        // A second of the countdown after the save: the gateway has had no Stop.
        ASSERT_TRUE(waitUntil([&] { return received("AT!M0=RECORD"); }, 10000));
        const int shown = child<QLabel>("lbVoiceTime")->text().toInt();
        ASSERT_TRUE(waitUntil([&] { return child<QLabel>("lbVoiceTime")->text().toInt() < shown; }, 10000));
        EXPECT_EQ(emulator.receivedBytes().mid(atSave.size()), recordCommand);
        EXPECT_TRUE(voice().recording());
        EXPECT_EQ(voiceStatus(), text(682));
        // The operator's Stop, then the end's own.
        press("sbVoiceStop");
        ASSERT_TRUE(waitUntil([&] { return !voice().recording(); }, 10000));
        EXPECT_EQ(voiceStatus(), text(683));
        EXPECT_EQ(emulator.receivedBytes().mid(atSave.size()), recordCommand + "\r\n\r\n\r\n\r\n");
        EXPECT_TRUE(emulator.voice().message(0).value_or("").startsWith("RIFF"));
        EXPECT_TRUE(program->link.record().connected);
        break;
    }
    case PageWork::VoiceRead:
        EXPECT_EQ(bytesOf(wavFile), message);
        EXPECT_EQ(prompts->lastText(), text(70));
        break;
    case PageWork::VoiceWrite:
        EXPECT_EQ(emulator.voice().message(2).value_or("<empty>").left(ours.size()), ours);
        EXPECT_EQ(prompts->lastText(), text(72));
        break;
    case PageWork::VoiceDelete: {
        EXPECT_FALSE(emulator.voice().message(3).has_value());
        const QByteArray item = fromUi(child<QComboBox>("cbVoiceType")->currentText());
        EXPECT_EQ(voiceMemo().value(1), toUi(fillPattern(program->shell.state().labels[802], item)));
        // Nothing after the erase.
        EXPECT_EQ(emulator.receivedBytes().mid(atSave.size()), QByteArray());
        break;
    }
    case PageWork::DynamicClipLoad: {
        ListingMemo* clip = child<ListingMemo>("mDynamicClip");
        EXPECT_TRUE(clip->whole());
        EXPECT_EQ(clip->lines().value(clip->lines().size() - 1), clipLines.last());
        EXPECT_EQ(emulator.receivedBytes().mid(atSave.size()), QByteArray());
        EXPECT_TRUE(program->link.record().connected);
        break;
    }
    }
    EXPECT_EQ(program->shell.state().currentTopic, front);
    EXPECT_FALSE(program->mainWindow().page(front)->isHidden());
}

std::vector<PageWorkCase> pageWorkCases()
{
    std::vector<PageWorkCase> cases;
    const SaveRoad everySave[] = {SaveRoad::Save, SaveRoad::SaveAs, SaveRoad::CloseSave};
    for (Road link : {Road::Telnet, Road::Serial})
        for (PageWork work : {PageWork::Countdown, PageWork::EraseWait, PageWork::DynamicClipLoad})
            for (SaveRoad save : everySave)
                cases.push_back({work, save, link});
    // The transfers run over the serial line only; a write's window is
    // disabled from its erase on, so only the close reaches it.
    for (PageWork work : {PageWork::VoiceRead, PageWork::VoiceDelete})
        for (SaveRoad save : everySave)
            cases.push_back({work, save, Road::Serial});
    cases.push_back({PageWork::VoiceWrite, SaveRoad::CloseSave, Road::Serial});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalDuringPageWork, ::testing::ValuesIn(pageWorkCases()),
                         [](const ::testing::TestParamInfo<PageWorkCase>& info) {
                             return std::string(pageWorkName(info.param.work)) +
                                    saveRoadName(info.param.save) + roadText(info.param.link);
                         });

// The operator's own switch still runs the voice page's leave step: it
// presses Stop, and the recording ends by the gateway's "OK" with the
// end's own Stop after it.
class OperatorLeavingARecording : public RefusedSaveTest, public ::testing::WithParamInterface<Road>
{
};

TEST_P(OperatorLeavingARecording, PressesStop)
{
    connectAsUnnamedOver(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    VoicePage& voice = *program->voicePage;
    jump(kTopicVoice);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(0);
    press("sbVoiceDial");
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("AT!M0=RECORD"); }));
    ASSERT_TRUE(voice.recording());
    const QByteArray before = emulator.receivedBytes();

    jump(kTopicSystem);
    EXPECT_EQ(program->shell.state().currentTopic, kTopicSystem);
    // The link's reader reads the recording's end before anything else.
    ASSERT_TRUE(waitUntil([&] { return !voice.recording() && !program->link.readingOff(); }, 10000));
    EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(683));
    EXPECT_EQ(emulator.receivedBytes().mid(before.size()), "\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(emulator.voice().message(0).value_or("").startsWith("RIFF"));
}

INSTANTIATE_TEST_SUITE_P(Links, OperatorLeavingARecording, ::testing::Values(Road::Telnet, Road::Serial),
                         roadName);

// The entry steps that wait for the gateway's answer to their wake let the
// window take input: a refused save or the operator's own choice of a
// topic made then runs no second switch inside the first. A refusal is
// declined and names the page at fault; a choice is taken once the entry
// has ended. All the while one page is on show, under its own title.
enum class EntryStep { Buffer, Diagnostics, ActualCalls, TestCalls, OnlineCommands };
enum class Act { Save, SaveAs, CloseSave, TreeClick, GlossaryClick, MenuItem };

struct EntryStepData {
    const char* name;
    int topic;
    int title;
    const char* page;
    // What the entry sends, in order (the diagnostics poll's commands follow).
    QList<QByteArray> commands;
};
EntryStepData entryStep(EntryStep entry)
{
    switch (entry) {
    case EntryStep::Buffer:
        return {"Buffer", 494, 494, "pBuffer", {"at", "AT!Q"}};
    case EntryStep::Diagnostics:
        return {"Diagnostics", kTopicDiagnostics, kTopicDiagnostics, "pDiag", {"at"}};
    case EntryStep::ActualCalls:
        return {"ActualCalls", kTopicActualCalls, 235, "pActual", {"at", "AT&XP"}};
    case EntryStep::TestCalls:
        return {"TestCalls", TestCallsPage::topic, TestCallsPage::topic, "pTest", {"at"}};
    case EntryStep::OnlineCommands:
        break;
    }
    return {"OnlineCommands", CommandsPage::topic, CommandsPage::topic, "pCommands", {"at"}};
}

struct ActData {
    const char* name;
    std::optional<SaveRoad> save;
    // The topic a choice goes to, and its page.
    int topic;
    const char* page;
};
ActData actData(Act act)
{
    switch (act) {
    case Act::Save:
        return {"Save", SaveRoad::Save, 0, nullptr};
    case Act::SaveAs:
        return {"SaveAs", SaveRoad::SaveAs, 0, nullptr};
    case Act::CloseSave:
        return {"CloseSave", SaveRoad::CloseSave, 0, nullptr};
    case Act::TreeClick:
        return {"TreeClick", std::nullopt, kTopicSystem, "pSystem"};
    case Act::GlossaryClick:
        return {"GlossaryClick", std::nullopt, 36, "pNet"};
    case Act::MenuItem:
        break;
    }
    return {"MenuItem", std::nullopt, 24, "pStatistics"};
}

struct EntryStepCase {
    EntryStep entry;
    Act act;
    Road link;
};
void PrintTo(const EntryStepCase& c, std::ostream* os)
{
    *os << entryStep(c.entry).name << actData(c.act).name << roadText(c.link);
}

class ActDuringAnEntryStep : public RefusedSaveTest, public ::testing::WithParamInterface<EntryStepCase>
{
  protected:
    // The pages on show and the title line, as text.
    std::string shownPages()
    {
        return rz::testing::shownPages(program->mainWindow()).join(", ").toStdString();
    }
    std::string title() { return child<QLabel>("lbMain")->text().toStdString(); }
    std::string titleOf(int label) { return text(label).toStdString(); }
    QTreeWidgetItem* treeNode(int topic)
    {
        for (QTreeWidgetItem* node : program->mainWindow().topicTree()->nodes())
            if (TopicTree::identity(node) == topic)
                return node;
        return nullptr;
    }
    void act(const ActData& a)
    {
        if (a.save)
            return runSave(*a.save);
        MainWindow& main = program->mainWindow();
        if (a.name == std::string("TreeClick")) {
            TopicTree* tree = main.topicTree();
            QTreeWidgetItem* node = treeNode(a.topic);
            tree->expandItem(node->parent());
            tree->scrollToItem(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        } else if (a.name == std::string("GlossaryClick")) {
            const QString text = treeNode(a.topic)->text(0);
            const QList<QTreeWidgetItem*> found = main.glossary()->findItems(text, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            main.glossary()->setCurrentItem(found[0]);
        } else {
            main.action("mStat")->trigger();
        }
    }
    // The work the entry leaves running on its page.
    bool entryWorkRuns(EntryStep entry)
    {
        if (entry == EntryStep::Diagnostics)
            return poller().isRunning() && !poller().isInterruptionRequested();
        if (entry == EntryStep::ActualCalls)
            return actualCalls().tActual()->isActive();
        return false;
    }
};

TEST_P(ActDuringAnEntryStep, RunsNoSecondSwitchInsideTheFirst)
{
    const EntryStepCase& c = GetParam();
    const EntryStepData entry = entryStep(c.entry);
    const ActData a = actData(c.act);
    connectAsUnnamedOver(c.link);
    ASSERT_FALSE(HasFatalFailure());
    QFile::remove(currentFile());
    QLineEdit* pin = child<QLineEdit>("edSystemPin");
    pin->setText(QString());
    // Coming from a page later in the order than most of the entries.
    jump(505);
    ASSERT_EQ(shownPages(), "pConnection");
    // The connect's last command has reached the gateway and its answer is in.
    ASSERT_TRUE(waitUntil(
        [&] { return emulator.receivedCommands().contains("AT&M0") && !program->link.readingOff(); }));
    emulator.clearReceived();
    // The wake's answer takes a while: the window waits for it.
    emulator.addFault(emu::FaultKind::Slow, emu::CommandPattern::exact("at"), 400);

    bool acted = false;
    bool duringTheEntry = false;
    std::string shownAtAct;
    std::string titleAtAct;
    QTimer watch;
    QWidget* entryPage = program->mainWindow().page(entry.topic);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The entry shows its page before its wake: from then on the window
        // takes input only inside the entry's waits.
        if (acted || entryPage->isHidden())
            return;
        acted = true;
        duringTheEntry = program->mainWindow().navigator().running();
        shownAtAct = shownPages();
        titleAtAct = title();
        act(a);
    });
    watch.start(5);
    jump(entry.topic);
    watch.stop();
    ASSERT_TRUE(acted) << "the window took no input while the entry waited";
    ASSERT_TRUE(duringTheEntry) << "the act came after the entry";
    EXPECT_FALSE(program->mainWindow().navigator().running());
    EXPECT_EQ(shownAtAct, entry.page);
    EXPECT_EQ(titleAtAct, titleOf(entry.title));

    const QList<QByteArray> received = emulator.receivedCommands();
    EXPECT_EQ(received.mid(0, entry.commands.size()), entry.commands);
    // One wake: the entry ran once, and no other entry talked to the gateway.
    EXPECT_EQ(received.count("at"), 1) << received.join(" | ").toStdString();

    if (a.save) {
        // Declined: the page at fault is named, the entry's page stays with its work.
        EXPECT_EQ(shownPages(), entry.page);
        EXPECT_EQ(title(), titleOf(entry.title));
        EXPECT_EQ(program->shell.state().currentTopic, entry.title);
        bool refused = false;
        for (const PromptScript::Prompt& p : prompts->prompts())
            refused = refused || p.text == refusalNamingSystem();
        EXPECT_TRUE(refused);
        EXPECT_TRUE(isPaintedRed(pin));
        EXPECT_FALSE(QFile::exists(currentFile()));
        EXPECT_FALSE(QFile::exists(savedAs()));
        EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0);
        if (c.entry == EntryStep::Diagnostics || c.entry == EntryStep::ActualCalls) {
            EXPECT_TRUE(entryWorkRuns(c.entry));
        }
        if (c.entry == EntryStep::Diagnostics) {
            EXPECT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("AT&SPR"); }));
        }
    } else {
        // Taken after the entry: the chosen page alone, the entry's work ended.
        EXPECT_EQ(shownPages(), a.page);
        EXPECT_EQ(title(), titleOf(a.topic));
        EXPECT_EQ(program->shell.state().currentTopic, a.topic);
        EXPECT_EQ(program->mainWindow().topicTree()->selectedNode(), treeNode(a.topic));
        EXPECT_TRUE(waitUntil([&] { return !entryWorkRuns(c.entry) && !poller().isRunning(); }));
        // Nothing but the entry's own commands, and the poll's PRI query
        // if the poll began before it was left.
        sleepProcessing(400);
        const QList<QByteArray> after = emulator.receivedCommands();
        if (c.entry == EntryStep::Diagnostics) {
            for (const QByteArray& command : after.mid(entry.commands.size()))
                EXPECT_EQ(command.toStdString(), "AT&SPR");
        } else {
            EXPECT_EQ(after, entry.commands);
        }
    }
}

std::vector<EntryStepCase> entryStepCases()
{
    std::vector<EntryStepCase> cases;
    for (EntryStep entry : {EntryStep::Buffer, EntryStep::Diagnostics, EntryStep::ActualCalls,
                            EntryStep::TestCalls, EntryStep::OnlineCommands}) {
        for (Act act :
             {Act::Save, Act::SaveAs, Act::CloseSave, Act::TreeClick, Act::GlossaryClick, Act::MenuItem})
            cases.push_back({entry, act, Road::Telnet});
        for (Act act : {Act::Save, Act::TreeClick})
            cases.push_back({entry, act, Road::Serial});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Topics, ActDuringAnEntryStep, ::testing::ValuesIn(entryStepCases()),
                         [](const ::testing::TestParamInfo<EntryStepCase>& info) {
                             return std::string(entryStep(info.param.entry).name) +
                                    actData(info.param.act).name + roadText(info.param.link);
                         });

// Work that goes on behind another page (the recording's erase handed to
// the link's reader, the dynamic CLIP load without a busy box) is not the
// page in front's: a refusal made there shows the page at fault, touches
// nothing, and the hidden work runs to its end.
enum class HiddenWork { EraseWait, DynamicClipLoad };

struct HiddenWorkCase {
    HiddenWork work;
    SaveRoad save;
    Road link;
};
void PrintTo(const HiddenWorkCase& c, std::ostream* os)
{
    *os << (c.work == HiddenWork::EraseWait ? "EraseWait" : "DynamicClipLoad") << saveRoadName(c.save)
        << roadText(c.link);
}

class RefusalBesideWorkBehindAnotherPage : public RefusedSaveTest,
                                           public ::testing::WithParamInterface<HiddenWorkCase>
{
};

TEST_P(RefusalBesideWorkBehindAnotherPage, ShowsThePageAtFault)
{
    const HiddenWorkCase& c = GetParam();
    connectAsUnnamedOver(c.link);
    ASSERT_FALSE(HasFatalFailure());
    QFile::remove(currentFile());
    QLineEdit* pin = child<QLineEdit>("edSystemPin");
    pin->setText(QString());
    VoicePage& voice = *program->voicePage;
    ListingMemo* clip = child<ListingMemo>("mDynamicClip");
    const QList<QByteArray> clipLines = numberedLines(400);
    const auto received = [&](const QByteArray& command) {
        return emulator.receivedCommands().contains(command);
    };
    QElapsedTimer listingAsked;
    std::function<bool()> midWork;
    if (c.work == HiddenWork::EraseWait) {
        emulator.voice().setEraseTime(2000);
        jump(kTopicVoice);
        child<QComboBox>("cbVoiceRecord")->setCurrentIndex(0);
        midWork = [&] { return received("AT!M0=ERASE"); };
    } else {
        emulator.state().liveState().setDynamicClipLines(clipLines);
        emulator.state().liveState().setDynamicClipLinesPerPage(int(clipLines.size()) + 1);
        if (c.link == Road::Telnet)
            emulator.setTelnetPacing(4000);
        else
            emulator.setSerialPacing(40000);
        jump(kTopicDynamicClip);
        midWork = [&] {
            if (!listingAsked.isValid() && received("AT&AD"))
                listingAsked.start();
            return listingAsked.isValid() && listingAsked.elapsed() >= 500;
        };
    }

    bool saved = false;
    bool workRanBehind = false;
    QByteArray beforeSave;
    QByteArray afterSave;
    std::string shownAfter;
    int topicAfter = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || !midWork())
            return;
        saved = true;
        // The operator goes on to an idle page; the work goes on behind it.
        jump(kTopicLog);
        workRanBehind = c.work == HiddenWork::EraseWait
                            ? voice.working()
                            : program->mainWindow().page(kTopicDynamicClip)->isHidden();
        beforeSave = emulator.receivedBytes();
        runSave(c.save);
        afterSave = emulator.receivedBytes();
        topicAfter = program->shell.state().currentTopic;
        shownAfter = rz::testing::shownPages(program->mainWindow()).join(", ").toStdString();
    });
    watch.start(5);
    press(c.work == HiddenWork::EraseWait ? "sbVoiceDial" : "sbDynamicClipLoad");
    ASSERT_TRUE(waitUntil([&] { return saved; }, 10000)) << "the work never ran";
    watch.stop();
    EXPECT_TRUE(workRanBehind);

    // The page at fault is shown with the refusal's own words alone.
    EXPECT_EQ(topicAfter, kTopicSystem);
    EXPECT_EQ(shownAfter, "pSystem");
    EXPECT_TRUE(isPaintedRed(pin));
    bool refused = false;
    for (const PromptScript::Prompt& p : prompts->prompts()) {
        refused = refused || p.text == text(204);
        EXPECT_NE(p.text.toStdString(), refusalNamingSystem().toStdString());
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(afterSave, beforeSave) << "the refusal sent something";
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(QFile::exists(savedAs()));

    // The hidden work runs to its own end.
    if (c.work == HiddenWork::DynamicClipLoad) {
        ASSERT_TRUE(waitUntil([&] { return clip->whole(); }, 20000));
        EXPECT_EQ(clip->lines().value(clip->lines().size() - 1), clipLines.last());
    } else {
        ASSERT_TRUE(waitUntil([&] { return !voice.working(); }, 10000));
    }
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_EQ(program->shell.state().currentTopic, kTopicSystem);
}

std::vector<HiddenWorkCase> hiddenWorkCases()
{
    std::vector<HiddenWorkCase> cases;
    for (Road link : {Road::Telnet, Road::Serial})
        for (HiddenWork work : {HiddenWork::EraseWait, HiddenWork::DynamicClipLoad})
            for (SaveRoad save : {SaveRoad::Save, SaveRoad::SaveAs, SaveRoad::CloseSave})
                cases.push_back({work, save, link});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalBesideWorkBehindAnotherPage, ::testing::ValuesIn(hiddenWorkCases()),
                         [](const ::testing::TestParamInfo<HiddenWorkCase>& info) {
                             return std::string(info.param.work == HiddenWork::EraseWait
                                                    ? "EraseWait"
                                                    : "DynamicClipLoad") +
                                    saveRoadName(info.param.save) + roadText(info.param.link);
                         });

// A page in front whose work has ended holds nothing back: the page at
// fault is shown, with the refusal as it always was.
TEST_F(RefusedSaveTest, APageInFrontWithNothingRunningGivesWayToThePageAtFault)
{
    connectAsUnnamedOver(Road::Telnet);
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* pin = child<QLineEdit>("edSystemPin");
    pin->setText(QString());
    start(Work::Tracing);
    ASSERT_FALSE(HasFatalFailure());
    press("sbTracStart");
    ASSERT_FALSE(program->monitor.tracing->running());

    runSave(SaveRoad::Save);
    EXPECT_EQ(prompts->lastText().toStdString(), text(204).toStdString());
    EXPECT_EQ(program->shell.state().currentTopic, kTopicSystem);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_TRUE(isPaintedRed(pin));
}

} // namespace
