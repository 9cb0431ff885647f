#include "connect_support.h"
#include "support/linksettings.h"

#include "link/keepalive.h"
#include "link/serialtransport.h"

#include <gtest/gtest.h>

using namespace rz;
using namespace connecttest;

namespace
{
struct Probe {
    Link link;
    KeepAlive keepAlive{link};
    int disconnects = 0;
    bool activity = false;
    bool terminal = false;

    Probe()
    {
        keepAlive.timer().stop(); // the test ticks by hand
        keepAlive.setDisconnect([this] { ++disconnects; });
        keepAlive.setActivityRunning([this] { return activity; });
        keepAlive.setTerminalMode([this] { return terminal; });
    }
    // The link over the emulator's serial line.
    bool openSerial(const emu::GatewayEmulator& emulator)
    {
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkSerial; });
        link.usePort(SerialTransport::openComPort(emulator.serialPath(), 57600), 0);
        return bool(link.record().handle);
    }
    void idleFor(qint64 seconds) { link.lastActivityTime = secondsClock() - seconds; }
    // One tick and, when it probed, the probe's verdict.
    void tick()
    {
        keepAlive.tick();
        waitFor([this] { return !keepAlive.probing(); }, 10000);
    }
};

int probes(const emu::GatewayEmulator& emulator)
{
    return int(emulator.receivedCommands().count("AT"));
}
} // namespace

TEST(ConnectKeepAlive, ATelnetLinkStaysWhileAnythingAnswers)
{
    struct Case {
        const char* name;
        std::optional<emu::FaultKind> fault;
        bool closed;
    } cases[] = {
        {"OK", std::nullopt, false},
        {"ERROR", emu::FaultKind::Error, false},
        {"silence", emu::FaultKind::Silent, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::GatewayEmulator emulator;
        emulator.setLoginVariant(emu::LoginVariant::NoPrompt);
        emulator.setEcho(false, false);
        if (c.fault)
            emulator.addFault(*c.fault, emu::CommandPattern::exact("AT"));
        startEmulator(emulator);
        Probe p;
        TelnetConnector connector(p.link);
        RecordingUi ui;
        ASSERT_TRUE(openTelnet(p.link, connector, ui, emulator.telnetPort()));
        changeLinkSettings(p.link, [&](rz::CommSettings& s) { s.lanTimeout = 1000; });
        p.link.setConnected(true);
        p.idleFor(16);
        p.tick();
        EXPECT_EQ(probes(emulator), 1);
        EXPECT_EQ(p.disconnects, c.closed ? 1 : 0);
        // The probe counts as traffic: the next tick waits for another idle period.
        p.tick();
        EXPECT_EQ(probes(emulator), 1);
    }
}

// As over Telnet: an ERROR is an answer too; only a gateway that sends
// nothing back, not even an echo, closes the link.
TEST(ConnectKeepAlive, ASerialLinkStaysWhileAnythingAnswers)
{
    emu::GatewayEmulator emulator;
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT"), 0, 1);
    startEmulator(emulator);
    Probe p;
    ASSERT_TRUE(p.openSerial(emulator));
    p.link.setConnected(true);

    p.idleFor(16);
    p.tick(); // ERROR
    EXPECT_EQ(p.disconnects, 0);
    p.idleFor(16);
    p.tick(); // OK
    EXPECT_EQ(p.disconnects, 0);
    emulator.setEcho(false, false);
    emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT"));
    p.idleFor(16);
    p.tick(); // nothing
    EXPECT_EQ(p.disconnects, 1);
    EXPECT_EQ(probes(emulator), 3);
}

// Keys typed in the Terminal since the last Return hold the probe, which
// would join their line; a Return or a Backspace over the last key lets it
// go. A line feed (Ctrl+J) ends no line at the gateway, so it lets nothing go.
TEST(ConnectKeepAlive, AnUnfinishedTerminalLineHoldsTheProbe)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Probe p;
    ASSERT_TRUE(p.openSerial(emulator));
    p.link.setConnected(true);

    struct Step {
        const char* keys;
        bool probed;
    } steps[] = {{"AT", false}, {"\b", false}, {"\b", true}, {"ATI", false}, {"\n", false}, {"\r", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys);
        for (const char* k = step.keys; *k; ++k)
            ASSERT_EQ(p.link.sendTerminalKey(*k), Link::KeySent::Sent);
        p.link.pause(300); // the gateway's echo and answer
        p.link.commRead(4096);
        emulator.clearReceived();
        p.idleFor(20);
        p.tick();
        // Nothing at all goes out while the line is open, so nothing joins it.
        EXPECT_EQ(emulator.receivedBytes(), step.probed ? QByteArray("AT\r\n") : QByteArray());
    }
    EXPECT_EQ(p.disconnects, 0);
}

TEST(ConnectKeepAlive, ProbesOnlyAnIdleOpenLinkThatNoActivityUses)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Probe p;
    ASSERT_TRUE(p.openSerial(emulator));

    struct Case {
        const char* name;
        bool connected;
        qint64 idle;
        bool activity;
        bool terminal;
        bool probed;
    } cases[] = {
        {"not connected", false, 20, false, false, false},
        {"busy with a page", true, 20, true, false, false},
        {"not idle long enough", true, 14, false, false, false},
        {"terminal open", true, 60, false, true, false},
        {"terminal idle too long", true, 92, false, true, true},
        {"idle", true, 17, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.clearReceived();
        p.link.setConnected(c.connected);
        p.activity = c.activity;
        p.terminal = c.terminal;
        p.idleFor(c.idle);
        p.tick();
        EXPECT_EQ(probes(emulator), c.probed ? 1 : 0);
    }
    EXPECT_EQ(p.disconnects, 0);
}
