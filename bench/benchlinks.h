#pragma once

// The links a bench measures against the gateway emulator: the emulator
// with the benches' login, and a Telnet link logged in to it.

#include "emulator/gatewayemulator.h"
#include "link/link.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"
#include "support/linksettings.h"

namespace bench
{

inline const QByteArray benchUser = "bench";
inline const QByteArray benchPassword = "bench-only";

// Starts the emulator with the benches' login, its serial line paced to
// `baud` both ways.
inline void startEmulator(rz::emu::GatewayEmulator& emulator, int baud)
{
    emulator.setCredentials(benchUser, benchPassword);
    emulator.setSerialPacing(baud);
    emulator.start();
}

// Connects `link` over `telnet` to the emulator and logs in.
inline void logInOverTelnet(rz::Link& link, rz::TelnetClient& telnet, rz::emu::GatewayEmulator& emulator)
{
    link.attachTelnetClient(&telnet);
    changeLinkSettings(link, [](rz::CommSettings& s) {
        s.linkType = rz::LinkLan;
        s.lanTimeout = 5000;
    });
    telnet.connectToHost("127.0.0.1", emulator.telnetPort());
    rz::waitFor([&] { return telnet.isConnected(); }, 3000);
    QByteArray answer;
    link.readAnswer(1024);
    link.commWrite(benchUser + "\r\n");
    rz::waitFor([&] { return link.record().telnetDataReceived(); }, 2000);
    link.commRead(1024);
    link.sendCommand(benchPassword + "\r\n", answer, 1024, true);
}

} // namespace bench
