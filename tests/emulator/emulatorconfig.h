#pragma once

#include "emulator/gatewayidentity.h"
#include "emulator/gatewaykind.h"

#include <QByteArray>

namespace rz::emu
{

// How the gateway greets a new session.
enum class LoginVariant {
    Prompt,        // "ZQ login: ", "Password: ", then "OK" or "Login incorrect" and the prompt again
    PasswordFirst, // starts at "Password: "; the first line brings the login prompt
    NoPrompt,      // no login at all: commands are taken at once
    RejectAll,     // prompts as usual but refuses every user name and password
};

// What answers the boot-mode probe of the serial port search.
enum class ProbeVariant {
    Normal,        // the gateway: it echoes what it gets (when serial echo is on)
    EchoingDevice, // answers the probe with exactly "ffff:020000050000F915", then acts as the gateway
    BootLoader,    // the gateway waits in its boot loader (see BootLoader) until it is flashed
    Mute,          // nothing answers at all
};

struct EmulatorConfig {
    GatewayKind kind = GatewayKind::ZQ;
    // No built-in account: with an empty user name every login is refused.
    QByteArray user;
    QByteArray password;
    LoginVariant loginVariant = LoginVariant::Prompt;
    // The serial console is normally logged in already; when set, the serial
    // session asks for a login like Telnet does (prompt on the first line and
    // after every restart).
    bool serialLoginRequired = false;
    ProbeVariant probeVariant = ProbeVariant::Normal;
    // The gateway echoes every character it gets, a CR as CR LF.
    bool telnetEcho = true;
    bool serialEcho = true;
    // Settings of unknown registers answer ERROR instead of creating them.
    bool strictRegisters = false;
    // Firmware that knows no dial tone to VoIP: E08 takes the option bits
    // alone and answers ERROR to the two-value form.
    bool oneValueE08 = false;
    // Firmware that knows only the older free-minutes form: H<n><k> takes
    // two numbers a tariff and answers ERROR to the form with the AoC
    // intervals.
    bool olderFreeMinutes = false;
    // After a protocol change the gateway's Telnet login answers "OK" and
    // at once "Init: OK" as its modules come up.
    bool initAfterTelnetLogin = false;
    // How long a restart keeps the gateway away.
    int restartDelayMs = 3000;
    // A slow boot firmware: its flash erase takes this long; through the
    // erase and through the boot time of a restart the serial line shows a
    // progress line every progressLineMs (none when 0).
    int eraseMs = 0;
    int progressLineMs = 0;
    // Takes the tool's bytes on the serial line no faster than this line speed
    // would carry them (10 bits a byte); 0 takes them as fast as they come.
    int serialPacingBaud = 0;
    // Sends the gateway's text on Telnet no faster than this many bytes a
    // second, as a gateway that makes a long listing as it goes; 0 sends each
    // answer at once.
    int telnetBytesPerSecond = 0;
    // A Return while a page of a listing still goes out stops the page: what
    // has not left the gateway yet is never sent. Otherwise the page goes
    // out whole, whatever comes meanwhile.
    bool listingStopsAtReturn = false;
    GatewayIdentity identity;
};

} // namespace rz::emu
