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

// The fixture of every table below; the rows' functions use what it opens.
class RefusedSaveTest : public GatewayRoadsTest
{
  public:
    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    void jump(int topic) { program->mainWindow().jumpToTopic(topic); }
    QString text(int label) { return toUi(program->label(label)); }
    QString savedAs() const { return QDir(programFolder).filePath("saved-as.ini"); }
    QString currentFile() { return filePathOf(program->gateways.currentGateway()); }
    QString folderFile(const char* name) const { return programFolder + QString::fromLatin1(name); }
    template <typename T> T* named(const char* name) { return child<T>(name); }
    Radozir& app() { return *program; }
    emu::GatewayEmulator& gateway() { return emulator; }
    PromptScript& script() { return PromptScript::instance(); }
    TerminalPage& terminal() { return *program->monitor.terminal; }
    DiagPoller& poller() { return child<DiagnosticsPage>("pDiag")->poller(); }
    ActualCallsPage& actualCalls() { return *child<ActualCallsPage>("pActual"); }
    VoicePage& voice() { return *program->voicePage; }
    QString voiceStatus() { return child<QLabel>("lbVoiceStatus")->text(); }
    bool received(const QByteArray& command) { return emulator.receivedCommands().contains(command); }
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
    // A listing that flows for seconds over `link`.
    void paceTheFlow(Road link)
    {
        if (link == Road::Telnet)
            emulator.setTelnetPacing(4000);
        else
            emulator.setSerialPacing(40000);
    }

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

    // The refusal of the emptied PIN, naming the System page.
    QString refusalNamingSystem() { return text(204) + "\n" + text(1180).replace("%s", text(kTopicSystem)); }
    bool refusedNamingSystem()
    {
        bool refused = false;
        for (const PromptScript::Prompt& p : prompts->prompts())
            refused = refused || p.text == refusalNamingSystem();
        return refused;
    }
    // The System page's PIN emptied: every save is refused for it.
    QLineEdit* emptyThePin()
    {
        QFile::remove(currentFile());
        QLineEdit* pin = child<QLineEdit>("edSystemPin");
        pin->setText(QString());
        return pin;
    }

    // The lines of the flowing listings.
    const QList<QByteArray> clipLines = numberedLines(400);
    QElapsedTimer listingAsked;
    // The dynamic CLIP listing has flowed for `ms` since it was asked for.
    bool clipFlowedFor(int ms)
    {
        if (!listingAsked.isValid() && received("AT&AD"))
            listingAsked.start();
        return listingAsked.isValid() && listingAsked.elapsed() >= ms;
    }
};

// --- the saves ---------------------------------------------------------------------------------------

struct SaveRow {
    const char* name;
    void (*run)(RefusedSaveTest&);
};

const SaveRow kSaves[] = {
    {"Save", [](RefusedSaveTest& t) { t.app().mainWindow().toolButton("tbSave")->click(); }},
    {"SaveAs",
     [](RefusedSaveTest& t) {
         t.script().queueFileName(t.savedAs());
         emit t.app().mainWindow().action("mSaveAs")->triggered();
     }},
    {"CloseSave",
     [](RefusedSaveTest& t) {
         t.script().queueButton(id::Yes);
         EXPECT_FALSE(t.app().mainWindow().close()) << "the window closed";
     }},
};
constexpr int kCloseSave = 2;
const auto kEverySave = ::testing::Range(0, int(std::size(kSaves)));

// --- work that runs on the page in front ----------------------------------------------------------------

class RefusalBesideRunningWork;

struct RunningWorkRow {
    const char* name;
    int topic;
    // Starts the work on its page; it then runs until it is stopped.
    void (*start)(RefusedSaveTest&);
    bool (*running)(RefusedSaveTest&);
    // The refused save, made while the work runs.
    void (*refuse)(RefusalBesideRunningWork&);
    // The operator's own end of the work; none for a work that sends nothing.
    void (*end)(RefusedSaveTest&);
    // What the gateway gets from the work's start on: what the operator
    // typed and the end's bytes, nothing of the refusal's.
    QByteArray sends;
    // While it runs only the close is within the operator's reach.
    bool closeOnly = false;
};

using RunningWorkCase = std::tuple<int, int, Road>;

class RefusalBesideRunningWork : public RefusedSaveTest, public ::testing::WithParamInterface<RunningWorkCase>
{
  public:
    const RunningWorkRow& work() const;
    const SaveRow& saveRoad() const { return kSaves[std::get<1>(GetParam())]; }
    Road link() const { return std::get<2>(GetParam()); }
    int title = -1;
};

void terminalStart(RefusedSaveTest& t)
{
    t.jump(topicTerminal);
    ASSERT_TRUE(waitUntil([&] { return t.app().monitor.streamRunning(); }));
    t.gateway().clearReceived();
    // A command line typed half.
    QTest::keyClicks(&t.terminal(), QStringLiteral("AT"));
    ASSERT_TRUE(waitUntil([&] { return t.gateway().receivedBytes() == "AT"; }));
}

