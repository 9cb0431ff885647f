// The keep-alive in the whole program, on its own timer, against the
// emulated gateway over Telnet and over the serial line: it never puts its
// probe into a line the operator is typing in the Terminal, and any answer
// to the probe keeps the link, ERROR too; silence still ends it.

#include "emulator/faultrule.h"
#include "link/keepalive.h"
#include "monitor_fixture.h"
#include "platform/waits.h"

#include <QSignalSpy>
#include <QTest>

using namespace rz;

namespace
{

class KeepAliveTest : public MonitorTest
{
  protected:
    KeepAlive& keepAlive() { return program->connect.keepAlive(); }
    TerminalPage& terminal() { return *program->monitor.terminal; }
    QByteArray lastLine() { return terminal().lines().isEmpty() ? QByteArray() : terminal().lines().last(); }
    // The link last used longer ago than the idle limit allows.
    void idlePastTheLimit()
    {
        program->link.lastActivityTime = secondsClock() - keepAlive().idleLimitSeconds() - 1;
    }
    // Lets the program's own timer tick `ticks` times.
    bool ticked(int ticks)
    {
        QSignalSpy timeouts(&keepAlive().timer(), &QTimer::timeout);
        return waitUntil([&] { return timeouts.count() >= ticks && !keepAlive().probing(); },
                         ticks * keepAlive().timer().interval() + 5000);
    }
    int probes() { return int(emulator.receivedCommands().count("AT")); }
};

// The shipped timer: a tick every 2 s; the idle limit is 90 s while the
// Terminal is open over Telnet, 15 s otherwise.
TEST_P(KeepAliveTest, ProbesWithTheShippedNumbers)
{
    connectByRoad();
    EXPECT_EQ(keepAlive().timer().interval(), 2000);
    EXPECT_TRUE(keepAlive().timer().isActive());
    EXPECT_EQ(keepAlive().idleLimitSeconds(), 15);
    program->mainWindow().jumpToTopic(topicTerminal);
    EXPECT_EQ(keepAlive().idleLimitSeconds(), GetParam() == Road::Telnet ? 90 : 15);
}

// "ATI" typed and left unfinished past the idle limit: the gateway holds
// the operator's line alone and the link stays; once Return has finished
// the line, the next idle period is probed again.
TEST_P(KeepAliveTest, AnUnfinishedLineHoldsTheProbe)
{
    connectByRoad();
    program->mainWindow().jumpToTopic(topicTerminal);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith("ATI"); })) << lastLine().constData();

    idlePastTheLimit();
    ASSERT_TRUE(ticked(2));
    EXPECT_EQ(emulator.receivedBytes(), "ATI") << "nothing joined the operator's line";
    EXPECT_TRUE(program->link.record().connected);

    QTest::keyClick(&terminal(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("ATI"); }));
    EXPECT_FALSE(emulator.receivedCommands().contains("ATIAT"));
    EXPECT_TRUE(program->link.record().connected);
}

// Over the serial line the Terminal's reader holds the link between the
// keys, and the probe, which waits for no one, finds it taken.
class TelnetKeepAliveTest : public KeepAliveTest
{
};

// A Backspace that takes back the last character leaves no unfinished line.
TEST_P(TelnetKeepAliveTest, ALineTypedAndErasedLetsTheProbeGo)
{
    connectByRoad();
    program->mainWindow().jumpToTopic(topicTerminal);
    QTest::keyClicks(&terminal(), QStringLiteral("A"));
    ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith("A"); })) << lastLine().constData();
    QTest::keyClick(&terminal(), Qt::Key_Backspace);
    ASSERT_TRUE(emulator.waitForBytes("A\b"));
    // The echo is traffic too: the idle time is counted after it.
    ASSERT_TRUE(waitUntil([&] { return !lastLine().endsWith("A"); })) << lastLine().constData();
    QTest::qWait(300);
    idlePastTheLimit();
    EXPECT_TRUE(waitUntil([&] { return probes() == 1; }, 10000));
    EXPECT_TRUE(program->link.record().connected);
}

// An ERROR is an answer: the link stays. Silence ends it.
TEST_P(KeepAliveTest, AnyAnswerKeepsTheLink)
{
    connectByRoad();
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT"), 0, 1);
    idlePastTheLimit();
    ASSERT_TRUE(waitUntil([&] { return probes() == 1; }, 10000));
    ASSERT_TRUE(ticked(1));
    EXPECT_TRUE(program->link.record().connected) << "ERROR answered";

    // Not even an echo.
    emulator.setEcho(false, false);
    emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT"));
    idlePastTheLimit();
    EXPECT_TRUE(waitUntil([&] { return !program->link.record().connected; }, 15000)) << "nothing answered";
    EXPECT_EQ(probes(), 2);
}

INSTANTIATE_TEST_SUITE_P(Roads, KeepAliveTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, TelnetKeepAliveTest, ::testing::Values(Road::Telnet), roadName);

} // namespace
