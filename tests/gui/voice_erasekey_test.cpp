// A Record's page left for the Terminal during the erase, or during the
// recording's countdown, and keys typed there while the link's reader waits
// for the erase's answer or for the recording's end after its Stop. The
// first key goes out at once and ends the read-off, so the Terminal shows
// what the gateway sends, the act's answer included; the voice page still
// learns how the act ended: "deleted" when the gateway confirmed the erase,
// "cannot be deleted" only when it did not, "recorded" when it confirmed
// the recording. The act's own result line is the first after the echoes of
// the typed lines, whatever a typed command's answer says. On every link,
// with no message box.

#include "emulator/voicestore.h"
#include "linkroads_fixture.h"
#include "monitor/terminalpage.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"
#include "shell/topics.h"
#include "support/distinctbytes.h"
#include "texts/labels.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace rz;

namespace
{

constexpr int kEraseMs = 3000;
// The recording's OK comes this long after its Stop: the keys go before it.
constexpr int kStopAnswerMs = 3000;
constexpr int kDeleted = 802;
constexpr int kNotDeleted = 803;
constexpr int kNoRecordingMade = 1111;
// "Voice message recorded successfully ... "
constexpr int kRecorded = 683;
// Far below the erase, with room for a loaded machine.
constexpr qint64 kKeyOutWithinMs = 1000;

// What the link's reader waits for when the keys are typed.
enum class Act { Erase, Recording };

struct KeyCase {
    const char* name;
    Act act;
    // The flash fails: the erase ends with "ERROR" and the slot is kept.
    bool eraseFails;
    // The gateway runs a line typed during the erase only after the erase's
    // answer, as it answers its commands in the order it took them;
    // otherwise at once, its answer first. A recording holds what comes
    // until its end.
    bool inOrder;
    // What the operator types in the Terminal meanwhile.
    const char* keys;
};

const KeyCase kKeys[] = {
    {"AKeyEraseConfirmed", Act::Erase, false, false, "A"},
    {"AKeyEraseFailed", Act::Erase, true, false, "A"},
    // The erase's answer comes first; the command's after it says nothing of it.
    {"ACommandEraseConfirmed", Act::Erase, false, true, "ATI3\r"},
    {"ACommandEraseFailed", Act::Erase, true, true, "ATI3\r"},
    {"AnUnknownCommandEraseConfirmed", Act::Erase, false, true, "AT?\r"},
    // The recording's OK comes first, then the console takes what was typed.
    {"AKeyRecordingConfirmed", Act::Recording, false, true, "A"},
    {"AnUnknownCommandRecordingConfirmed", Act::Recording, false, true, "AT?\r"},
};

using KeyOnRoad = std::tuple<int, LinkRoad>;

class EraseKeyTest : public LinkRoadFixture, public ::testing::WithParamInterface<KeyOnRoad>
{
  protected:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const KeyCase& keyCase() const { return kKeys[std::get<0>(GetParam())]; }
    TerminalPage& terminal() { return *program->monitor.terminal; }
    QString status() { return child<QLabel>("lbVoiceStatus")->text(); }
    // The lines the Terminal shows, without their CR.
    QList<QByteArray> shownLines()
    {
        QList<QByteArray> lines;
        for (QByteArray line : terminal().text().split('\n'))
            lines << line.replace('\r', "");
        return lines;
    }
    QString erasedWithoutRecording(int label, const QString& item)
    {
        const Labels& labels = program->shell.state().labels;
        return toUi(fillPattern(labels[label], fromUi(item))) + " " + toUi(labels[kNoRecordingMade]);
    }
};

std::string keyOnRoadName(const ::testing::TestParamInfo<KeyOnRoad>& info)
{
    return std::string(kKeys[std::get<0>(info.param)].name) + "_" + linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(EraseKeyTest, TheVoicePageSaysHowTheGatewayEndedTheAct)
{
    const int voiceTopic = VoicePage::description.topic;
    const bool erase = keyCase().act == Act::Erase;
    const QByteArray keys = keyCase().keys;
    const QByteArray stop = "\r\n\r\n";
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    emulator.voice().setEraseTime(erase ? kEraseMs : 0);
    emulator.voice().setEraseFails(keyCase().eraseFails);
    emulator.voice().setEraseHoldsCommands(keyCase().inOrder);
    emulator.voice().setRecordTime(60000);
    emulator.voice().setStopAnswerTime(kStopAnswerMs);
    emulator.voice().setMessage(3, distinctBytes(256, 31));
    jump(voiceTopic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    const QString item = child<QComboBox>("cbVoiceRecord")->currentText();
    const qsizetype messages = prompts->prompts().size();

    // Record waits for the erase and lets the operator's clicks and keys
    // through: once the gateway has the erase (or, for a recording, once it
    // records), the Terminal is chosen, and once the link's reader waits for
    // the act's answer (after its Stop, for a recording), the keys are typed.
    enum class Step { Acting, Left, Typed } step = Step::Acting;
    qint64 typedAt = 0;
    bool recordingOverBeforeKeys = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (step == Step::Acting && (erase ? emulator.receivedCommands().contains("AT!M3=ERASE")
                                           : child<QPushButton>("sbVoiceStop")->isEnabled() &&
                                                 emulator.receivedCommands().contains("AT!M3=RECORD"))) {
            step = Step::Left;
            emulator.clearReceived();
            jump(topicTerminal);
        } else if (step == Step::Left && program->link.readingOff() && !terminal().isHidden() &&
                   (erase || emulator.receivedBytes().contains(stop))) {
            step = Step::Typed;
            recordingOverBeforeKeys = emulator.voice().lastRecordingEnd().has_value();
            emulator.clearReceived();
            typedAt = QDeadlineTimer::current().deadline();
            for (const char c : keys) {
                if (c == '\r')
                    QTest::keyClick(&terminal(), Qt::Key_Return);
                else
                    QTest::keyClick(&terminal(), c);
            }
        }
    });
    look.start(5);
    press("sbVoiceDial");
    // A recording's countdown runs behind the click.
    ASSERT_TRUE(waitUntil([&] { return step == Step::Typed; }, 10000))
        << (erase ? "the keys were never typed during the erase"
                  : "the keys were never typed after the Stop");
    look.stop();
    ASSERT_FALSE(recordingOverBeforeKeys) << "the recording's OK came before the keys";

    // The keys went out at once, and the Terminal shows them and the act's end.
    // (After a recording's OK the end's own Stop may follow them.)
    EXPECT_TRUE(waitUntil([&] { return emulator.receivedBytes().size() >= keys.size(); }, 5000));
    const QByteArray received = emulator.receivedBytes();
    EXPECT_EQ((erase ? received : received.left(keys.size())).toStdString(), keys.toStdString());
    const QList<qint64> times = emulator.receivedByteTimes();
    ASSERT_FALSE(times.isEmpty());
    EXPECT_LT(times.first() - typedAt, kKeyOutWithinMs);
    const QByteArray end = keyCase().eraseFails ? "ERROR" : "OK";
    EXPECT_TRUE(waitUntil([&] { return shownLines().contains(end); }, kStopAnswerMs + 5000))
        << terminal().text().constData();
    if (keyCase().inOrder) {
        const QList<QByteArray> lines = shownLines();
        const auto result = std::find_if(lines.cbegin(), lines.cend(), [](const QByteArray& line) {
            return line == "OK" || line == "ERROR" || line == "BUSY";
        });
        EXPECT_EQ(result == lines.cend() ? std::string() : result->toStdString(), end.toStdString())
            << "the act's result line is not the first: " << terminal().text().constData();
    }
    if (erase) {
        // What of the erase's echo the reader had not read yet when the key
        // took the line comes first (a modem may bring the echo in several reads).
        QByteArray shown = terminal().text();
        const QByteArray firstLine = shown.left(shown.indexOf('\n')).replace('\r', "");
        if (!firstLine.isEmpty() && QByteArray("AT!M3=ERASE").endsWith(firstLine))
            shown.remove(0, shown.indexOf('\n') + 1);
        EXPECT_TRUE(shown.startsWith(keys.left(4))) << terminal().text().constData();
    }
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();

    jump(voiceTopic);
    const QString said = erase ? erasedWithoutRecording(keyCase().eraseFails ? kNotDeleted : kDeleted, item)
                               : QString::fromStdString(label(kRecorded));
    // The page hears of the answer's end a little after the Terminal shows it.
    waitUntil([&] { return status() == said; }, 5000);
    EXPECT_EQ(status().toStdString(), said.toStdString());
    if (erase) {
        EXPECT_EQ(bool(emulator.voice().message(3)), keyCase().eraseFails);
        EXPECT_FALSE(emulator.receivedCommands().contains("AT!M3=RECORD"));
    } else {
        EXPECT_TRUE(emulator.voice().message(3).value_or("").startsWith("RIFF")) << "nothing was recorded";
    }
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Roads, EraseKeyTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kKeys))), everyLinkRoad),
                         keyOnRoadName);
