#pragma once

#include "emulator/gatewayemulator.h"
#include "link/link.h"
#include "platform/telnetclient.h"

#include <memory>

// A running emulator and a link to it, logged in, for tests of everything
// that talks to a gateway without going through the connect dialogs.
class EmulatorLink
{
  public:
    EmulatorLink();
    ~EmulatorLink();

    // Opens a Telnet link and logs in as user "admin"; false on failure.
    bool connectTelnet(quint32 lanTimeoutMs = 1000);
    // Opens the emulator's pseudo-terminal as a serial link.
    bool connectSerial();

    rz::emu::GatewayEmulator emulator;
    rz::Link link;
    std::unique_ptr<rz::TelnetClient> telnet;
};
