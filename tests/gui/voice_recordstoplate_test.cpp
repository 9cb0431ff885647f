// A recording's page left while it counts down, against a gateway that
// echoes the Stop at once and ends the recording with its OK only later.
// The leave presses Stop; the end's own Stop follows the recording's OK, as
// the countdown sends it, however late the OK comes: the gateway gets the
// two Stops and nothing else, the second after its OK, on every link. The
// page then says the message was recorded, and the next command gets only
// its own answer. A gateway that lost the Stop never sends the OK: the
// end's Stop then goes out when the recording's time is up, as the
// countdown would have sent it, not a wait for a first text later, and the
// page says the recording was not confirmed.

#include "emulator/voicestore.h"
#include "linkroads_fixture.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <memory>

using namespace rz;

namespace
{

// A topic that sends nothing when it is entered.
constexpr int kQuietTopic = 30;
// "Voice message recorded successfully ... "
constexpr int kRecorded = 683;
// "The gateway did not confirm the recording."
constexpr int kNotConfirmed = 806;

// The gateway lost the Stop: no OK comes.
constexpr int kNever = -1;
// How long after the Stop's echo the gateway's OK comes: past the quiet
// that ends an echo's read, and past a modem's second of silence; or never.
const int kStopAnswerMs[] = {400, 2000, kNever};

// What the countdown has left when the page is left, with no OK coming.
constexpr int kSecondsLeft = 3;
// Room for a loaded machine past the recording's time.
constexpr qint64 kTimeUpMarginMs = 1500;

using LateOnRoad = std::tuple<int, LinkRoad>;

class RecordStopLateTest : public LinkRoadFixture, public ::testing::WithParamInterface<LateOnRoad>
{
  protected:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    int stopAnswerMs() const { return std::get<0>(GetParam()); }
};

std::string lateOnRoadName(const ::testing::TestParamInfo<LateOnRoad>& info)
{
    const int ms = std::get<0>(info.param);
    return (ms == kNever ? std::string("StopLost") : "OkAfter" + std::to_string(ms) + "ms") + "_" +
           linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(RecordStopLateTest, TheEndsOwnStopFollowsTheRecordingsOk)
{
    const QByteArray stop = "\r\n\r\n";
    const bool answered = stopAnswerMs() != kNever;
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    emulator.voice().setRecordTime(60000);
    emulator.voice().setStopAnswerTime(answered ? stopAnswerMs() : 0);
    emulator.voice().setStopLost(!answered);
    VoicePage& page = *program->voicePage;
    // Without an OK the countdown's clock tells when the time is up: it
    // stands still until the page is left, kSecondsLeft before the end, and
    // runs from then on.
    const auto leftAt = std::make_shared<std::atomic<qint64>>(0);
    const auto spent = std::make_shared<std::atomic<qint64>>(0);
    if (!answered) {
        page.recordClock = [leftAt, spent] {
            const qint64 at = leftAt->load();
            return at == 0 ? 0 : spent->load() + (QDeadlineTimer::current().deadline() - at) / 1000;
        };
    }
    jump(VoicePage::description.topic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    press("sbVoiceDial");
    ASSERT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled()) << "the recording never began";
    const int seconds = child<QLabel>("lbVoiceTime")->text().toInt();
    ASSERT_GT(seconds, kSecondsLeft);
    // Through a modem the command reaches the gateway a little later.
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("AT!M3=RECORD"); }, 5000));
    emulator.clearReceived();

    spent->store(seconds - kSecondsLeft);
    leftAt->store(QDeadlineTimer::current().deadline());
    jump(kQuietTopic);
    const qint64 timeUp = leftAt->load() + kSecondsLeft * 1000;
    ASSERT_TRUE(waitUntil([&] { return !page.recording() && !program->link.readingOff(); },
                          (answered ? stopAnswerMs() : kSecondsLeft * 1000) + 20000));

    EXPECT_EQ(emulator.receivedBytes().toStdString(), (stop + stop).toStdString());
    const QList<qint64> times = emulator.receivedByteTimes();
    ASSERT_EQ(times.size(), 2 * stop.size());
    if (answered) {
        const std::optional<qint64> okAt = emulator.voice().lastRecordingEnd();
        ASSERT_TRUE(okAt) << "the recording never ended";
        EXPECT_LT(times.first(), *okAt);
        EXPECT_GE(times[stop.size()], *okAt)
            << "the end's Stop went out " << *okAt - times[stop.size()] << " ms before the recording's OK";
        EXPECT_EQ(ati3().toStdString(), own.toStdString());
    } else {
        EXPECT_FALSE(emulator.voice().lastRecordingEnd()) << "the recording ended";
        // Not before the countdown's last second, and at the latest when its
        // time is up.
        EXPECT_GE(times[stop.size()], timeUp - 1000)
            << "the end's Stop went out " << timeUp - times[stop.size()] << " ms before the time was up";
        EXPECT_LE(times[stop.size()], timeUp + kTimeUpMarginMs)
            << "the end's Stop went out " << times[stop.size()] - timeUp << " ms after the time was up";
    }

    jump(VoicePage::description.topic);
    // The reader's word reaches the page through the window's queue.
    const std::string said = label(answered ? kRecorded : kNotConfirmed);
    waitUntil([&] { return child<QLabel>("lbVoiceStatus")->text().toStdString() == said; }, 5000);
    EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text().toStdString(), said);
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
    if (answered) {
        EXPECT_TRUE(emulator.voice().message(3)) << "nothing was recorded";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, RecordStopLateTest,
                         ::testing::Combine(::testing::ValuesIn(kStopAnswerMs), everyLinkRoad),
                         lateOnRoadName);
