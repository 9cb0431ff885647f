// The time of one exchange over Telnet and over the serial line (paced to
// 57600 Bd both ways) against the gateway emulator, next to the floor that
// the link's prescribed pauses allow: 100 ms after each write, 10 ms per
// Telnet chunk, and on the serial line the 230 ms of quiet line that ends
// every read; the wire time of command and answer overlaps the pause.
#include "benchlinks.h"
#include "benchrow.h"
#include "emulator/gatewayemulator.h"
#include "link/link.h"
#include "link/serialtransport.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"
#include "support/linksettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace
{
const int kExchanges = 20;
constexpr int kBaud = 57600;
constexpr double kWriteWaitMs = 100;
constexpr double kTelnetStepMs = 10;
constexpr double kSerialQuietMs = 160 + 70;
// "AT" and its answer as the gateway sends it, at 10 bits a byte.
constexpr double kSerialWireMs =
    double(sizeof "AT\r\n" - 1 + sizeof "AT\r\n\r\nOK\r\n" - 1) * 10 * 1000 / kBaud;

// The time of one exchange, or -1 when one of them failed.
double msPerExchange(rz::Link& link)
{
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kExchanges; ++i)
        if (link.sendCommand("AT\r\n", answer, 1024).isEmpty())
            return -1;
    return double(timer.elapsed()) / kExchanges;
}

// False when the row failed.
bool measure(const char* name, rz::Link& link, double floorMs)
{
    bench::BenchRow row(name);
    for (int run = 0; run < bench::benchRuns && !row.failed(); ++run) {
        const double ms = msPerExchange(link);
        if (ms < 0)
            row.fail("an exchange got no answer");
        else
            row.add(ms, floorMs);
    }
    row.print();
    return row.passed();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    rz::emu::GatewayEmulator emulator;
    bench::startEmulator(emulator, kBaud);

    bool allPassed = true;
    {
        rz::Link link;
        rz::TelnetClient telnet;
        bench::logInOverTelnet(link, telnet, emulator);
        allPassed &= measure("telnet", link, kWriteWaitMs + kTelnetStepMs);
    }
    {
        rz::Link link;
        changeLinkSettings(link, [](rz::CommSettings& s) { s.linkType = rz::LinkSerial; });
        link.usePort(rz::SerialTransport::openComPort(emulator.serialPath(), kBaud), kBaud);
        // The answer crosses the line while the program waits after its write.
        allPassed &= measure("serial", link, std::max(kWriteWaitMs, kSerialWireMs) + kSerialQuietMs);
    }
    emulator.stop();
    return allPassed ? 0 : 1;
}
