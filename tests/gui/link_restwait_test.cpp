// A command given while the link reads off the rest of a stopped answer
// waits for it at most the 15 s an answer is waited for, on every link at
// the shipped numbers: against a gateway that never goes quiet a page's
// Load or Save, and the whole configuration's, each end within about 16 s
// with their own message, the status bar saying why, and nothing is sent
// into the rest. A listing's Cancel ends its wait at once, and the
// operator's roads out stay open while the rest comes.

#include "linkroads_fixture.h"
#include "shell/topics.h"
#include "windows/msgbox.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace rz;

namespace
{

// The 15 s wait of an answer, with room for a loaded machine.
constexpr qint64 kWaitedAtLeastMs = 14500;
constexpr qint64 kEndsWithinMs = 17500;
// From a Cancel, a Disconnect, a topic switch or the close to its end.
constexpr qint64 kAtOnceMs = 2500;
// Should the program wait on for the rest, the gateway falls quiet then.
constexpr int kFailsafeMs = 40000;

struct Act {
    const char* name;
    int topic;
    const char* button; // a page's button, or a tool button of the window
    bool tool;
    int message;    // the act's own message
    int notMessage; // what it must not say
};

const Act kActs[] = {
    {"System page Load", 30, "sbSystemLoad", false, 218, 61},
    {"whole configuration Load", 30, "tbLoadGate", true, 218, 61},
    {"Date/time page Save", 18, "sbDateTimeSave", false, 56, 66},
    {"whole configuration Save", 30, "tbSaveGate", true, 219, 66},
};

struct ListingLoad {
    const char* name;
    int topic;
    const char* load;
};

const ListingLoad kListingLoads[] = {
    {"LOG", 22, "sbLogLoad"},
    {"call data", 23, "sbCallLoad"},
    {"statistics", 24, "sbStatLoad"},
};

class RestWaitTest : public LinkRoadTest
{
  protected:
    // A call data load whose gateway never stops sending its answer,
    // cancelled: the link reads off a rest that never goes quiet, with the
    // window free.
    void leaveAnEndlessRest()
    {
        emu::FaultRule flood;
        flood.kind = emu::FaultKind::Endless;
        flood.pattern = emu::CommandPattern::exact("AT&C");
        flood.pauseMs = 100;
        flood.text = "05.06.26 12:00:00 out 16 a record that never ends\r\n";
        emulator.addFault(flood);
        jump(23);
        const qint64 freeAfterMs = loadAndCancelAfter("sbCallLoad", 1500);
        ASSERT_GE(freeAfterMs, 0);
        ASSERT_LT(freeAfterMs, kAtOnceMs);
        ASSERT_TRUE(windowFree());
        ASSERT_TRUE(program->link.readingOff());
        emulator.clearReceived();
    }
    // The milliseconds `work` took; should it wait for the rest, the
    // gateway falls quiet after a while, so that the test ends.
    qint64 timed(const std::function<void()>& work)
    {
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [this] { emulator.clearFaults(); });
        failsafe.start(kFailsafeMs);
        QElapsedTimer took;
        took.start();
        work();
        return took.elapsed();
    }
    // Every command the gateway received since the rest began: the end
    // handshake's line ends only.
    void expectNothingSentIntoTheRest()
    {
        for (const QByteArray& line : emulator.receivedCommands())
            EXPECT_TRUE(line.isEmpty()) << line.constData();
    }
    bool stillSendingShown()
    {
        return program->mainWindow().statusPanel(2) == QString::fromStdString(label(1170));
    }
    QString text(int n) { return QString::fromStdString(label(n)); }
};

} // namespace

TEST_P(RestWaitTest, LoadsAndSavesEndWithinTheirWaitWithTheirOwnMessage)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    // A clock the Date/time page may send.
    jump(18);
    child<QLineEdit>("eDate")->setText("05.06.2026");
    child<QLineEdit>("eTime")->setText("12:00:00");
    leaveAnEndlessRest();
    for (const Act& act : kActs) {
        SCOPED_TRACE(act.name);
        jump(act.topic);
        emulator.clearReceived();
        const qsizetype messages = prompts->prompts().size();
        const qint64 tookMs = timed([&] {
            if (act.tool)
                program->mainWindow().toolButton(act.button)->click();
            else
                press(act.button);
        });
        EXPECT_GT(tookMs, kWaitedAtLeastMs);
        EXPECT_LT(tookMs, kEndsWithinMs);
        ASSERT_EQ(prompts->prompts().size(), messages + 1);
        EXPECT_TRUE(prompts->lastText().startsWith(text(act.message))) << prompts->lastText().toStdString();
        EXPECT_FALSE(prompts->lastText().startsWith(text(act.notMessage)));
        EXPECT_TRUE(stillSendingShown()) << "the status bar did not say why";
        EXPECT_TRUE(windowFree());
        expectNothingSentIntoTheRest();
    }

    // Once the gateway falls quiet the next command gets its own answer.
    emulator.clearFaults();
    EXPECT_EQ(ati3(), own);
    EXPECT_FALSE(stillSendingShown());
}

TEST_P(RestWaitTest, AListingCancelledWhileItWaitsForTheRestEndsAtOnceAndSendsNothing)
{
    connectByRoad();
    const QByteArray own = ati3();
    leaveAnEndlessRest();
    for (const ListingLoad& listing : kListingLoads) {
        SCOPED_TRACE(listing.name);
        jump(listing.topic);
        emulator.clearReceived();
        const qsizetype messages = prompts->prompts().size();
        qint64 freeAfterMs = -1;
        timed([&] { freeAfterMs = loadAndCancelAfter(listing.load, 1000); });
        ASSERT_GE(freeAfterMs, 0);
        EXPECT_LT(freeAfterMs, kAtOnceMs) << "the Cancel waited for the rest";
        EXPECT_TRUE(windowFree());
        EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();
        expectNothingSentIntoTheRest();
        EXPECT_TRUE(program->link.readingOff());
    }
    emulator.clearFaults();
    EXPECT_EQ(ati3(), own);
}

// While the rest comes with the window free, the operator leaves by any
// road at once: another topic (the Terminal and back), the Disconnect,
// the window's close.
TEST_P(RestWaitTest, AnotherTopicIsShownAtOnceWhileTheRestComes)
{
    connectByRoad();
    leaveAnEndlessRest();
    qint64 tookMs = timed([&] { jump(topicTerminal); });
    EXPECT_LT(tookMs, kAtOnceMs) << "opening the Terminal";
    tookMs = timed([&] { jump(24); });
    EXPECT_LT(tookMs, kAtOnceMs) << "leaving the Terminal";
    EXPECT_TRUE(windowFree());
}

TEST_P(RestWaitTest, TheDisconnectEndsTheRestAtOnce)
{
    connectByRoad();
    leaveAnEndlessRest();
    const qsizetype messages = prompts->prompts().size();
    const qint64 tookMs = timed([&] { program->mainWindow().toolButton("tbDisconnect")->click(); });
    EXPECT_LT(tookMs, kAtOnceMs);
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(program->link.readingOff());
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();
}

TEST_P(RestWaitTest, TheWindowClosesAtOnceWhileTheRestComes)
{
    connectByRoad();
    leaveAnEndlessRest();
    prompts->queueButton(id::No);
    bool closed = false;
    const qint64 tookMs = timed([&] { closed = program->mainWindow().close(); });
    EXPECT_TRUE(closed);
    EXPECT_LT(tookMs, kAtOnceMs);
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(program->link.readingOff());
}

INSTANTIATE_TEST_SUITE_P(Roads, RestWaitTest, everyLinkRoad, linkRoadName);