void tracingStart(RefusedSaveTest& t)
{
    t.gateway().state().monitor().setTrace({});
    t.jump(TracingPage::topic);
    t.named<QLineEdit>("edTracFile")->setText(t.folderFile("trace.txt"));
    t.press("sbTracStart");
    ASSERT_TRUE(t.app().monitor.tracing->running());
    ASSERT_TRUE(t.arrived(QRegularExpression("^AT!(R|L)2$")));
}

void testCallStart(RefusedSaveTest& t)
{
    t.gateway().addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT!SP32=123"));
    t.jump(TestCallsPage::topic);
    t.named<QLineEdit>("edFile")->setText(t.folderFile("calls.txt"));
    t.named<QLineEdit>("edNumber1")->setText("123");
    t.press("sbDial");
    ASSERT_TRUE(t.app().monitor.testCalls->running());
    ASSERT_TRUE(t.gateway().waitForCommand("AT!SP32=123", 5000));
}

void onlineCommandStart(RefusedSaveTest& t)
{
    t.gateway().addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("at&g5=ATI"));
    t.jump(CommandsPage::topic);
    t.named<QLineEdit>("edCommand")->setText("ATI");
    t.named<SpinEdit>("seModule")->setValue(5);
    t.press("sbCommandsStart");
    ASSERT_TRUE(t.app().monitor.commands->running());
    ASSERT_TRUE(t.gateway().waitForCommand("at&g5=ATI", 5000));
}

// The refusal comes at once and the work runs on.
void refuseAtOnce(RefusalBesideRunningWork& t)
{
    t.saveRoad().run(t);
    EXPECT_EQ(t.script().lastText().toStdString(), t.refusalNamingSystem().toStdString());
    EXPECT_TRUE(t.work().running(t)) << "the refusal stopped the work";
}

// The close comes while the listing flows, and the listing runs to its end.
void refuseDuringTheLoad(RefusalBesideRunningWork& t)
{
    const QList<QByteArray> lines = numberedLines(400);
    t.gateway().state().records().setLinesPerPage(int(lines.size()) + 1);
    t.gateway().state().records().setLogLines(lines);
    t.paceTheFlow(t.link());
    QElapsedTimer flowing;
    bool closedDuringTheLoad = false;
    int topicAfter = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closedDuringTheLoad || !t.work().running(t))
            return;
        if (!flowing.isValid())
            flowing.start();
        if (flowing.elapsed() < 1000)
            return;
        closedDuringTheLoad = t.work().running(t);
        t.saveRoad().run(t);
        topicAfter = t.app().shell.state().currentTopic;
    });
    watch.start(5);
    t.press("sbLogLoad");
    watch.stop();
    ASSERT_TRUE(closedDuringTheLoad);
    EXPECT_EQ(topicAfter, t.title);
    ListingMemo* log = t.named<ListingMemo>("mLog");
    EXPECT_TRUE(log->whole()) << "the load did not run to its end";
    EXPECT_EQ(log->lines().value(log->lines().size() - 1), lines.last());
    EXPECT_TRUE(t.refusedNamingSystem());
}

// The Terminal's line goes on where it was, then the Terminal is left.
void terminalEnd(RefusedSaveTest& t)
{
    QTest::keyClicks(&t.terminal(), QStringLiteral("I"));
    QTest::keyClick(&t.terminal(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return t.gateway().receivedCommands().contains("ATI"); }));
    t.jump(kTopicSystem);
}

void leavePage(RefusedSaveTest& t)
{
    t.jump(kTopicSystem);
}

const RunningWorkRow kRunningWork[] = {
    {"Terminal", topicTerminal, terminalStart,
     [](RefusedSaveTest& t) { return t.terminal().terminalMode || t.terminal().terminalThread.isSet(); },
     refuseAtOnce, terminalEnd, "I\r\r\n"},
    {"Tracing", TracingPage::topic, tracingStart,
     [](RefusedSaveTest& t) { return t.app().monitor.tracing->running(); }, refuseAtOnce, leavePage,
     "AT!RX\r"},
    {"TestCall", TestCallsPage::topic, testCallStart,
     [](RefusedSaveTest& t) { return t.app().monitor.testCalls->running(); }, refuseAtOnce, leavePage,
     " AT!D\r\r\n\r\n"},
    // The console by its own Stop: its leave over the port presses it twice.
    {"OnlineCommands", CommandsPage::topic, onlineCommandStart,
     [](RefusedSaveTest& t) { return t.app().monitor.commands->running(); }, refuseAtOnce,
     [](RefusedSaveTest& t) { t.press("sbCommandsStart"); }, "\r\n"},
    {"ActualCalls",
     kTopicActualCalls,
     [](RefusedSaveTest& t) {
         t.jump(kTopicActualCalls);
         ASSERT_TRUE(t.actualCalls().tActual()->isActive());
     },
     [](RefusedSaveTest& t) { return t.actualCalls().tActual()->isActive(); },
     refuseAtOnce,
     nullptr,
     {}},
    {"Diagnostics",
     kTopicDiagnostics,
     [](RefusedSaveTest& t) {
         t.jump(kTopicDiagnostics);
         ASSERT_TRUE(t.poller().isRunning());
     },
     [](RefusedSaveTest& t) { return t.poller().isRunning() && !t.poller().isInterruptionRequested(); },
     refuseAtOnce,
     nullptr,
     {}},
    {"LogLoad",
     kTopicLog,
     [](RefusedSaveTest& t) { t.jump(kTopicLog); },
     [](RefusedSaveTest& t) { return t.app().shell.state().busyShown; },
     refuseDuringTheLoad,
     nullptr,
     {},
     true},
};

