// Every act of the window that writes to the gateway, against a gateway
// that never goes quiet after the act's own first command, on every link at
// the shipped numbers: the act ends within about one answer's wait with its
// own message, or at once at its Cancel or Stop; nothing is sent into the
// text that keeps coming; once the gateway is quiet again the next command
// gets its own answer; and nothing says "saved" or "successfully" for what
// did not happen.

#include "emulator/voicestore.h"
#include "link/gatewaylistfile.h"
#include "link/ui/gatewaylistdialog.h"
#include "linkroads_fixture.h"
#include "pages/routing/extpage.h"
#include "pages/routing/extrows.h"
#include "platform/textcodec.h"
#include "shell/topics.h"
#include "support/distinctbytes.h"
#include "widgets/spinedit.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"
#include "windows/resetwait.h"
#include "windows/transferprogress.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace rz;

namespace
{

// One answer's 15 s wait and the second it takes to end, with room for a
// loaded machine.
constexpr qint64 kEndsWithinMs = 17500;
// From a Cancel, a Stop, a topic switch, a Disconnect or the close to its end.
constexpr qint64 kAtOnceMs = 2500;
// A gateway reset's own wait for the boot: the boot message's 30 s, or
// 5 s, the 30 s boot wait and the connect (a call through the ISDN
// adapter takes longest).
constexpr qint64 kGatewayResetWithinMs = 50000;
// Text the gateway sent before it fell quiet has arrived by then.
constexpr int kArrivesWithinMs = 1500;
// When the operator reaches for a Cancel or a Stop.
constexpr int kOperatorWaitsMs = 2000;
// Should an act wait on for the gateway, it falls quiet then, so that the
// case ends within its own time.
constexpr int kFailsafeMs = 45000;

// What a gateway that never goes quiet sends instead of an answer.
const QByteArray kEndlessLine = "05.06.26 12:00:00 out 16 a line that never ends\r\n";

class EveryActTest;

// How the act ends.
enum class Ending {
    Itself, // by itself, within one answer's wait
    Cancel, // at the Cancel of its busy box
    Stop,   // the act runs on as it should; its Stop (or leaving its page) ends it at once
};

struct EveryAct {
    const char* name;
    void (*prepare)(EveryActTest&); // the page shown and filled before the gateway turns endless
    void (*act)(EveryActTest&);
    Ending ending;
    int says;                               // the label its own message starts with; 0: none
    int (*saysOn)(LinkRoad, int) = nullptr; // another message on some links
    void (*stop)(EveryActTest&) = nullptr;  // the Stop of an act that runs on
    void (*beforeConnect)(EveryActTest&) = nullptr;
    void (*after)(EveryActTest&) = nullptr; // a further act of the operator while the text still comes
    // Its own wait where the act has one beyond an answer's (a reset's boot wait).
    qint64 withinMs = 0;
    // A link on which the act closes the link and connects anew: what it
    // sends from the new login on goes to a gateway it takes to be restarted.
    bool (*reconnectsOn)(LinkRoad) = nullptr;
    // What the act may say it did on a link where it cannot tell.
    int (*mayClaimOn)(LinkRoad) = nullptr;
    // A link that cannot carry the act: it says so before it sends anything.
    bool (*refusesOn)(LinkRoad) = nullptr;
    // The key the act answers each whole line with while the text comes,
    // as its listing asks (Load & delete acknowledges each record with "#").
    char answersEachLine = 0;
};

struct EveryActCase {
    LinkRoad road;
    const EveryAct* act;
};

// Labels that say an act was done.
const int kSuccessLabels[] = {57, 59, 61, 66, 70, 72, 860};

class EveryActTest : public LinkRoadFixture, public ::testing::WithParamInterface<EveryActCase>
{
  public:
    LinkRoad road() const override { return GetParam().road; }

    void show(int topic) { jump(topic); }
    void click(const char* name) { press(name); }
    void tool(const char* name) { program->mainWindow().toolButton(name)->click(); }
    void edit(const char* name, const QString& text) { child<QLineEdit>(name)->setText(text); }
    QString file(const char* name) const { return programFolder + QString::fromLatin1(name); }
    bool connected() { return program->link.record().connected; }
    MainWindow& main() { return program->mainWindow(); }
    void queueButton(int button) { prompts->queueButton(button); }
    emu::GatewayEmulator& gateway() { return emulator; }
    QString text(int n) { return QString::fromStdString(label(n)); }
    template <typename T> T* named(const char* name) { return child<T>(name); }
    ExtPage& extensions() { return *program->routingPages.extensions; }

