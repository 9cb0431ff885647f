// Exchanges per second over Telnet and over the serial line against the
// gateway emulator, next to the floor that the link's prescribed pauses
// allow: 100 ms after each write, 10 ms per Telnet chunk, and on the serial
// line the quarter second of quiet line that ends every read.
#include "emulator/gatewayemulator.h"
#include "link/link.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace
{
const int kExchanges = 20;

double exchangesPerSecond(rz::Link& link)
{
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    int ok = 0;
    for (int i = 0; i < kExchanges; ++i)
        ok += link.sendCommand("AT\r\n", answer, 1024).isEmpty() ? 0 : 1;
    if (ok != kExchanges)
        std::printf("  warning: %d of %d exchanges failed\n", kExchanges - ok, kExchanges);
    return kExchanges * 1000.0 / double(timer.elapsed());
}

void report(const char* name, double measured, double floorMs)
{
    const double floorRate = 1000.0 / floorMs;
    std::printf("%-8s %6.2f exchanges/s, floor %6.2f/s, ratio %.2f\n", name, measured, floorRate,
                measured / floorRate);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    rz::emu::GatewayEmulator emulator;
    emulator.setCredentials("bench", "bench-only");
    emulator.start();

    {
        rz::Link link;
        rz::TelnetClient telnet;
        link.attachTelnetClient(&telnet);
        link.comm.linkType = rz::LinkLan;
        link.comm.lanTimeout = 5000;
        telnet.connectToHost("127.0.0.1", emulator.telnetPort());
        rz::waitFor([&] { return telnet.isConnected(); }, 3000);
        QByteArray answer;
        link.readAnswer(1024);
        link.commWrite("bench\r\n");
        rz::waitFor([&] { return link.comm.telnetDataReceived(); }, 2000);
        link.commRead(1024);
        link.sendCommand("bench-only\r\n", answer, 1024, true);
        report("telnet", exchangesPerSecond(link), 110);
    }
    {
        rz::Link link;
        link.comm.linkType = rz::LinkSerial;
        link.comm.handle = link.openComPort(emulator.serialPath(), 57600);
        report("serial", exchangesPerSecond(link), 100 + 230);
    }
    emulator.stop();
    return 0;
}
