// An answer still coming when its time runs out (15 s from its command) is
// cut there and said, and the link reads off its rest: the next command gets
// only its own answer, on every link. A keep-alive probe answered that way
// keeps the link, since a gateway that sends is there.

#include "emulator/livestatestore.h"
#include "emulator/reply.h"
#include "link/keepalive.h"
#include "linkroads_fixture.h"
#include "platform/waits.h"

#include <QElapsedTimer>

using namespace rz;

namespace
{

// Some twenty seconds of text at the pace below.
constexpr int kPace = 1000;

QByteArray twentySecondsOfText()
{
    QByteArray text = "group  calls  minutes\r\n";
    for (int i = 1; text.size() < 20 * kPace; ++i)
        text += "group " + QByteArray::number(i).rightJustified(5, '0') + "  calls 17  minutes 42\r\n";
    return text;
}

using StillComingTest = LinkRoadTest;

} // namespace

TEST_P(StillComingTest, AnAnswerStillComingAtItsTimeIsCutAndTheNextCommandGetsItsOwn)
{
    connectByRoad();
    const QByteArray own = ati3();
    const QByteArray text = twentySecondsOfText();
    emulator.state().liveState().setStatistics("T", text);
    pace(kPace);

    QByteArray answer;
    bool error = false;
    QElapsedTimer took;
    took.start();
    program->link.sendAndReadAnswer("AT&T\r", answer, 8192, error);
    EXPECT_GT(took.elapsed(), 14000);
    EXPECT_LT(took.elapsed(), 20000) << "the answer was read past its time";
    // What came is handed on, cut: the head of the text without its end.
    EXPECT_TRUE(answer.contains(text.left(2000))) << answer.size();
    EXPECT_FALSE(answer.contains("OK")) << answer.right(60).constData();
    EXPECT_TRUE(error);

    QByteArray next;
    EXPECT_TRUE(saidStillSending([&] { next = ati3(); }));
    EXPECT_EQ(next, own) << "the rest of the cut answer reached the next command";
    EXPECT_TRUE(program->mainWindow().statusPanel(2).isEmpty());
    pace(0);
}

TEST_P(StillComingTest, AProbeAnsweredPastItsTimeKeepsTheLinkAndItsRestIsReadOff)
{
    connectByRoad();
    const QByteArray own = ati3();
    const QByteArray text = twentySecondsOfText();
    emulator.addHandler(emu::CommandPattern::exact("AT"),
                        [text](emu::Session&, const QByteArray&) { return emu::Reply::ok(text); });
    pace(kPace);
    KeepAlive& keepAlive = program->connect.keepAlive();
    program->link.lastActivityTime = secondsClock() - keepAlive.idleLimitSeconds() - 1;
    ASSERT_TRUE(waitUntil([&] { return keepAlive.probing(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !keepAlive.probing(); }, 25000));
    EXPECT_TRUE(program->link.record().connected) << "the probe's flowing answer ended the link";

    emulator.addHandler(emu::CommandPattern::exact("AT"),
                        [](emu::Session&, const QByteArray&) { return emu::Reply::ok(); });
    EXPECT_EQ(ati3(), own) << "the rest of the probe's answer reached the next command";
    EXPECT_TRUE(program->link.record().connected);
    pace(0);
}

INSTANTIATE_TEST_SUITE_P(Roads, StillComingTest, everyLinkRoad, linkRoadName);