    // The page shown with its Defaults, where it has them, so that its Save
    // has values to send.
    void showWithDefaults(int topic, const char* prefix)
    {
        show(topic);
        const QByteArray name = QByteArray("sb") + prefix + "Default";
        if (auto* button = child<QAbstractButton>(name.constData()))
            button->click();
    }

    // "Brno" selected from the gateway list by a Connect that found nobody:
    // a connect as "unnamed" afterwards comes back to Brno at its Disconnect
    // and asks first about the changes its pages hold.
    void selectBrno()
    {
        const QString brnoFile = QDir(program->gateways.documentsFolder()).filePath("Brno/Brno.ini");
        ASSERT_EQ(GatewayListFile(program->gateways.gatewayListPath(), program->secrets)
                      .writeEntry({"Brno", "127.0.0.1", "1", "2222", "admin", "s3cret",
                                   QFile::encodeName(brnoFile), ""}),
                  GatewayListFile::WriteResult::Written);
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        tool("tbList");
        GatewayListDialog& list = program->linkDialogs.gatewayListDialog;
        list.findChild<QListWidget*>("lbGateways")->setCurrentRow(0);
        list.findChild<QPushButton*>("sbConnect")->click();
        ASSERT_FALSE(connected());
        ASSERT_EQ(program->gateways.currentGateway().name, "Brno");
    }

    // The save to file that the close's or the Disconnect's question
    // offered was asked for and came to pass.
    void expectQuestionSaved()
    {
        bool asked = false;
        for (qsizetype i = messagesBefore; i < prompts->prompts().size(); ++i) {
            const QString& said = prompts->prompts().at(i).text;
            asked = asked || said == text(456);
            EXPECT_NE(said, text(60)) << "the question's save failed";
        }
        EXPECT_TRUE(asked) << "the question was not asked";
    }
    // A further act of the operator while the text still comes: at once.
    void atOnce(const char* what, const std::function<void()>& work)
    {
        QElapsedTimer took;
        took.start();
        work();
        EXPECT_LT(took.elapsed(), kAtOnceMs) << what;
    }

    qsizetype messagesBefore = 0;

  protected:
    // The messages shown since the act began.
    QStringList saidSince(qsizetype from)
    {
        QStringList texts;
        for (qsizetype i = from; i < prompts->prompts().size(); ++i)
            if (prompts->prompts().at(i).kind == PromptScript::Prompt::Message)
                texts << prompts->prompts().at(i).text;
        return texts;
    }
    // The window takes input again: no busy, progress, reset or transfer window holds it.
    bool windowFreed()
    {
        const SharedWindows& w = program->shell.windows();
        return program->mainWindow().isEnabled() && !program->shell.state().busyShown &&
               !w.loadProgress->isVisible() && !w.resetWait->isVisible() && !w.transferProgress->isVisible();
    }
    // The gateway turns endless at the next command it gets, the act's first.
    void turnEndlessAtTheNextCommand()
    {
        emu::FaultRule rule;
        rule.kind = emu::FaultKind::Endless;
        rule.times = 1;
        rule.pauseMs = 100;
        rule.text = kEndlessLine;
        emulator.clearReceived();
        emulator.addFault(rule);
    }
    // Runs `work`; should it wait on for the gateway, the gateway falls
    // quiet after a while, so that the case ends. The milliseconds it took.
    qint64 timed(const std::function<void()>& work, qint64 withinMs)
    {
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [this] {
            failsafeFired = true;
            emulator.clearFaults();
        });
        failsafe.start(int(qMax<qint64>(kFailsafeMs, withinMs + 15000)));
        QElapsedTimer took;
        took.start();
        work();
        return took.elapsed();
    }
    // Runs the act and clicks its busy box's Cancel once the operator
    // reaches for it; the milliseconds from the Cancel to the act's end
    // (-1: no Cancel was offered before the act ended).
    qint64 actAndCancel(const EveryAct& act)
    {
        QElapsedTimer running;
        running.start();
        QElapsedTimer sinceCancel;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QPushButton* cancel = cancelButton();
            if (!sinceCancel.isValid() && running.elapsed() >= kOperatorWaitsMs && cancel->isVisible() &&
                cancel->isEnabled()) {
                sinceCancel.start();
                cancel->click();
            }
        });
        watch.start(5);
        act.act(*this);
        watch.stop();
        return sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    }
    // What the gateway was sent after the command that turned it endless,
    // other than line ends (a listing's end handshake, a Stop) and the
    // act's answers to the lines, `answer` (which the gateway, taking no
    // command meanwhile, gathers on one line).
    QList<QByteArray> sentIntoTheRest(bool reconnects, char answer)
    {
        QList<QByteArray> lines = emulator.receivedCommands();
        // A new login: the gateway it goes to was taken to be restarted.
        if (reconnects && lines.contains("admin"))
            lines = lines.mid(0, lines.indexOf("admin"));
        const auto first =
            std::find_if(lines.begin(), lines.end(), [](const QByteArray& l) { return !l.isEmpty(); });
        QList<QByteArray> into;
        if (first == lines.end())
            return into;
        for (auto it = std::next(first); it != lines.end(); ++it)
            if (!it->isEmpty() && (answer == 0 || *it != QByteArray(it->size(), answer)))
                into << *it;
        return into;
    }

    // The commands the gateway was sent since it turned endless, line ends left out.
    QList<QByteArray> sentAtAll()
    {
        QList<QByteArray> sent;
        for (const QByteArray& line : emulator.receivedCommands())
            if (!line.isEmpty())
                sent << line;
        return sent;
    }

    bool failsafeFired = false;
};

