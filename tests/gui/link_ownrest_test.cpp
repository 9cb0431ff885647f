// A gateway that never goes quiet after the act's own command: the answer is
// cut at its 15 s and the rest belongs to the act itself (a retried command,
// a row of the factory reset, the voice command that follows). The act
// waits for that rest as any command waits for a rest: it ends within about
// 16 s with its own message, on every link at the shipped numbers, nothing
// is sent into the rest, and once the gateway falls quiet the next command
// gets its own answer.

#include "emulator/voicestore.h"
#include "linkroads_fixture.h"
#include "pages/voice/voicepage.h"
#include "shell/topics.h"
#include "support/distinctbytes.h"
#include "windows/msgbox.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTimer>

using namespace rz;

namespace
{

// The answer's 15 s, with room for a loaded machine on either side.
constexpr qint64 kWaitedAtLeastMs = 14500;
constexpr qint64 kEndsWithinMs = 17500;
// Should the program wait on for the rest, the gateway falls quiet then.
constexpr int kFailsafeMs = 60000;

struct OwnRestAct {
    const char* name;
    int topic;          // the act's topic
    const char* button; // a page's button or a tool button; none: entering the topic is the act
    bool tool;
    bool asks;           // a question the operator answers Yes
    const char* endless; // the act's own command whose answer never ends
    int message;         // the act's own message
    int notMessage;      // what it must not say; 0: nothing in particular
};

const OwnRestAct kActs[] = {
    // A listing sent with its retries.
    {"PortModesLoad", 814, "sbPortModesLoad", false, false, "AT&V", 218, 61},
    // A retried command in the middle of a page's Save.
    {"SystemSave", 30, "sbSystemSave", false, false, "AT%X24=", 219, 66},
    {"WholeConfigurationSave", 30, "tbSaveGate", true, false, "AT%X24=", 219, 66},
    // The first of the factory reset's 160 row deletions.
    {"FactoryReset", topicFactoryReset, nullptr, false, true, "AT%R0=", 56, 59},
    // The probe before the listing, and the listing after it.
    {"LogLoad", 22, "sbLogLoad", false, false, "AT", 56, 61},
    // The wake-up before the buffer state's question.
    {"BufferState", 494, nullptr, false, false, "at", 56, 0},
};

class OwnRestTest : public LinkRoadFixture
{
  protected:
    // The gateway answers `command` by sending a trace line every 20 ms for
    // good: even a busy machine that holds the emulated gateway back for a
    // while leaves no quiet line that would end an answer.
    void floodAfter(const QByteArray& command, const QByteArray& text = {})
    {
        emu::FaultRule flood;
        flood.kind = emu::FaultKind::Endless;
        flood.pattern = command.endsWith('=') ? emu::CommandPattern::prefix(command)
                                              : emu::CommandPattern::exact(command);
        flood.pauseMs = 20;
        flood.text = text.isEmpty() ? "TRACE 12:00:00.250 GSM 3 <- CC SETUP\r\n" : text;
        emulator.addFault(flood);
        endless_ = command;
    }
    bool isEndless(const QByteArray& line) const
    {
        return endless_.endsWith('=') ? line.startsWith(endless_) : line == endless_;
    }
    bool endlessSent()
    {
        for (const QByteArray& line : emulator.receivedCommands())
            if (isEndless(line))
                return true;
        return false;
    }
    // Runs `act`; returns the milliseconds from the endless command's arrival
    // at the gateway to the act's end (-1: it never arrived).
    qint64 fromCommandToEnd(const std::function<void()>& act)
    {
        QElapsedTimer sinceCommand;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sinceCommand.isValid() && endlessSent())
                sinceCommand.start();
        });
        watch.start(10);
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [this] { emulator.clearFaults(); });
        failsafe.start(kFailsafeMs);
        act();
        return sinceCommand.isValid() ? sinceCommand.elapsed() : -1;
    }
    // Nothing the gateway received after the endless command but line ends.
    void expectNothingSentIntoTheRest()
    {
        const QList<QByteArray> lines = emulator.receivedCommands();
        qsizetype at = 0;
        while (at < lines.size() && !isEndless(lines[at]))
            ++at;
        for (qsizetype i = at + 1; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].isEmpty()) << lines[i].constData();
    }
    QString text(int n) { return QString::fromStdString(label(n)); }
    QStringList messagesSince(qsizetype from)
    {
        QStringList texts;
        for (qsizetype i = from; i < prompts->prompts().size(); ++i)
            if (prompts->prompts().at(i).kind == PromptScript::Prompt::Message)
                texts << prompts->prompts().at(i).text;
        return texts;
    }
    void expectOwnMessage(qsizetype from, int message, int notMessage)
    {
        const QStringList said = messagesSince(from);
        if (message == 0) {
            EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
            return;
        }
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.last().startsWith(text(message))) << said.last().toStdString();
        for (const QString& one : said)
            EXPECT_FALSE(notMessage > 0 && one.startsWith(text(notMessage))) << one.toStdString();
    }
    // Once the gateway falls quiet, the next command gets its own answer.
    void expectOwnAnswerOnceQuiet(const QByteArray& own)
    {
        emulator.clearFaults();
        EXPECT_EQ(ati3(), own);
    }

    QByteArray endless_;
};

using ActOnRoad = std::tuple<int, LinkRoad>;

