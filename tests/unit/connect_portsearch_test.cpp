/*
 * Searches lists of serial ports for a gateway and checks which port wins, what state it is left
 * in and what the operator is told. The candidates are an emulator, a pseudo-terminal that never
 * answers and paths that cannot be opened, so each way to fail can be placed ahead of a success.
 * The search returns its findings in a Comm, while flags, error text and the connecting window's
 * state are collected beside it.
 */
#include "connect_support.h"

#include "link/portsearch.h"
#include "platform/serialport.h"
#include "support/ptypair.h"

#include <gtest/gtest.h>

using namespace rz;
using namespace connecttest;

namespace
{
const QString kMissingPort = "/dev/rz-no-such-port";

// Holds one search with all it leaves behind. A test that searches twice uses a second object, so
// flags and errors of the first cannot leak in.
struct Search {
    Link link;
    RecordingUi ui;
    SearchFlags flags;
    QByteArray errors;
    Comm result;

    // A port name selects the single-port mode, in which the later candidates are not tried. Left
    // empty, the whole list is searched.
    void run(const QStringList& ports, const QString& portName = {})
    {
        Comm comm;
        comm.linkType = LinkSerial;
        comm.searchPorts = ports;
        comm.portName = portName;
        result = searchSerialPorts(link, comm, flags, ui, nullptr, errors);
    }
};
} // namespace

TEST(ConnectPortSearch, FindsTheGatewayOnALaterPortAndPutsItFirst)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator, emu::GatewayKind::ZW);
    Search s;
    s.run({kMissingPort, "/dev/rz-other", emulator.serialPath()});

    EXPECT_EQ(s.result.portName, emulator.serialPath());
    // The found port changes places with the first one and the rest stay put. Moving it to the
    // front instead would give emulator, missing, other.
    EXPECT_EQ(s.result.searchPorts, (QStringList{emulator.serialPath(), "/dev/rz-other", kMissingPort}));
    ASSERT_TRUE(s.result.handle);
    EXPECT_TRUE(s.result.handle->isOpen());
    EXPECT_EQ(s.result.baudRate, 57600);
    EXPECT_FALSE(s.flags.notFound || s.flags.bootLoader || s.flags.cancelled);
    // Each failed port adds one line, in the order of the attempts.
    EXPECT_EQ(s.errors, kMissingPort.toLocal8Bit() + " : L220\n/dev/rz-other : L220\n");
    EXPECT_TRUE(emulator.receivedCommands().contains("ATI3"));
    EXPECT_FALSE(s.ui.connectingShown);
    EXPECT_TRUE(s.ui.callerEnabled);
    EXPECT_EQ(s.ui.connectingLine, "[" + emulator.serialPath().toLocal8Bit() + "] : L106 57600 Bd/s");
}

TEST(ConnectPortSearch, SinglePortModeGivesUpAfterTheFirstCandidate)
{
    // This port opens but stays silent, so its error is L49 and not the L220 of a port that cannot
    // be opened.
    PtyPair mute;
    ASSERT_TRUE(mute.isValid());
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Search s;
    s.run({mute.slavePath(), emulator.serialPath()}, mute.slavePath());

    EXPECT_TRUE(s.flags.notFound);
    EXPECT_TRUE(s.result.portName.isEmpty());
    EXPECT_FALSE(s.result.handle);
    EXPECT_EQ(s.result.baudRate, 0);
    EXPECT_EQ(s.errors, mute.slavePath().toLocal8Bit() + " : L49\n");
    EXPECT_TRUE(emulator.receivedCommands().isEmpty()) << "the later candidate is not tried";
    const QByteArray sent = mute.read(100);
    // Only the start and the end of the traffic are fixed; what is sent between them is left open.
    EXPECT_TRUE(sent.startsWith("fff:020000050000F915at\r\n")) << sent.constData();
    EXPECT_TRUE(sent.endsWith("ATI3\r\n"));
}

TEST(ConnectPortSearch, TheBootProbeTellsEchoBootLoaderAndGateway)
{
    struct Case {
        const char* name;
        emu::ProbeVariant variant;
        bool bootLoader;
        // A boot loader ends the search before ATI3 is sent. An echo alone is not taken for one,
        // so the echoing device still gets ATI3.
        bool atTest;
    } cases[] = {
        {"gateway", emu::ProbeVariant::Normal, false, true},
        {"echoing device", emu::ProbeVariant::EchoingDevice, false, true},
        {"boot loader", emu::ProbeVariant::BootLoader, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::GatewayEmulator emulator;
        emulator.setProbeVariant(c.variant);
        startEmulator(emulator);
        Search s;
        s.run({emulator.serialPath()});
        EXPECT_EQ(s.flags.bootLoader, c.bootLoader);
        ASSERT_TRUE(s.result.handle);
        EXPECT_TRUE(s.result.handle->isOpen()) << "the port stays open for what follows";
        EXPECT_EQ(s.result.portName, emulator.serialPath());
        EXPECT_EQ(emulator.receivedCommands().contains("ATI3"), c.atTest);
    }
}

TEST(ConnectPortSearch, CancelIsNoticedBeforeTheNextCandidate)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Search s;
    s.ui.cancelOnShow = true;
    s.run({emulator.serialPath()});
    EXPECT_TRUE(s.flags.cancelled);
    EXPECT_TRUE(s.result.portName.isEmpty());
    EXPECT_FALSE(s.result.handle);
    EXPECT_FALSE(s.ui.connectingShown);
    EXPECT_TRUE(s.ui.callerEnabled);
    EXPECT_TRUE(emulator.receivedCommands().isEmpty());

    // With no candidates the window still opens and closes once, and no flag is set, not even
    // notFound.
    Search none;
    none.run({});
    EXPECT_EQ(none.ui.connectingShows, 1);
    EXPECT_FALSE(none.ui.connectingShown);
    EXPECT_FALSE(none.result.handle);
    EXPECT_FALSE(none.flags.notFound || none.flags.bootLoader || none.flags.cancelled);
}

TEST(ConnectPortSearch, TheVoiceSearchTakesAnOkAndHasNoCancel)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Search s;
    // The same request stops the normal search. Here it must have no effect.
    s.ui.cancelOnShow = true;
    Comm comm;
    comm.linkType = LinkSerial;
    comm.searchPorts = {kMissingPort, emulator.serialPath()};
    s.result = searchSerialPortsVoice(s.link, comm, s.flags, s.ui, nullptr, s.errors);
    EXPECT_FALSE(s.flags.cancelled);
    ASSERT_TRUE(s.result.handle);
    EXPECT_EQ(s.result.searchPorts.front(), emulator.serialPath());
    // A plain OK is enough for this search, so the gateway is never asked to identify itself.
    EXPECT_FALSE(emulator.receivedCommands().contains("ATI3"));
}