const RunningWorkRow& RefusalBesideRunningWork::work() const
{
    return kRunningWork[std::get<0>(GetParam())];
}

TEST_P(RefusalBesideRunningWork, SendsNothingStopsNothingAndNamesThePage)
{
    const RunningWorkRow& row = work();
    connectAsUnnamedOver(link());
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* pin = emptyThePin();
    row.start(*this);
    ASSERT_FALSE(HasFatalFailure());
    title = program->shell.state().currentTopic;
    ASSERT_FALSE(program->mainWindow().page(row.topic)->isHidden());
    const QByteArray before = emulator.receivedBytes();
    const quint64 pollRun = poller().generation();

    row.refuse(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(program->shell.state().currentTopic, title);
    EXPECT_FALSE(program->mainWindow().page(row.topic)->isHidden());
    EXPECT_TRUE(program->mainWindow().page(kTopicSystem)->isHidden());
    EXPECT_TRUE(isPaintedRed(pin));
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(QFile::exists(savedAs()));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0);
    EXPECT_EQ(poller().generation(), pollRun) << "the poll was started anew";

    // The operator's own end of the work: its bytes are the first and only
    // ones since the work began.
    if (!row.end)
        return;
    row.end(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedBytes().endsWith(row.sends); }));
    EXPECT_EQ(emulator.receivedBytes().mid(before.size()), row.sends);
}

std::vector<RunningWorkCase> runningWorkCases()
{
    std::vector<RunningWorkCase> cases;
    for (Road link : {Road::Telnet, Road::Serial})
        for (int work = 0; work < int(std::size(kRunningWork)); ++work)
            for (int save = 0; save < int(std::size(kSaves)); ++save)
                if (!kRunningWork[work].closeOnly || save == kCloseSave)
                    cases.emplace_back(work, save, link);
    return cases;
}

std::string refusalBesideRunningWorkName(const ::testing::TestParamInfo<RunningWorkCase>& info)
{
    const auto& [work, save, link] = info.param;
    return std::string(kRunningWork[work].name) + kSaves[save].name + roadText(link);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalBesideRunningWork, ::testing::ValuesIn(runningWorkCases()),
                         refusalBesideRunningWorkName);

// --- work of the voice and dynamic CLIP pages --------------------------------------------------------

// The refusal meets a recording between two ticks of its countdown, or a
// handler that runs the work and lets the window's messages through (the
// recording's erase wait, a voice read, write or delete, the dynamic CLIP
// load without a busy box).
class RefusalDuringPageWork;

struct PageWorkRow {
    const char* name;
    int front;
    // A voice transfer takes the serial port itself, the link not connected
    // before; the other work runs on the connected link.
    bool transfer;
    // Sets the work up on its page; `button` then begins it.
    void (*prepare)(RefusalDuringPageWork&);
    const char* button;
    // When the work runs and the save comes.
    bool (*midWork)(RefusalDuringPageWork&);
    // The save comes inside the button's handler (not between two ticks of
    // a countdown that runs on its own).
    bool insideTheHandler;
    // The work goes on to its own end.
    void (*goesOn)(RefusalDuringPageWork&);
};

using PageWorkCase = std::tuple<int, int, Road>;

class RefusalDuringPageWork : public RefusedSaveTest, public ::testing::WithParamInterface<PageWorkCase>
{
  public:
    const PageWorkRow& work() const;
    const SaveRow& saveRoad() const { return kSaves[std::get<1>(GetParam())]; }
    Road link() const { return std::get<2>(GetParam()); }