class OwnRestActTest : public OwnRestTest, public ::testing::WithParamInterface<ActOnRoad>
{
  protected:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const OwnRestAct& act() const { return kActs[std::get<0>(GetParam())]; }
};

std::string actOnRoadName(const ::testing::TestParamInfo<ActOnRoad>& info)
{
    return std::string(kActs[std::get<0>(info.param)].name) + "_" + linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(OwnRestActTest, EndsWithinTheAnswersWaitWithItsOwnMessage)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    jump(act().button ? act().topic : 30);
    emulator.clearReceived();
    floodAfter(act().endless);
    const qsizetype messages = prompts->prompts().size();
    if (act().asks)
        prompts->queueButton(id::Yes);
    qint64 tookMs = -1;
    const bool said = saidStillSending([&] {
        tookMs = fromCommandToEnd([&] {
            if (!act().button)
                jump(act().topic);
            else if (act().tool)
                program->mainWindow().toolButton(act().button)->click();
            else
                press(act().button);
        });
    });
    ASSERT_GE(tookMs, 0) << "the act never sent " << act().endless;
    EXPECT_GT(tookMs, kWaitedAtLeastMs);
    EXPECT_LT(tookMs, kEndsWithinMs);
    expectOwnMessage(messages, act().message, act().notMessage);
    EXPECT_TRUE(said) << "the status bar did not say why";
    EXPECT_TRUE(windowFree());
    expectNothingSentIntoTheRest();
    expectOwnAnswerOnceQuiet(own);
}

INSTANTIATE_TEST_SUITE_P(Roads, OwnRestActTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kActs))), everyLinkRoad),
                         actOnRoadName);

namespace
{

// Acts of the serial line alone.
class OwnRestSerialTest : public OwnRestTest, public ::testing::WithParamInterface<int>
{
  public:
    LinkRoad road() const override { return LinkRoad::Serial; }

    // A voice Read of slot 3, which disconnects and takes the port itself:
    // it lets the port go.
    void voiceRead()
    {
        VoicePage& page = *program->voicePage;
        page.transferOptions.byteTimeoutMs = 20;
        page.transferOptions.startPauseMs = 300;
        page.transferOptions.clockSeconds = [] { return QDateTime::currentMSecsSinceEpoch() / 100; };
        emulator.voice().setMessage(3, distinctBytes(6 * 128, 3));
        const QString file = programFolder + "message.wav";
        QFile::remove(file);
        child<QComboBox>("cbVoiceType")->setCurrentIndex(3);
        child<QRadioButton>("rbVoiceRead")->setChecked(true);
        child<QLineEdit>("edVoiceFile")->setText(file);
        press("sbVoiceReadWrite");
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(program->link.record().handle) << "the act kept the port";
        EXPECT_FALSE(program->link.inExchange());
    }
    // The Connect again after a Disconnect. The gateway answers no
    // identification, as a silent one: it is connected, unidentified.
    void reconnect()
    {
        program->mainWindow().toolButton("tbDisconnect")->click();
        ASSERT_FALSE(program->link.record().connected);
        connectOverSerial();
        EXPECT_TRUE(program->link.record().connected);
        EXPECT_EQ(program->mainWindow().statusPanel(1).toStdString(), "");
    }
};

struct SerialAct {
    const char* name;
    void (OwnRestSerialTest::*act)();
    int topic; // shown first, when any
    const char* endless;
    QByteArray flood; // what the gateway sends for good; empty: a trace line
    int message;      // 0: none
    int notMessage;   // 0: nothing in particular
};

const SerialAct kSerialActs[] = {
    // The 15 s are counted from the command: the Read's own pause of 2 s
    // before it reads lies within them.
    {"VoiceRead", &OwnRestSerialTest::voiceRead, 0, "AT!M3=view", {}, 56, 70},
    // The identification's first command.
    {"ReconnectIdentification", &OwnRestSerialTest::reconnect, 30, "AT", {}, 0, 0},
    // The port search's question: the gateway is found by the kind its
    // trace names, and its text still comes at the login.
    {"ReconnectLogin", &OwnRestSerialTest::reconnect, 30, "ATI3", "ZQ trace: GSM 3 <- CC SETUP\r\n", 0, 0},
};

std::string serialActName(const ::testing::TestParamInfo<int>& info)
{
    return kSerialActs[info.param].name;
}

} // namespace

TEST_P(OwnRestSerialTest, EndsWithinTheAnswersWait)
{
    const SerialAct& act = kSerialActs[GetParam()];
    connectByRoad();
    const QByteArray own = ati3();
    if (act.topic > 0)
        jump(act.topic);
    emulator.clearReceived();
    floodAfter(act.endless, act.flood);
    const qsizetype messages = prompts->prompts().size();
    const qint64 tookMs = fromCommandToEnd([&] { (this->*act.act)(); });
    ASSERT_GE(tookMs, 0) << "the act never sent " << act.endless;
    EXPECT_GT(tookMs, kWaitedAtLeastMs);
    EXPECT_LT(tookMs, kEndsWithinMs);
    expectOwnMessage(messages, act.message, act.notMessage);
    EXPECT_TRUE(windowFree());
    expectNothingSentIntoTheRest();
    emulator.clearFaults();
    if (!program->link.record().connected)
        connectByRoad();
    EXPECT_EQ(ati3(), own);
}

INSTANTIATE_TEST_SUITE_P(Roads, OwnRestSerialTest, ::testing::Range(0, int(std::size(kSerialActs))),
                         serialActName);
