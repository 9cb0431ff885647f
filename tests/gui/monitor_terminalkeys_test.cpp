// Keys typed in the Terminal while something else holds the link: each
// reaches the gateway at once and in the order typed, and a key that cannot
// go out leaves the screen as it was.

#include "link/keepalive.h"
#include "link/linkworker.h"
#include "monitor_fixture.h"
#include "platform/waits.h"
#include "support/linksettings.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <array>
#include <atomic>

using namespace rz;

namespace
{

// How long the link is held in these tests, and how late a key may reach
// the gateway: well under the hold, far above any real key's delay.
constexpr int kHoldMs = 5000;
constexpr qint64 kKeyDelayBoundMs = 2000;
// The keys, typed this far apart.
constexpr char kKeys[] = "xyz";
constexpr int kKeyGapMs = 150;

qint64 steadyNow()
{
    return QDeadlineTimer::current().deadline();
}

// A worker inside one long exchange: it holds the link for kHoldMs.
class HoldingWorker : public LinkWorker
{
  public:
    explicit HoldingWorker(Link& link) : LinkWorker(link, nullptr) {}
    std::atomic<bool> holding{false};

  protected:
    bool step() override
    {
        const Link::Hold hold(link());
        if (!hold)
            return false;
        holding = true;
        link().pause(kHoldMs);
        holding = false;
        return false;
    }
};

enum class Holder { KeepAlive, Worker };

struct HeldLink {
    Road road;
    Holder holder;
    const char* name;
};

void PrintTo(const HeldLink& held, std::ostream* os)
{
    *os << held.name;
}

const HeldLink kHeldLinks[] = {
    {Road::Telnet, Holder::KeepAlive, "TelnetKeepAliveProbe"},
    {Road::Telnet, Holder::Worker, "TelnetWorker"},
    {Road::Serial, Holder::Worker, "SerialWorkerBesideTheReader"},
};

class TerminalKeysTest : public ProgramTest
{
  protected:
    TerminalPage& terminal() { return *program->monitor.terminal; }
    QByteArray lastLine() { return terminal().lines().isEmpty() ? QByteArray() : terminal().lines().last(); }
    // The window keeps running meanwhile: a worker's Telnet text goes out
    // through it.
    bool gatewayGotLine(const QByteArray& line)
    {
        return waitUntil([&] { return emulator.receivedCommands().contains(line); });
    }
    void openTerminalOver(Road road)
    {
        if (road == Road::Telnet)
            connectOverTelnet();
        else
            connectOverSerial();
        ASSERT_TRUE(program->link.record().connected);
        program->mainWindow().jumpToTopic(topicTerminal);
        ASSERT_FALSE(terminal().isHidden());
        emulator.clearReceived();
    }
};

class HeldLinkKeysTest : public TerminalKeysTest, public ::testing::WithParamInterface<HeldLink>
{
};

TEST_P(HeldLinkKeysTest, KeysReachTheGatewayAtOnceAndInOrder)
{
    const HeldLink held = GetParam();
    // The keep-alive's answer goes to the Terminal, so its read waits the
    // whole Telnet time-out with the link held.
    changeLinkSettings(program->link, [](CommSettings& s) { s.lanTimeout = kHoldMs; });
    openTerminalOver(held.road);

    HoldingWorker worker(program->link);
    std::function<bool()> holds;
    if (held.holder == Holder::KeepAlive) {
        KeepAlive& keepAlive = program->connect.keepAlive();
        program->link.lastActivityTime = secondsClock() - 100;
        keepAlive.tick();
        ASSERT_TRUE(keepAlive.probing());
        ASSERT_TRUE(gatewayGotLine("AT"));
        holds = [this] { return program->connect.keepAlive().probing() && program->link.inExchange(); };
    } else {
        worker.startRun();
        holds = [&] { return worker.holding.load(); };
    }
    ASSERT_TRUE(waitUntil(holds));

    // Each key comes as the operator's: an event of its own, whatever the
    // window is doing when it comes.
    std::array<qint64, 3> typedAt{};
    int typed = 0;
    for (int i = 0; i < 3; ++i)
        QTimer::singleShot(i * kKeyGapMs, &terminal(), [&, i] {
            typedAt[i] = steadyNow();
            ++typed;
            QTest::keyClick(&terminal(), kKeys[i]);
        });
    ASSERT_TRUE(waitUntil([&] { return typed == 3 && emulator.waitForBytes(kKeys, 0); }, 3 * kHoldMs));
    EXPECT_TRUE(holds()) << "the keys waited for the link to be let go";
    for (int i = 0; i < 3; ++i) {
        const std::optional<qint64> arrived = emulator.arrivalOf(kKeys[i]);
        ASSERT_TRUE(arrived) << kKeys[i];
        EXPECT_LT(*arrived - typedAt[i], kKeyDelayBoundMs) << kKeys[i];
    }
    QByteArray order = emulator.receivedBytes();
    order.removeIf([](char c) { return !QByteArray(kKeys).contains(c); });
    EXPECT_EQ(order, QByteArray(kKeys));

    // The echo shows them in the same order (over the port once the reader
    // has the link again), and the gateway took them as one line.
    EXPECT_TRUE(waitUntil([&] { return lastLine().endsWith(kKeys); }, 3 * kHoldMs)) << lastLine().constData();
    ASSERT_TRUE(waitUntil([&] { return !holds(); }, 3 * kHoldMs));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(gatewayGotLine(kKeys));
    // The probe got its answer through the Terminal: the link stays.
    EXPECT_TRUE(waitUntil([&] { return !program->connect.keepAlive().probing(); }, 3 * kHoldMs));
    EXPECT_TRUE(program->link.record().connected);
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldLinkKeysTest, ::testing::ValuesIn(kHeldLinks),
                         [](const ::testing::TestParamInfo<HeldLink>& info) { return info.param.name; });

// While the window itself holds the link for an exchange (a key handled
// inside its wait), a Backspace still goes to the gateway, so the character
// it erases on the screen is erased at the gateway too.
TEST_F(TerminalKeysTest, ABackspaceDuringTheWindowsExchangeErasesOnBothSides)
{
    openTerminalOver(Road::Telnet);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine() == "ATI"; }));

    bool exchangeDone = false;
    QTimer::singleShot(0, &terminal(), [&] {
        const Link::Hold hold(program->link);
        ASSERT_TRUE(hold);
        program->link.pause(1000);
        exchangeDone = true;
    });
    QTimer::singleShot(300, &terminal(), [&] { QTest::keyClick(&terminal(), Qt::Key_Backspace); });
    ASSERT_TRUE(waitUntil([&] { return exchangeDone; }));
    EXPECT_EQ(lastLine(), "AT");
    EXPECT_TRUE(waitUntil([&] { return emulator.waitForBytes("\b", 0); }));
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(gatewayGotLine("AT"));
    EXPECT_FALSE(emulator.receivedCommands().contains("ATI"));
}

// A key that cannot go out because the gateway has gone runs the Disconnect
// and changes nothing on the screen.
TEST_F(TerminalKeysTest, AKeyThatCannotGoOutLeavesTheScreenAsItWas)
{
    openTerminalOver(Road::Telnet);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine() == "ATI"; }));

    // The gateway goes; the key comes before the program has heard of it.
    const QPointer<TelnetClient> client = program->link.telnetClient();
    client->blockSignals(true);
    emulator.restart(60000);
    ASSERT_TRUE(waitUntil([&] { return !client->isConnected(); }));
    QTest::keyClick(&terminal(), Qt::Key_Backspace);
    if (client)
        client->blockSignals(false);
    EXPECT_EQ(lastLine(), "ATI");
    EXPECT_FALSE(program->link.record().connected);
}

} // namespace