    QStringList voiceMemo()
    {
        return child<QPlainTextEdit>("mVoice")->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
    QByteArray sentSinceTheSave() { return emulator.receivedBytes().mid(atSave.size()); }

    // In the test's own folder, known once the fixture is set up.
    QString wavFile() const { return folderFile("message.wav"); }
    const QByteArray message = distinctBytes(5 * 128, 31);
    const QByteArray ours = distinctBytes(700, 32);
    // What the gateway had when the save came.
    QByteArray atSave;

  protected:
    void prepareLink()
    {
        if (!work().transfer)
            return connectAsUnnamedOver(link());
        changeLinkSettings(program->link, [&](CommSettings& s) {
            s.linkType = LinkSerial;
            s.portName.clear();
            s.searchPorts = {emulator.serialPath()};
        });
        program->mainWindow().show();
        program->mainWindow().activateWindow();
    }
};

// The DISA message: 64 s unless the operator stops it.
void prepareRecording(RefusalDuringPageWork& t, int eraseMs)
{
    t.gateway().voice().setEraseTime(eraseMs);
    t.named<QComboBox>("cbVoiceRecord")->setCurrentIndex(0);
}

// A second of the countdown after the save: the gateway has had no Stop;
// then the operator's Stop and the end's own.
void recordingGoesOn(RefusalDuringPageWork& t, const QByteArray& recordCommand)
{
    ASSERT_TRUE(waitUntil([&] { return t.received("AT!M0=RECORD"); }, 10000));
    const int shown = t.named<QLabel>("lbVoiceTime")->text().toInt();
    ASSERT_TRUE(waitUntil([&] { return t.named<QLabel>("lbVoiceTime")->text().toInt() < shown; }, 10000));
    EXPECT_EQ(t.sentSinceTheSave(), recordCommand);
    EXPECT_TRUE(t.voice().recording());
    EXPECT_EQ(t.voiceStatus(), t.text(682));
    t.press("sbVoiceStop");
    ASSERT_TRUE(waitUntil([&] { return !t.voice().recording(); }, 10000));
    EXPECT_EQ(t.voiceStatus(), t.text(683));
    EXPECT_EQ(t.sentSinceTheSave(), recordCommand + "\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(t.gateway().voice().message(0).value_or("").startsWith("RIFF"));
    EXPECT_TRUE(t.app().link.record().connected);
}

// A read in its wait after "view", a write or a delete in its erase wait.
void prepareTransfer(RefusalDuringPageWork& t, int item, bool writing)
{
    t.gateway().voice().setMessage(item, t.message);
    t.gateway().voice().setEraseTime(2000);
    QFile::remove(t.wavFile());
    if (writing)
        writeFile(t.wavFile(), t.ours);
    t.named<QComboBox>("cbVoiceType")->setCurrentIndex(item);
    t.named<QRadioButton>(writing ? "rbVoiceWrite" : "rbVoiceRead")->setChecked(true);
    t.named<QLineEdit>("edVoiceFile")->setText(t.wavFile());
}

const PageWorkRow kPageWork[] = {
    {"Countdown", kTopicVoice, false, [](RefusalDuringPageWork& t) { prepareRecording(t, 0); }, "sbVoiceDial",
     [](RefusalDuringPageWork& t) { return t.received("AT!M0=RECORD") && t.voiceStatus() == t.text(682); },
     false, [](RefusalDuringPageWork& t) { recordingGoesOn(t, ""); }},
    {"EraseWait", kTopicVoice, false, [](RefusalDuringPageWork& t) { prepareRecording(t, 2000); },
     "sbVoiceDial",
     [](RefusalDuringPageWork& t) { return t.received("AT!M0=ERASE") && t.voiceStatus() == t.text(676); },
     true, [](RefusalDuringPageWork& t) { recordingGoesOn(t, "AT!M0=RECORD\r"); }},
    // One page that flows for seconds: nothing is sent while it comes.
    {"DynamicClipLoad", kTopicDynamicClip, false,
     [](RefusalDuringPageWork& t) {
         t.gateway().state().liveState().setDynamicClipLines(t.clipLines);
         t.gateway().state().liveState().setDynamicClipLinesPerPage(int(t.clipLines.size()) + 1);
         t.paceTheFlow(t.link());
     },
     "sbDynamicClipLoad", [](RefusalDuringPageWork& t) { return t.clipFlowedFor(1000); }, true,
     [](RefusalDuringPageWork& t) {
         ListingMemo* clip = t.named<ListingMemo>("mDynamicClip");
         EXPECT_TRUE(clip->whole());
         EXPECT_EQ(clip->lines().value(clip->lines().size() - 1), t.clipLines.last());
         EXPECT_EQ(t.sentSinceTheSave(), QByteArray());
         EXPECT_TRUE(t.app().link.record().connected);
     }},
    {"VoiceRead", kTopicVoice, true, [](RefusalDuringPageWork& t) { prepareTransfer(t, 2, false); },
     "sbVoiceReadWrite", [](RefusalDuringPageWork& t) { return t.received("AT!M2=view"); }, true,
     [](RefusalDuringPageWork& t) {
         EXPECT_EQ(bytesOf(t.wavFile()), t.message);
         EXPECT_EQ(t.script().lastText(), t.text(70));
     }},
    {"VoiceDelete", kTopicVoice, true, [](RefusalDuringPageWork& t) { prepareTransfer(t, 3, false); },
     "sbVoiceDelete", [](RefusalDuringPageWork& t) { return t.received("AT!M3=ERASE"); }, true,
     [](RefusalDuringPageWork& t) {
         EXPECT_FALSE(t.gateway().voice().message(3).has_value());
         const QByteArray item = fromUi(t.named<QComboBox>("cbVoiceType")->currentText());
         EXPECT_EQ(t.voiceMemo().value(1), toUi(fillPattern(t.app().shell.state().labels[802], item)));
         // Nothing after the erase.
         EXPECT_EQ(t.sentSinceTheSave(), QByteArray());
     }},
    {"VoiceWrite", kTopicVoice, true, [](RefusalDuringPageWork& t) { prepareTransfer(t, 2, true); },
     "sbVoiceReadWrite", [](RefusalDuringPageWork& t) { return t.received("AT!M2=ERASE"); }, true,
     [](RefusalDuringPageWork& t) {
         EXPECT_EQ(t.script().lastText(), t.text(72));
         // The gateway keeps the message once it has lingered after the end.
         const auto kept = [&] {
             return t.gateway().voice().message(2).value_or("<empty>").left(t.ours.size());
         };
         waitUntil([&] { return kept() == t.ours; });
         EXPECT_EQ(kept(), t.ours);
     }},
};

const PageWorkRow& RefusalDuringPageWork::work() const
{
    return kPageWork[std::get<0>(GetParam())];
}

TEST_P(RefusalDuringPageWork, KeepsThePageInFrontAndItsWorkRunning)
{
    const PageWorkRow& row = work();
    prepareLink();
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* pin = emptyThePin();
    jump(row.front);
    ASSERT_FALSE(program->mainWindow().page(row.front)->isHidden());
    row.prepare(*this);

    bool saved = false;
    bool begun = false;
    bool duringTheHandler = false;
    int topicAfter = -1;
    bool frontShown = false;
    bool systemShown = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || !row.midWork(*this))
            return;
        saved = true;
        duringTheHandler = !begun;
        atSave = emulator.receivedBytes();
        saveRoad().run(*this);
        topicAfter = program->shell.state().currentTopic;
        frontShown = !program->mainWindow().page(row.front)->isHidden();
        systemShown = !program->mainWindow().page(kTopicSystem)->isHidden();
    });
    watch.start(5);
    press(row.button);
    begun = true;
    ASSERT_TRUE(waitUntil([&] { return saved; }, 10000)) << "the work never ran";
    watch.stop();
    if (row.insideTheHandler) {
        EXPECT_TRUE(duringTheHandler) << "the save came after the work";
    }

    // The refusal: its message naming the page, the mark, nothing written.
    EXPECT_EQ(topicAfter, row.front);
    EXPECT_TRUE(frontShown);
    EXPECT_FALSE(systemShown);
    EXPECT_TRUE(isPaintedRed(pin));
    EXPECT_TRUE(refusedNamingSystem());
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(QFile::exists(savedAs()));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0);

    row.goesOn(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(program->shell.state().currentTopic, row.front);
    EXPECT_FALSE(program->mainWindow().page(row.front)->isHidden());
}

