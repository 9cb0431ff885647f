// A voice Record whose page is left during a long erase: the link's reader
// waits for the erase's OK, and a command of the window waits for it
// meanwhile, on every link at the shipped numbers. A System page Load, a
// LOG listing and the whole configuration's Load, given during a 20 s
// erase, say why they wait (the gateway still erases a voice message) and
// end within a second at the wait's Cancel, with nothing sent into the
// erase; the status bar says it as long as the erase lasts. A Load given
// without a Cancel goes out once the erase is over and loads, and the next
// command gets its own answer.

#include "linkroads_fixture.h"
#include "pages/voice/voicepage.h"
#include "shell/topics.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>

using namespace rz;

namespace
{

// Longer than the 15 s a command waits for the rest of an answer.
constexpr int kEraseMs = 20000;
// The gateway's OK comes this long after its erase, less the time the test
// takes to see the erase arrive.
constexpr qint64 kEraseOverAfterMs = kEraseMs - 1000;
constexpr qint64 kCancelEndsWithinMs = 1000;
constexpr int kSystemTopic = 30;
constexpr int kLogTopic = 22;
// The label that says why a command waits during the erase.
constexpr int kStillErasing = 1174;

class EraseWaitTest : public LinkRoadTest
{
  protected:
    QString text(int n) { return QString::fromStdString(label(n)); }
    BusyBox& busyBox() { return *program->shell.windows().busyBox; }
    // The window says why a command waits, with a Cancel for that wait.
    bool toldWhy()
    {
        return busyBox().isVisible() && busyBox().text() == text(kStillErasing) &&
               cancelButton()->isVisible();
    }
    bool statusSaysErasing() { return program->mainWindow().statusPanel(2) == text(kStillErasing); }

    struct Waited {
        bool told = false;
        // From the Cancel to the act's end; -1: the act ended without one.
        qint64 cancelToEndMs = -1;
    };
    // Runs `act`, and presses the busy box's Cancel once the window says
    // why the act waits.
    Waited cancelWhenTold(const std::function<void()>& act)
    {
        Waited waited;
        QElapsedTimer sinceCancel;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (sinceCancel.isValid() || !toldWhy())
                return;
            waited.told = statusSaysErasing();
            sinceCancel.start();
            cancelButton()->click();
        });
        watch.start(5);
        act();
        watch.stop();
        if (sinceCancel.isValid())
            waited.cancelToEndMs = sinceCancel.elapsed();
        return waited;
    }
    // The acts during the erase, begun as the gateway gets it.
    void duringTheErase(const QByteArray& own)
    {
        QElapsedTimer sinceErase;
        sinceErase.start();
        // The page is left inside its erase wait: the link reads the erase's
        // answer off.
        jump(kSystemTopic);
        ASSERT_TRUE(waitUntil([&] { return program->link.readingOff(); }, 3000));
        emulator.clearReceived();
        ASSERT_TRUE(waitUntil([&] { return statusSaysErasing(); }, 3000));

        const struct {
            const char* name;
            int topic;
            std::function<void()> act;
        } acts[] = {
            {"System page Load", kSystemTopic, [this] { press("sbSystemLoad"); }},
            {"LOG listing", kLogTopic, [this] { press("sbLogLoad"); }},
            {"whole configuration Load", kSystemTopic,
             [this] { program->mainWindow().toolButton("tbLoadGate")->click(); }},
        };
        for (const auto& act : acts) {
            SCOPED_TRACE(act.name);
            jump(act.topic);
            const Waited waited = cancelWhenTold(act.act);
            EXPECT_TRUE(waited.told) << "the window did not say why the command waits";
            ASSERT_GE(waited.cancelToEndMs, 0) << "no Cancel for the wait";
            EXPECT_LT(waited.cancelToEndMs, kCancelEndsWithinMs);
            EXPECT_TRUE(windowFree());
            EXPECT_FALSE(busyBox().isVisible());
            EXPECT_TRUE(emulator.receivedCommands().isEmpty())
                << "sent into the erase: " << emulator.receivedCommands().join('|').constData();
            ASSERT_TRUE(program->link.readingOff()) << "the erase was over too soon for the test";
        }

        // Without a Cancel the Load waits for the erase's end, longer than
        // the wait for an answer's rest, and then loads with its own answers.
        jump(kSystemTopic);
        qint64 firstCommandAfterMs = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (firstCommandAfterMs < 0 && !emulator.receivedCommands().isEmpty())
                firstCommandAfterMs = sinceErase.elapsed();
        });
        watch.start(5);
        const qsizetype messages = prompts->prompts().size();
        press("sbSystemLoad");
        watch.stop();
        EXPECT_GT(firstCommandAfterMs, kEraseOverAfterMs) << "a command went into the erase";
        ASSERT_EQ(prompts->prompts().size(), messages + 1);
        EXPECT_TRUE(prompts->lastText().startsWith(text(61))) << prompts->lastText().toStdString();
        EXPECT_FALSE(program->link.readingOff());
        EXPECT_FALSE(statusSaysErasing());
        EXPECT_EQ(ati3().toStdString(), own.toStdString());
    }
};

} // namespace

TEST_P(EraseWaitTest, CommandsDuringAnEraseLeftBehindSayWhyEndAtTheirCancelAndLoadOnceItIsOver)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    emulator.voice().setEraseTime(kEraseMs);
    emulator.voice().setRecordTime(60000);
    jump(VoicePage::description.topic);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(3);
    // The Record click waits for the erase, and lets the operator's clicks
    // through meanwhile: they begin once the gateway has the erase.
    bool done = false;
    QTimer erasing;
    QObject::connect(&erasing, &QTimer::timeout, [&] {
        if (!emulator.receivedCommands().contains("AT!M3=ERASE"))
            return;
        erasing.stop();
        duringTheErase(own);
        done = true;
    });
    erasing.start(5);
    press("sbVoiceDial");
    ASSERT_TRUE(waitUntil([&] { return done; }, 3 * kEraseMs));
    EXPECT_FALSE(emulator.receivedCommands().contains("AT!M3=RECORD"));
}

INSTANTIATE_TEST_SUITE_P(Roads, EraseWaitTest, everyLinkRoad, linkRoadName);
