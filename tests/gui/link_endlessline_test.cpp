// The keep-alive on a port line that never goes quiet once it is spoken to
// (a noisy line, a gateway that floods it), at the numbers the program
// ships, on the serial line and behind the dial-up modem and the ISDN
// terminal adapter: each probe's answer is cut at its time. One cut answer
// is no verdict; a second one after it, neither holding the command
// interpreter's OK or ERROR, ends the link as a failed probe ends it. A
// gateway whose flow holds its OK is kept.

#include "emulator/faultrule.h"
#include "link/keepalive.h"
#include "linkroads_fixture.h"
#include "platform/waits.h"

#include <QElapsedTimer>

using namespace rz;

namespace
{

// Two probes and the idle time between them: each answer flows for its
// 15 s, the first one's rest is read off for as long, then the line is left
// idle for the 15 s the keep-alive waits.
constexpr int kTwoProbesBoundMs = 110000;

class EndlessLineTest : public LinkRoadTest
{
  protected:
    KeepAlive& keepAlive() { return program->connect.keepAlive(); }
    int probes() { return int(emulator.receivedCommands().count("AT")); }
    // Every "AT" from now on is answered by `text` every 20 ms, for good.
    void floodEachProbeWith(const QByteArray& text)
    {
        emu::FaultRule flood;
        flood.kind = emu::FaultKind::Endless;
        flood.pattern = emu::CommandPattern::exact("AT");
        flood.pauseMs = 20;
        flood.text = text;
        emulator.addFault(flood);
    }
    void idlePastTheLimit()
    {
        program->link.lastActivityTime = secondsClock() - keepAlive().idleLimitSeconds() - 1;
    }
    bool connected() { return program->link.record().connected; }
};

class NoisyLineTest : public EndlessLineTest
{
};

TEST_P(NoisyLineTest, ASecondCutProbeWithoutAnAnswerEndsTheLink)
{
    connectByRoad();
    floodEachProbeWith("\x15~noise \xf3\r\n");
    idlePastTheLimit();
    ASSERT_TRUE(waitFor([&] { return probes() == 1; }, 10000));
    QElapsedTimer sinceFirst;
    sinceFirst.start();

    ASSERT_TRUE(waitFor([&] { return probes() == 2 || !connected(); }, kTwoProbesBoundMs));
    EXPECT_TRUE(connected()) << "one cut answer is no verdict";
    EXPECT_EQ(probes(), 2);
    ASSERT_TRUE(waitFor([&] { return !connected(); }, 30000))
        << "still connected " << sinceFirst.elapsed() / 1000 << " s after the first probe";
    EXPECT_GE(sinceFirst.elapsed(), 2 * 15000);
    EXPECT_EQ(probes(), 2);
    // As a failed probe leaves it: the Disconnect command ran, without a word.
    MainWindow& main = program->mainWindow();
    EXPECT_FALSE(main.action("mDisconnect")->isEnabled());
    EXPECT_TRUE(main.action("mConnect")->isEnabled());
    EXPECT_EQ(main.statusPanel(1).toStdString(), label(741));
}

INSTANTIATE_TEST_SUITE_P(Roads, NoisyLineTest,
                         ::testing::Values(LinkRoad::Serial, LinkRoad::DialUp, LinkRoad::Isdn), linkRoadName);

class ChattyGatewayTest : public EndlessLineTest
{
};

TEST_P(ChattyGatewayTest, ACutAnswerThatHoldsTheGatewaysOkKeepsTheLink)
{
    connectByRoad();
    floodEachProbeWith("GSM 2: registered, signal 17\r\nOK\r\n");
    idlePastTheLimit();
    ASSERT_TRUE(waitFor([&] { return probes() == 2 || !connected(); }, kTwoProbesBoundMs));
    // The second probe's cut answer has had its verdict once the probe ended.
    ASSERT_TRUE(waitFor([&] { return !keepAlive().probing(); }, 20000));
    EXPECT_TRUE(connected());
    EXPECT_EQ(probes(), 2);
}

INSTANTIATE_TEST_SUITE_P(Roads, ChattyGatewayTest, ::testing::Values(LinkRoad::Serial), linkRoadName);

} // namespace
