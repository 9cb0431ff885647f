// A Record's page left for the Terminal during the erase, and keys typed
// there while the link's reader waits for the erase's answer. The first key
// goes out at once and ends the read-off, so the Terminal shows what the
// gateway sends, the erase's answer included; the voice page still learns
// how the erase ended: "deleted" when the gateway confirmed it, "cannot be
// deleted" only when it did not, also when a command the operator typed
// meanwhile was answered first. On every link, with no message box.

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

using namespace rz;

namespace
{

constexpr int kEraseMs = 3000;
constexpr int kDeleted = 802;
constexpr int kNotDeleted = 803;
constexpr int kNoRecordingMade = 1111;
// Far below the erase, with room for a loaded machine.
constexpr qint64 kKeyOutWithinMs = 1000;

struct KeyCase {
    const char* name;
    // The flash fails: the erase ends with "ERROR" and the slot is kept.
    bool eraseFails;
    // What the operator types in the Terminal during the erase.
    const char* keys;
};

const KeyCase kKeys[] = {
    {"AKeyEraseConfirmed", false, "A"},
    {"AKeyEraseFailed", true, "A"},
    // The command's own OK comes first; the erase's answer is the next one.
    {"ACommandEraseConfirmed", false, "ATI3\r"},
    {"ACommandEraseFailed", true, "ATI3\r"},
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

TEST_P(EraseKeyTest, TheVoicePageSaysHowTheGatewayEndedTheErase)
{
    const int voiceTopic = VoicePage::description.topic;
    const QByteArray keys = keyCase().keys;
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    emulator.voice().setEraseTime(kEraseMs);
    emulator.voice().setEraseFails(keyCase().eraseFails);
    emulator.voice().setRecordTime(60000);
    emulator.voice().setMessage(3, distinctBytes(256, 31));
    jump(voiceTopic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    const QString item = child<QComboBox>("cbVoiceRecord")->currentText();
    const qsizetype messages = prompts->prompts().size();

    // Record waits for the erase and lets the operator's clicks and keys
    // through: once the gateway has the erase, the Terminal is chosen, and
    // once the link's reader waits for the erase's answer, the keys are typed.
    enum class Step { Erasing, Left, Typed } step = Step::Erasing;
    qint64 typedAt = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (step == Step::Erasing && emulator.receivedCommands().contains("AT!M3=ERASE")) {
            step = Step::Left;
            jump(topicTerminal);
        } else if (step == Step::Left && program->link.readingOff() && !terminal().isHidden()) {
            step = Step::Typed;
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
    look.stop();
    ASSERT_EQ(step, Step::Typed) << "the keys were never typed during the erase";

    // The keys went out at once, and the Terminal shows them and the erase's end.
    EXPECT_EQ(emulator.receivedBytes().toStdString(), keys.toStdString());
    const QList<qint64> times = emulator.receivedByteTimes();
    ASSERT_FALSE(times.isEmpty());
    EXPECT_LT(times.first() - typedAt, kKeyOutWithinMs);
    const QByteArray end = keyCase().eraseFails ? "ERROR" : "OK";
    EXPECT_TRUE(waitUntil([&] { return shownLines().contains(end); }, 5000)) << terminal().text().constData();
    // What of the erase's echo the reader had not read yet when the key took
    // the line comes first (a modem may bring the echo in pieces).
    QByteArray shown = terminal().text();
    const QByteArray firstLine = shown.left(shown.indexOf('\n')).replace('\r', "");
    if (!firstLine.isEmpty() && QByteArray("AT!M3=ERASE").endsWith(firstLine))
        shown.remove(0, shown.indexOf('\n') + 1);
    EXPECT_TRUE(shown.startsWith(keys.left(4))) << terminal().text().constData();
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();

    jump(voiceTopic);
    const int said = keyCase().eraseFails ? kNotDeleted : kDeleted;
    EXPECT_EQ(status().toStdString(), erasedWithoutRecording(said, item).toStdString());
    EXPECT_EQ(bool(emulator.voice().message(3)), keyCase().eraseFails);
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
    EXPECT_FALSE(emulator.receivedCommands().contains("AT!M3=RECORD"));
}

INSTANTIATE_TEST_SUITE_P(Roads, EraseKeyTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kKeys))), everyLinkRoad),
                         keyOnRoadName);