QString voiceFile(EveryActTest& t)
{
    return t.file("message.wav");
}

void chooseVoice(EveryActTest& t, const char* direction)
{
    t.named<QComboBox>("cbVoiceType")->setCurrentIndex(4);
    t.named<QRadioButton>(direction)->setChecked(true);
    t.edit("edVoiceFile", voiceFile(t));
}

bool offSerial(LinkRoad road)
{
    return road != LinkRoad::Serial;
}

bool overTelnet(LinkRoad road)
{
    return road == LinkRoad::Telnet;
}

bool reconnectsAfterReset(LinkRoad road)
{
    return road == LinkRoad::Telnet || road == LinkRoad::Isdn;
}

int voiceOffSerial(LinkRoad road, int says)
{
    return road == LinkRoad::Serial ? says : 680;
}

int loginOverTelnet(LinkRoad road, int says)
{
    return road == LinkRoad::Telnet ? 63 : says;
}

// A configuration page's Load, and its Save of the page's Defaults.
#define PAGE_LOAD(label, topic, prefix)                                                                      \
    EveryAct                                                                                                 \
    {                                                                                                        \
        label " page Load", [](EveryActTest& t) { t.show(topic); },                                          \
            [](EveryActTest& t) { t.click("sb" prefix "Load"); }, Ending::Itself, 218                        \
    }
#define PAGE_SAVE(label, topic, prefix)                                                                      \
    EveryAct                                                                                                 \
    {                                                                                                        \
        label " page Save", [](EveryActTest& t) { t.showWithDefaults(topic, prefix); },                      \
            [](EveryActTest& t) { t.click("sb" prefix "Save"); }, Ending::Itself, 219                        \
    }
#define PAGE(label, topic, prefix) PAGE_LOAD(label, topic, prefix), PAGE_SAVE(label, topic, prefix)

