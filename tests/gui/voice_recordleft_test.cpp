// A Record whose page is left before its recording begins: in the pause
// before the erase goes out, or while the gateway erases. On every link the
// erase goes out once and its answer is the link's reader's, the recording
// never begins on the hidden page, the next command gets only its own
// answer, and back on the page the status says that the slot was erased and
// no recording was made, with no message box.

#include "emulator/voicestore.h"
#include "linkroads_fixture.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"
#include "support/distinctbytes.h"
#include "texts/labels.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace rz;

namespace
{

// A topic that sends nothing when it is entered.
constexpr int kQuietTopic = 30;

enum class LeftIn { ThePause, TheErase };

struct LeaveCase {
    const char* name;
    LeftIn moment;
    // How long the gateway's flash takes to erase the slot.
    int eraseMs;
};

const LeaveCase kLeaves[] = {
    {"InThePauseBeforeTheErase", LeftIn::ThePause, 1500},
    {"InATwentySecondErase", LeftIn::TheErase, 20000},
};

using LeaveOnRoad = std::tuple<int, LinkRoad>;

class RecordLeftTest : public LinkRoadFixture, public ::testing::WithParamInterface<LeaveOnRoad>
{
  protected:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const LeaveCase& leave() const { return kLeaves[std::get<0>(GetParam())]; }
    QString status() { return child<QLabel>("lbVoiceStatus")->text(); }
    // The page's words for a slot erased by a Record that made no recording.
    QString erasedWithoutRecording(const QString& item)
    {
        const Labels& labels = program->shell.state().labels;
        return toUi(fillPattern(labels[802], fromUi(item))) + " " + toUi(labels[1111]);
    }
};

std::string leaveOnRoadName(const ::testing::TestParamInfo<LeaveOnRoad>& info)
{
    return std::string(kLeaves[std::get<0>(info.param)].name) + "_" + linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(RecordLeftTest, TheEraseIsReadOffAndThePageSaysNoRecordingWasMade)
{
    const int voiceTopic = VoicePage::description.topic;
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    emulator.voice().setEraseTime(leave().eraseMs);
    emulator.voice().setRecordTime(60000);
    emulator.voice().setMessage(3, distinctBytes(256, 31));
    jump(voiceTopic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    const QString item = child<QComboBox>("cbVoiceRecord")->currentText();
    const qsizetype messages = prompts->prompts().size();
    emulator.clearReceived();

    // The operator leaves at the window's first look once Record has shown
    // its status (inside the pause), or a second after the erase went out.
    QElapsedTimer sinceErase;
    bool left = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (left)
            return;
        if (leave().moment == LeftIn::ThePause) {
            left = !status().isEmpty();
        } else {
            if (!sinceErase.isValid() && emulator.receivedCommands().contains("AT!M3=ERASE"))
                sinceErase.start();
            left = sinceErase.isValid() && sinceErase.elapsed() >= 1000;
        }
        if (left)
            jump(kQuietTopic);
    });
    look.start(1);
    press("sbVoiceDial");
    ASSERT_TRUE(waitUntil([&] { return left; }, 5000)) << "the page was never left";
    look.stop();
    VoicePage& page = *program->voicePage;
    ASSERT_TRUE(
        waitUntil([&] { return !page.recording() && !program->link.readingOff(); }, leave().eraseMs + 10000));

    // The gateway got the erase alone: no recording, no Stop, no probe.
    EXPECT_EQ(emulator.receivedBytes().toStdString(), "AT!M3=ERASE\r");
    EXPECT_FALSE(emulator.voice().message(3)) << "the slot was not erased, or recorded into";
    EXPECT_EQ(ati3().toStdString(), own.toStdString());
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();

    jump(voiceTopic);
    EXPECT_EQ(status().toStdString(), erasedWithoutRecording(item).toStdString());
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("sbVoiceStop")->isEnabled());
    EXPECT_TRUE(child<QLabel>("lbVoiceTime")->text().isEmpty());
    EXPECT_TRUE(program->link.record().connected);
}

INSTANTIATE_TEST_SUITE_P(Roads, RecordLeftTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kLeaves))), everyLinkRoad),
                         leaveOnRoadName);
