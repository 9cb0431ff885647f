// A recording's page left while it counts down, against a gateway that
// echoes the Stop at once and ends the recording with its OK only later.
// The leave presses Stop; the end's own Stop follows the recording's OK, as
// the countdown sends it, however late the OK comes: the gateway gets the
// two Stops and nothing else, the second after its OK, on every link. The
// page then says the message was recorded, and the next command gets only
// its own answer.

#include "emulator/voicestore.h"
#include "linkroads_fixture.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace rz;

namespace
{

// A topic that sends nothing when it is entered.
constexpr int kQuietTopic = 30;
// "Voice message recorded successfully ... "
constexpr int kRecorded = 683;

// How long after the Stop's echo the gateway's OK comes: past the quiet
// that ends an echo's read, and past a modem's second of silence.
const int kStopAnswerMs[] = {400, 2000};

using LateOnRoad = std::tuple<int, LinkRoad>;

class RecordStopLateTest : public LinkRoadFixture, public ::testing::WithParamInterface<LateOnRoad>
{
  protected:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    int stopAnswerMs() const { return std::get<0>(GetParam()); }
};

std::string lateOnRoadName(const ::testing::TestParamInfo<LateOnRoad>& info)
{
    return "OkAfter" + std::to_string(std::get<0>(info.param)) + "ms_" +
           linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(RecordStopLateTest, TheEndsOwnStopFollowsTheRecordingsOk)
{
    const QByteArray stop = "\r\n\r\n";
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    emulator.voice().setRecordTime(60000);
    emulator.voice().setStopAnswerTime(stopAnswerMs());
    jump(VoicePage::description.topic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    press("sbVoiceDial");
    ASSERT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled()) << "the recording never began";
    // Through a modem the command reaches the gateway a little later.
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("AT!M3=RECORD"); }, 5000));
    emulator.clearReceived();

    jump(kQuietTopic);
    VoicePage& page = *program->voicePage;
    ASSERT_TRUE(
        waitUntil([&] { return !page.recording() && !program->link.readingOff(); }, stopAnswerMs() + 15000));

    EXPECT_EQ(emulator.receivedBytes().toStdString(), (stop + stop).toStdString());
    const std::optional<qint64> okAt = emulator.voice().lastRecordingEnd();
    ASSERT_TRUE(okAt) << "the recording never ended";
    const QList<qint64> times = emulator.receivedByteTimes();
    ASSERT_EQ(times.size(), 2 * stop.size());
    EXPECT_LT(times.first(), *okAt);
    EXPECT_GE(times[stop.size()], *okAt)
        << "the end's Stop went out " << *okAt - times[stop.size()] << " ms before the recording's OK";
    EXPECT_EQ(ati3().toStdString(), own.toStdString());

    jump(VoicePage::description.topic);
    EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text().toStdString(), label(kRecorded));
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
    EXPECT_TRUE(emulator.voice().message(3)) << "nothing was recorded";
}

INSTANTIATE_TEST_SUITE_P(Roads, RecordStopLateTest,
                         ::testing::Combine(::testing::ValuesIn(kStopAnswerMs), everyLinkRoad),
                         lateOnRoadName);