std::vector<PageWorkCase> pageWorkCases()
{
    const auto index = [](const char* name) {
        for (int i = 0; i < int(std::size(kPageWork)); ++i)
            if (std::string(kPageWork[i].name) == name)
                return i;
        return -1;
    };
    std::vector<PageWorkCase> cases;
    for (Road link : {Road::Telnet, Road::Serial})
        for (const char* work : {"Countdown", "EraseWait", "DynamicClipLoad"})
            for (int save = 0; save < int(std::size(kSaves)); ++save)
                cases.emplace_back(index(work), save, link);
    // The transfers run over the serial line only; a write's window is
    // disabled from its erase on, so only the close reaches it.
    for (const char* work : {"VoiceRead", "VoiceDelete"})
        for (int save = 0; save < int(std::size(kSaves)); ++save)
            cases.emplace_back(index(work), save, Road::Serial);
    cases.emplace_back(index("VoiceWrite"), kCloseSave, Road::Serial);
    return cases;
}

std::string refusalDuringPageWorkName(const ::testing::TestParamInfo<PageWorkCase>& info)
{
    const auto& [work, save, link] = info.param;
    return std::string(kPageWork[work].name) + kSaves[save].name + roadText(link);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalDuringPageWork, ::testing::ValuesIn(pageWorkCases()),
                         refusalDuringPageWorkName);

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
    jump(kTopicVoice);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(0);
    press("sbVoiceDial");
    ASSERT_TRUE(waitUntil([&] { return received("AT!M0=RECORD"); }));
    ASSERT_TRUE(voice().recording());
    const QByteArray before = emulator.receivedBytes();

    jump(kTopicSystem);
    EXPECT_EQ(program->shell.state().currentTopic, kTopicSystem);
    // The link's reader reads the recording's end before anything else.
    ASSERT_TRUE(waitUntil([&] { return !voice().recording() && !program->link.readingOff(); }, 10000));
    EXPECT_EQ(voiceStatus(), text(683));
    EXPECT_EQ(emulator.receivedBytes().mid(before.size()), "\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(emulator.voice().message(0).value_or("").startsWith("RIFF"));
}