const EveryAct kActs[] = {
    PAGE("System", 30, "System"),
    PAGE("VoIP", 31, "Ethernet"),
    PAGE("ISDN PRI", 584, "Isdn"),
    PAGE("Port modes", 814, "PortModes"),
    PAGE("Basic GSM", 32, "Basic"),
    PAGE("Groups", 33, "Group"),
    PAGE("Outgoing groups", 34, "Out"),
    PAGE("Incoming groups", 35, "In"),
    PAGE("Network list", 36, "Net"),
    PAGE("LCR table", 37, "Lcr"),
    PAGE("Autorouting table", 38, "Auto"),
    {"Mobility extension page Load", [](EveryActTest&) {}, [](EveryActTest& t) { t.click("sbExtLoad"); },
     Ending::Itself, 218},
    {"Mobility extension page Save",
     [](EveryActTest& t) {
         t.extensions().setRows({ExtRow{"Jana", "jana", "pw4711", "+420", true, false, false}});
     },
     [](EveryActTest& t) { t.click("sbExtSave"); }, Ending::Itself, 219},
    {"whole configuration Load", [](EveryActTest&) {}, [](EveryActTest& t) { t.tool("tbLoadGate"); },
     Ending::Itself, 218},
    {"whole configuration Save", [](EveryActTest&) {}, [](EveryActTest& t) { t.tool("tbSaveGate"); },
     Ending::Itself, 219},
    {"the close's question after a page Load", [](EveryActTest& t) { t.show(30); },
     [](EveryActTest& t) { t.click("sbSystemLoad"); }, Ending::Itself, 218, nullptr, nullptr, nullptr,
     [](EveryActTest& t) {
         t.queueButton(id::Yes);
         bool closed = false;
         t.atOnce("the close", [&] { closed = t.main().close(); });
         EXPECT_TRUE(closed);
         t.expectQuestionSaved();
     }},
    {"the Disconnect's question after a page Load", [](EveryActTest& t) { t.show(30); },
     [](EveryActTest& t) { t.click("sbSystemLoad"); }, Ending::Itself, 218, nullptr, nullptr,
     [](EveryActTest& t) { t.selectBrno(); },
     [](EveryActTest& t) {
         t.queueButton(id::Yes);
         t.atOnce("the Disconnect", [&] { t.tool("tbDisconnect"); });
         EXPECT_FALSE(t.connected());
         t.expectQuestionSaved();
     }},
    {"Date and time Save",
     [](EveryActTest& t) {
         t.show(18);
         t.edit("eDate", "05.06.2026");
         t.edit("eTime", "12:00:00");
     },
     [](EveryActTest& t) { t.click("sbDateTimeSave"); }, Ending::Itself, 56},
    {"Login account Save",
     [](EveryActTest& t) {
         t.show(17);
         t.edit("eLoginUser", "oper");
         t.edit("eLoginPass", "pw4711");
         t.edit("eLoginPassVer", "pw4711");
     },
     [](EveryActTest& t) { t.click("sbLoginSave"); }, Ending::Itself, 56, loginOverTelnet, nullptr, nullptr,
     nullptr, 0, nullptr, nullptr, overTelnet},
    {"factory reset", [](EveryActTest&) {},
     [](EveryActTest& t) {
         t.queueButton(id::Yes);
         t.show(topicFactoryReset);
     },
     Ending::Itself, 56},
    // The reset waits for the gateway to boot, as long as a boot takes: on
    // the serial line and a dial-up call for its boot message; over Telnet
    // and ISDN it closes the link, waits and connects anew, and there it
    // cannot tell a gateway that kept sending from one that restarted.
    {"gateway reset", [](EveryActTest&) {},
     [](EveryActTest& t) {
         t.queueButton(id::Yes);
         t.show(topicGatewayReset);
     },
     Ending::Itself, 56, [](LinkRoad road, int says) { return reconnectsAfterReset(road) ? 57 : says; },
     nullptr, nullptr, nullptr, kGatewayResetWithinMs, reconnectsAfterReset,
     [](LinkRoad road) { return reconnectsAfterReset(road) ? 57 : 0; }},
    {"voice Read",
     [](EveryActTest& t) {
         t.show(25);
         chooseVoice(t, "rbVoiceRead");
     },
     [](EveryActTest& t) { t.click("sbVoiceReadWrite"); }, Ending::Itself, 56, voiceOffSerial, nullptr,
     nullptr, nullptr, 0, nullptr, nullptr, offSerial},
    {"voice Write",
     [](EveryActTest& t) {
         t.show(25);
         chooseVoice(t, "rbVoiceWrite");
         QFile wav(voiceFile(t));
         ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
         wav.write(distinctBytes(640, 3));
     },
     [](EveryActTest& t) { t.click("sbVoiceReadWrite"); }, Ending::Itself, 56, voiceOffSerial, nullptr,
     nullptr, nullptr, 0, nullptr, nullptr, offSerial},
    {"voice Delete",
     [](EveryActTest& t) {
         t.show(25);
         t.gateway().voice().setMessage(9, distinctBytes(512, 5));
         t.named<QComboBox>("cbVoiceType")->setCurrentIndex(5);
     },
     [](EveryActTest& t) { t.click("sbVoiceDelete"); }, Ending::Itself, 56, voiceOffSerial, nullptr, nullptr,
     nullptr, 0, nullptr, nullptr, offSerial},
    {"firmware upgrade start",
     [](EveryActTest& t) {
         t.show(19);
         const QString hex = t.file("D7403-U-02.20.07.hex");
         QFile image(hex);
         ASSERT_TRUE(image.open(QIODevice::WriteOnly));
         image.write(":00000001FF\r\n");
         t.edit("edFirmUpdate", hex);
     },
     [](EveryActTest& t) { t.click("sbFirmUpgrade"); }, Ending::Itself, 56},
    {"tracing start",
     [](EveryActTest& t) {
         t.show(20);
         t.edit("edTracFile", t.file("trace.txt"));
     },
     [](EveryActTest& t) { t.click("sbTracStart"); }, Ending::Stop, 0, nullptr,
     [](EveryActTest& t) {
         if (t.named<QPushButton>("sbTracStart")->text() != t.text(152))
             t.click("sbTracStart");
     }},
    {"test call",
     [](EveryActTest& t) {
         t.show(548);
         t.edit("edFile", t.file("calls.txt"));
         t.edit("edNumber1", "123");
     },
     [](EveryActTest& t) { t.click("sbDial"); }, Ending::Stop, 0, nullptr,
     [](EveryActTest& t) { t.click("sbStop"); }},
    {"online commands",
     [](EveryActTest& t) {
         t.show(685);
         t.edit("edCommand", "ATI");
         t.named<SpinEdit>("seModule")->setValue(5);
     },
     [](EveryActTest& t) { t.click("sbCommandsStart"); }, Ending::Stop, 0, nullptr,
     [](EveryActTest& t) {
         if (t.named<QPushButton>("sbCommandsStart")->text() != t.text(152))
             t.click("sbCommandsStart");
     }},
    {"diagnostics", [](EveryActTest&) {}, [](EveryActTest& t) { t.show(26); }, Ending::Stop, 0, nullptr,
     [](EveryActTest& t) { t.show(30); }},
    {"actual calls", [](EveryActTest&) {}, [](EveryActTest& t) { t.show(27); }, Ending::Stop, 0, nullptr,
     [](EveryActTest& t) { t.show(30); }},
    {"buffer state", [](EveryActTest&) {}, [](EveryActTest& t) { t.show(494); }, Ending::Itself, 56},
    {"connection state", [](EveryActTest& t) { t.show(505); },
     [](EveryActTest& t) {
         QListWidget* ports = t.named<QListWidget>("lbPort");
         ports->setCurrentRow(0);
         emit ports->itemClicked(ports->item(0));
     },
     Ending::Itself, 0},
    {"GSM monitor info", [](EveryActTest& t) { t.show(543); }, [](EveryActTest& t) { t.click("sbSend"); },
     Ending::Itself, 0},
    {"LOG Load", [](EveryActTest& t) { t.show(22); }, [](EveryActTest& t) { t.click("sbLogLoad"); },
     Ending::Cancel, 0},
    {"call data Load", [](EveryActTest& t) { t.show(23); }, [](EveryActTest& t) { t.click("sbCallLoad"); },
     Ending::Cancel, 0},
    {.name = "call data Load and delete",
     .prepare = [](EveryActTest& t) { t.show(23); },
     .act = [](EveryActTest& t) { t.click("sbCallLoadDelete"); },
     .ending = Ending::Cancel,
     .says = 0,
     .answersEachLine = '#'},
    {"statistics Load", [](EveryActTest& t) { t.show(24); }, [](EveryActTest& t) { t.click("sbStatLoad"); },
     Ending::Cancel, 0},
    {"statistics Load and delete", [](EveryActTest& t) { t.show(24); },
     [](EveryActTest& t) { t.click("sbStatLoadDelete"); }, Ending::Cancel, 0},
    {"dynamic CLIP Load", [](EveryActTest& t) { t.show(704); },
     [](EveryActTest& t) { t.click("sbDynamicClipLoad"); }, Ending::Itself, 0},
};

