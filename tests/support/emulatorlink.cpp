/*
 * Runs a gateway emulator and connects a link to it, over Telnet with a login or over a
 * pseudo-terminal. The constructor starts the emulator before either connect method asks it for
 * its port or path. The Telnet client belongs to this object and the link holds only a pointer to
 * it, so the teardown detaches it before destroying it.
 */
#include "support/emulatorlink.h"
#include "link/serialtransport.h"
#include "support/linksettings.h"

#include "platform/waits.h"

EmulatorLink::EmulatorLink()
{
    // connectTelnet() sends this same pair, so both places must change together.
    emulator.setCredentials("admin", "test-only");
    emulator.start();
}

EmulatorLink::~EmulatorLink()
{
    // Nothing reads the link any more, also not a rest, as the program's
    // own close does before the port goes.
    link.stopReadingOff();
    link.attachTelnetClient(nullptr);
    telnet.reset();
    link.releasePort();
    emulator.stop();
}

bool EmulatorLink::connectTelnet(quint32 lanTimeoutMs)
{
    telnet = std::make_unique<rz::TelnetClient>();
    link.attachTelnetClient(telnet.get());
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = rz::LinkLan;
        s.lanTimeout = lanTimeoutMs;
    });
    telnet->connectToHost("127.0.0.1", emulator.telnetPort());
    if (!rz::waitFor([this] { return telnet->isConnected(); }, 3000))
        return false;
    // Login: prompt, user name, password prompt, password, OK.
    if (!link.readAnswer(1024).contains("login:"))
        return false;
    QByteArray answer;
    link.commWrite("admin\r\n");
    // The password prompt is awaited and read away here, so that it does not count as part of the
    // answer to the password.
    rz::waitFor([this] { return link.record().telnetDataReceived(); }, 2000);
    link.commRead(1024);
    bool error = false;
    link.sendAndReadAnswer("test-only\r\n", answer, 1024, error, true);
    link.setConnected(!error);
    return !error;
}

bool EmulatorLink::connectSerial()
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = rz::LinkSerial; });
    link.usePort(rz::SerialTransport::openComPort(emulator.serialPath(), 57600), 0);
    link.setConnected(link.record().handle != nullptr);
    return link.record().connected;
}