INSTANTIATE_TEST_SUITE_P(Links, OperatorLeavingARecording, ::testing::Values(Road::Telnet, Road::Serial),
                         roadName);

// --- an act during an entry step ----------------------------------------------------------------------

// The entry steps that wait for the gateway's answer to their wake let the
// window take input: a refused save or the operator's own choice of a
// topic made then runs no second switch inside the first. A refusal is
// declined and names the page at fault; a choice is taken once the entry
// has ended. All the while one page is on show, under its own title.
class ActDuringAnEntryStep;

struct EntryStepRow {
    const char* name;
    int topic;
    int title;
    const char* page;
    // What the entry sends, in order.
    QList<QByteArray> commands;
    // The work the entry leaves running on its page; none for most.
    bool (*workRuns)(ActDuringAnEntryStep&);
    // Its poll's PRI query follows the entry's commands.
    bool polls = false;
};

struct ActRow {
    const char* name;
    void (*act)(ActDuringAnEntryStep&);
    // A refused save; otherwise a choice of `topic`, whose page is `page`.
    bool refusedSave;
    int topic;
    const char* page;
    // Also tried over the serial line.
    bool alsoSerial;
};

using EntryStepCase = std::tuple<int, int, Road>;

class ActDuringAnEntryStep : public RefusedSaveTest, public ::testing::WithParamInterface<EntryStepCase>
{
  public:
    const EntryStepRow& entry() const;
    const ActRow& act() const;
    Road link() const { return std::get<2>(GetParam()); }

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
    bool entryWorkRuns() { return entry().workRuns && entry().workRuns(*this); }
};

const EntryStepRow kEntrySteps[] = {
    {"Buffer", 494, 494, "pBuffer", {"at", "AT!Q"}, nullptr},
    {"Diagnostics",
     kTopicDiagnostics,
     kTopicDiagnostics,
     "pDiag",
     {"at"},
     [](ActDuringAnEntryStep& t) { return t.poller().isRunning() && !t.poller().isInterruptionRequested(); },
     true},
    {"ActualCalls",
     kTopicActualCalls,
     235,
     "pActual",
     {"at", "AT&XP"},
     [](ActDuringAnEntryStep& t) { return t.actualCalls().tActual()->isActive(); }},
    {"TestCalls", TestCallsPage::topic, TestCallsPage::topic, "pTest", {"at"}, nullptr},
    {"OnlineCommands", CommandsPage::topic, CommandsPage::topic, "pCommands", {"at"}, nullptr},
};