#undef PAGE
#undef PAGE_SAVE
#undef PAGE_LOAD

void PrintTo(const EveryActCase& c, std::ostream* os)
{
    *os << linkRoadText(c.road) << " " << c.act->name;
}

std::vector<EveryActCase> everyCase()
{
    std::vector<EveryActCase> cases;
    for (const LinkRoad road : {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn})
        for (const EveryAct& act : kActs)
            cases.push_back({road, &act});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<EveryActCase>& info)
{
    return linkRoadCaseName(info.param.road, info.param.act->name);
}

} // namespace

TEST_P(EveryActTest, EndsWithinItsWaitSendsNothingIntoTheTextAndClaimsNothing)
{
    const EveryAct& act = *GetParam().act;
    if (act.beforeConnect) {
        act.beforeConnect(*this);
        ASSERT_FALSE(HasFatalFailure());
    }
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    act.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    const int says = act.saysOn ? act.saysOn(road(), act.says) : act.says;
    const bool refused = act.refusesOn && act.refusesOn(road());
    const qint64 withinMs = act.withinMs > 0 ? act.withinMs : kEndsWithinMs;
    const int mayClaim = act.mayClaimOn ? act.mayClaimOn(road()) : 0;

    messagesBefore = prompts->prompts().size();
    turnEndlessAtTheNextCommand();
    qint64 cancelledAfterMs = -1;
    const qint64 tookMs = timed(
        [&] {
            if (act.ending == Ending::Cancel)
                cancelledAfterMs = actAndCancel(act);
            else
                act.act(*this);
        },
        withinMs);
    EXPECT_FALSE(failsafeFired) << "the act waited for the gateway to fall quiet";
    EXPECT_LT(tookMs, withinMs);
    if (act.ending == Ending::Cancel) {
        if (cancelledAfterMs >= 0)
            EXPECT_LT(cancelledAfterMs, kAtOnceMs) << "the Cancel waited";
        else
            ADD_FAILURE() << "no Cancel was offered; the act took " << tookMs << " ms";
    }
    if (act.ending == Ending::Stop && act.stop) {
        // The operator sees the act run before reaching for its Stop.
        waitFor([this] { return !sentAtAll().isEmpty(); }, 5000);
        waitFor([] { return false; }, kOperatorWaitsMs);
        const qint64 stoppedMs = timed([&] { act.stop(*this); }, kAtOnceMs);
        EXPECT_LT(stoppedMs, kAtOnceMs) << "the Stop waited";
    }
    EXPECT_TRUE(windowFreed()) << "the window is still held";
    const QStringList said = saidSince(messagesBefore);
    if (says != 0) {
        EXPECT_FALSE(said.isEmpty()) << "the act said nothing";
        if (!said.isEmpty()) {
            EXPECT_TRUE(said.back().startsWith(text(says))) << said.back().toStdString();
        }
    }
    for (const QString& line : said)
        for (const int success : kSuccessLabels)
            if (success != mayClaim) {
                EXPECT_FALSE(line.startsWith(text(success))) << line.toStdString();
            }
    if (act.after)
        act.after(*this);
    const bool reconnects = act.reconnectsOn && act.reconnectsOn(road());
    EXPECT_EQ(sentIntoTheRest(reconnects, act.answersEachLine), QList<QByteArray>{});
    if (refused)
        EXPECT_EQ(sentAtAll(), QList<QByteArray>{}) << "a refused act sent a command";
    else
        EXPECT_FALSE(sentAtAll().isEmpty()) << "the act sent no command";
    const QString voiceMemo = named<QPlainTextEdit>("mVoice")->toPlainText();
    EXPECT_FALSE(voiceMemo.contains(text(802).left(text(802).indexOf("%s")))) << voiceMemo.toStdString();
    if (HasFailure())
        std::cout << "took " << tookMs << " ms; said:\n  " << said.join("\n  ").toStdString() << "\nsent:\n  "
                  << emulator.receivedCommands().join("\n  ").toStdString() << std::endl;

    // Once the gateway is quiet again, and what it had sent has arrived,
    // the next command gets its own answer.
    emulator.clearFaults();
    waitFor([] { return false; }, kArrivesWithinMs);
    if (!connected())
        connectByRoad();
    EXPECT_EQ(ati3(), own);
}

INSTANTIATE_TEST_SUITE_P(Endless, EveryActTest, ::testing::ValuesIn(everyCase()), caseName);