void treeClick(ActDuringAnEntryStep& t)
{
    TopicTree* tree = t.app().mainWindow().topicTree();
    QTreeWidgetItem* node = t.treeNode(kTopicSystem);
    tree->expandItem(node->parent());
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

void glossaryClick(ActDuringAnEntryStep& t)
{
    MainWindow& main = t.app().mainWindow();
    const QString text = t.treeNode(36)->text(0);
    const QList<QTreeWidgetItem*> found = main.glossary()->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    main.glossary()->setCurrentItem(found[0]);
}

const ActRow kActs[] = {
    {"Save", [](ActDuringAnEntryStep& t) { kSaves[0].run(t); }, true, 0, nullptr, true},
    {"SaveAs", [](ActDuringAnEntryStep& t) { kSaves[1].run(t); }, true, 0, nullptr, false},
    {"CloseSave", [](ActDuringAnEntryStep& t) { kSaves[kCloseSave].run(t); }, true, 0, nullptr, false},
    {"TreeClick", treeClick, false, kTopicSystem, "pSystem", true},
    {"GlossaryClick", glossaryClick, false, 36, "pNet", false},
    {"MenuItem", [](ActDuringAnEntryStep& t) { t.app().mainWindow().action("mStat")->trigger(); }, false, 24,
     "pStatistics", false},
};

const EntryStepRow& ActDuringAnEntryStep::entry() const
{
    return kEntrySteps[std::get<0>(GetParam())];
}

const ActRow& ActDuringAnEntryStep::act() const
{
    return kActs[std::get<1>(GetParam())];
}

TEST_P(ActDuringAnEntryStep, RunsNoSecondSwitchInsideTheFirst)
{
    const EntryStepRow& step = entry();
    const ActRow& a = act();
    connectAsUnnamedOver(link());
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* pin = emptyThePin();
    // Coming from a page later in the order than most of the entries.
    jump(505);
    ASSERT_EQ(shownPages(), "pConnection");
    // The connect's last command has reached the gateway and its answer is in.
    ASSERT_TRUE(waitUntil([&] { return received("AT&M0") && !program->link.readingOff(); }));
    emulator.clearReceived();
    // The wake's answer takes a while: the window waits for it.
    emulator.addFault(emu::FaultKind::Slow, emu::CommandPattern::exact("at"), 400);

    bool acted = false;
    bool duringTheEntry = false;
    std::string shownAtAct;
    std::string titleAtAct;
    QTimer watch;
    QWidget* entryPage = program->mainWindow().page(step.topic);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The entry shows its page before its wake: from then on the window
        // takes input only inside the entry's waits.
        if (acted || entryPage->isHidden())
            return;
        acted = true;
        duringTheEntry = program->mainWindow().navigator().running();
        shownAtAct = shownPages();
        titleAtAct = title();
        a.act(*this);
    });
    watch.start(5);
    jump(step.topic);
    watch.stop();
    ASSERT_TRUE(acted) << "the window took no input while the entry waited";
    ASSERT_TRUE(duringTheEntry) << "the act came after the entry";
    EXPECT_FALSE(program->mainWindow().navigator().running());
    EXPECT_EQ(shownAtAct, step.page);
    EXPECT_EQ(titleAtAct, titleOf(step.title));

    const QList<QByteArray> received = emulator.receivedCommands();
    EXPECT_EQ(received.mid(0, step.commands.size()), step.commands);
    // One wake: the entry ran once, and no other entry talked to the gateway.
    EXPECT_EQ(received.count("at"), 1) << received.join(" | ").toStdString();

    if (a.refusedSave) {
        // Declined: the page at fault is named, the entry's page stays with its work.
        EXPECT_EQ(shownPages(), step.page);
        EXPECT_EQ(title(), titleOf(step.title));
        EXPECT_EQ(program->shell.state().currentTopic, step.title);
        EXPECT_TRUE(refusedNamingSystem());
        EXPECT_TRUE(isPaintedRed(pin));
        EXPECT_FALSE(QFile::exists(currentFile()));
        EXPECT_FALSE(QFile::exists(savedAs()));
        EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0);
        if (step.workRuns) {
            EXPECT_TRUE(entryWorkRuns());
        }
        if (step.polls) {
            EXPECT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("AT&SPR"); }));
        }
        return;
    }
    // Taken after the entry: the chosen page alone, the entry's work ended.
    EXPECT_EQ(shownPages(), a.page);
    EXPECT_EQ(title(), titleOf(a.topic));
    EXPECT_EQ(program->shell.state().currentTopic, a.topic);
    EXPECT_EQ(program->mainWindow().topicTree()->selectedNode(), treeNode(a.topic));
    EXPECT_TRUE(waitUntil([&] { return !entryWorkRuns() && !poller().isRunning(); }));
    // Nothing but the entry's own commands, and the poll's PRI query
    // if the poll began before it was left.
    sleepProcessing(400);
    const QList<QByteArray> after = emulator.receivedCommands();
    if (step.polls) {
        for (const QByteArray& command : after.mid(step.commands.size()))
            EXPECT_EQ(command.toStdString(), "AT&SPR");
    } else {
        EXPECT_EQ(after, step.commands);
    }
}

std::vector<EntryStepCase> entryStepCases()
{
    std::vector<EntryStepCase> cases;
    for (int step = 0; step < int(std::size(kEntrySteps)); ++step) {
        for (int act = 0; act < int(std::size(kActs)); ++act)
            cases.emplace_back(step, act, Road::Telnet);
        for (int act = 0; act < int(std::size(kActs)); ++act)
            if (kActs[act].alsoSerial)
                cases.emplace_back(step, act, Road::Serial);
    }
    return cases;
}

std::string actDuringAnEntryStepName(const ::testing::TestParamInfo<EntryStepCase>& info)
{
    const auto& [step, act, link] = info.param;
    return std::string(kEntrySteps[step].name) + kActs[act].name + roadText(link);
}

INSTANTIATE_TEST_SUITE_P(Topics, ActDuringAnEntryStep, ::testing::ValuesIn(entryStepCases()),
                         actDuringAnEntryStepName);

// --- work that goes on behind another page -------------------------------------------------------------

// Work that goes on behind another page (the recording's erase handed to
// the link's reader, the dynamic CLIP load without a busy box) is not the
// page in front's: a refusal made there shows the page at fault, touches
// nothing, and the hidden work runs to its end.
class RefusalBesideWorkBehindAnotherPage;

struct HiddenWorkRow {
    const char* name;
    // Sets the work up and shows its page; `button` then begins it.
    void (*prepare)(RefusalBesideWorkBehindAnotherPage&);
    const char* button;
    // When the operator goes on to another page and saves.
    bool (*midWork)(RefusalBesideWorkBehindAnotherPage&);
    // The work runs on behind that page.
    bool (*runsBehind)(RefusalBesideWorkBehindAnotherPage&);
    // The hidden work runs to its own end.
    void (*runsToItsEnd)(RefusalBesideWorkBehindAnotherPage&);
};

using HiddenWorkCase = std::tuple<int, int, Road>;

class RefusalBesideWorkBehindAnotherPage : public RefusedSaveTest,
                                           public ::testing::WithParamInterface<HiddenWorkCase>
{
  public:
    const HiddenWorkRow& work() const;
    const SaveRow& saveRoad() const { return kSaves[std::get<1>(GetParam())]; }
    Road link() const { return std::get<2>(GetParam()); }
};

const HiddenWorkRow kHiddenWork[] = {
    {"EraseWait",
     [](RefusalBesideWorkBehindAnotherPage& t) {
         t.gateway().voice().setEraseTime(2000);
         t.jump(kTopicVoice);
         t.named<QComboBox>("cbVoiceRecord")->setCurrentIndex(0);
     },
     "sbVoiceDial", [](RefusalBesideWorkBehindAnotherPage& t) { return t.received("AT!M0=ERASE"); },
     [](RefusalBesideWorkBehindAnotherPage& t) { return t.voice().working(); },
     [](RefusalBesideWorkBehindAnotherPage& t) {
         ASSERT_TRUE(waitUntil([&] { return !t.voice().working(); }, 10000));
     }},
    {"DynamicClipLoad",
     [](RefusalBesideWorkBehindAnotherPage& t) {
         t.gateway().state().liveState().setDynamicClipLines(t.clipLines);
         t.gateway().state().liveState().setDynamicClipLinesPerPage(int(t.clipLines.size()) + 1);
         t.paceTheFlow(t.link());
         t.jump(kTopicDynamicClip);
     },
     "sbDynamicClipLoad", [](RefusalBesideWorkBehindAnotherPage& t) { return t.clipFlowedFor(500); },
     [](RefusalBesideWorkBehindAnotherPage& t) {
         return t.app().mainWindow().page(kTopicDynamicClip)->isHidden();
     },
     [](RefusalBesideWorkBehindAnotherPage& t) {
         ListingMemo* clip = t.named<ListingMemo>("mDynamicClip");
         ASSERT_TRUE(waitUntil([&] { return clip->whole(); }, 20000));
         EXPECT_EQ(clip->lines().value(clip->lines().size() - 1), t.clipLines.last());
     }},
};

const HiddenWorkRow& RefusalBesideWorkBehindAnotherPage::work() const
{
    return kHiddenWork[std::get<0>(GetParam())];
}

TEST_P(RefusalBesideWorkBehindAnotherPage, ShowsThePageAtFault)
{
    const HiddenWorkRow& row = work();
    connectAsUnnamedOver(link());
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* pin = emptyThePin();
    row.prepare(*this);

    bool saved = false;
    bool workRanBehind = false;
    QByteArray beforeSave;
    QByteArray afterSave;
    std::string shownAfter;
    int topicAfter = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (saved || !row.midWork(*this))
            return;
        saved = true;
        // The operator goes on to an idle page; the work goes on behind it.
        jump(kTopicLog);
        workRanBehind = row.runsBehind(*this);
        beforeSave = emulator.receivedBytes();
        saveRoad().run(*this);
        afterSave = emulator.receivedBytes();
        topicAfter = program->shell.state().currentTopic;
        shownAfter = rz::testing::shownPages(program->mainWindow()).join(", ").toStdString();
    });
    watch.start(5);
    press(row.button);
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

    row.runsToItsEnd(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_EQ(program->shell.state().currentTopic, kTopicSystem);
}

std::string refusalBesideWorkBehindAnotherPageName(const ::testing::TestParamInfo<HiddenWorkCase>& info)
{
    const auto& [work, save, link] = info.param;
    return std::string(kHiddenWork[work].name) + kSaves[save].name + roadText(link);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusalBesideWorkBehindAnotherPage,
                         ::testing::Combine(::testing::Range(0, int(std::size(kHiddenWork))), kEverySave,
                                            ::testing::Values(Road::Telnet, Road::Serial)),
                         refusalBesideWorkBehindAnotherPageName);

// A page in front whose work has ended holds nothing back: the page at
// fault is shown, with the refusal as it always was.
TEST_F(RefusedSaveTest, APageInFrontWithNothingRunningGivesWayToThePageAtFault)
{
    connectAsUnnamedOver(Road::Telnet);
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit* pin = child<QLineEdit>("edSystemPin");
    pin->setText(QString());
    tracingStart(*this);
    ASSERT_FALSE(HasFatalFailure());
    press("sbTracStart");
    ASSERT_FALSE(program->monitor.tracing->running());

    kSaves[0].run(*this);
    EXPECT_EQ(prompts->lastText().toStdString(), text(204).toStdString());
    EXPECT_EQ(program->shell.state().currentTopic, kTopicSystem);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_TRUE(isPaintedRed(pin));
}

} // namespace
