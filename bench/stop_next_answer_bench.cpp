// The time from a Stop to the next command's own answer, per link type,
// against the gateway emulator: an act writes its last command (a tracing
// Stop, "AT!RX") and leaves its answer to the link's reader, and the next
// command ("ATI3") is asked for at once. The row divides that time by the
// link's plain exchange of the same next command: 1 would be that exchange
// alone, and what lies above it is the Stop's answer and the quiet the
// reader lets follow it. A next answer that is not the command's own fails
// the row.
#include "benchlinks.h"
#include "benchrow.h"
#include "emulator/gatewayemulator.h"
#include "emulator/hayesmodem.h"
#include "link/link.h"
#include "link/serialtransport.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"
#include "support/linksettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr int kBaud = 57600;
constexpr int kExchanges = 5;
const QByteArray kStop = "AT!RX\r";
const QByteArray kNext = "ATI3\r\n";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The plain exchange of the next command, in ms; its answer in `answer`.
double plainExchangeMs(rz::Link& link, QByteArray& answer)
{
    std::vector<double> times;
    for (int i = 0; i < kExchanges; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (link.sendCommand(kNext, answer, 4096).isEmpty())
            return -1;
        times.push_back(double(timer.elapsed()));
    }
    return median(times);
}

// From the Stop's write to the next command's answer, in ms; -1 when that
// answer is not `own`.
double stopToNextAnswerMs(rz::Link& link, const QByteArray& own)
{
    QElapsedTimer timer;
    timer.start();
    if (link.commWrite(kStop) < kStop.size())
        return -1;
    link.readOffAnswer();
    QByteArray answer;
    link.sendCommand(kNext, answer, 4096);
    const double ms = double(timer.elapsed());
    return answer == own ? ms : -1;
}

// False when the row failed.
bool measure(const char* name, rz::Link& link)
{
    bench::BenchRow row(name, "exchange");
    for (int run = 0; run < bench::benchRuns && !row.failed(); ++run) {
        QByteArray own;
        const double exchangeMs = plainExchangeMs(link, own);
        if (exchangeMs <= 0) {
            row.fail("the plain exchange got no answer");
            break;
        }
        const double ms = stopToNextAnswerMs(link, own);
        if (ms < 0)
            row.fail("the next command did not get its own answer");
        else
            row.add(ms, exchangeMs);
    }
    row.print();
    // The reader is done before the link goes.
    rz::waitFor([&] { return !link.readingOff(); }, 20000);
    return row.passed();
}

// What the port brings until it has been quiet for `quietMs`.
QByteArray drain(rz::Link& link, int quietMs)
{
    QByteArray text;
    for (;;) {
        const QByteArray part = link.transport().readFor(4096, quietMs);
        if (part.isEmpty())
            return text;
        text += part;
    }
}

// A call through the emulated modem or terminal adapter, dialled by hand.
bool dial(rz::Link& link, rz::emu::HayesModemEmulator& modem, quint8 linkType)
{
    changeLinkSettings(link, [linkType](rz::CommSettings& s) { s.linkType = linkType; });
    link.usePort(rz::SerialTransport::openComPort(modem.serialPath(), kBaud), kBaud);
    if (link.commWrite("ATD5551234\r") <= 0)
        return false;
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    while (!answer.contains("CONNECT") && waited.elapsed() < 10000)
        answer += link.transport().readFor(4096, 200);
    // The gateway's greeting after the call is up.
    drain(link, 1500);
    return answer.contains("CONNECT");
}

bool onModem(const char* name, rz::emu::GatewayEmulator& emulator, bool isdn)
{
    rz::emu::HayesModemEmulator modem(emulator);
    if (isdn)
        modem.actAsIsdnAdapter();
    if (!modem.start()) {
        std::printf("%-26s FAILED: the modem did not start\n", name);
        return false;
    }
    modem.setAnswerDelay(50);
    modem.setGuardTime(100);
    bool passed = false;
    {
        rz::Link link;
        if (dial(link, modem, isdn ? rz::LinkIsdnModem : rz::LinkModem))
            passed = measure(name, link);
        else
            std::printf("%-26s FAILED: no call\n", name);
        link.closePort();
    }
    modem.stop();
    return passed;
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
        allPassed &= measure("telnet", link);
    }
    {
        rz::Link link;
        changeLinkSettings(link, [](rz::CommSettings& s) { s.linkType = rz::LinkSerial; });
        link.usePort(rz::SerialTransport::openComPort(emulator.serialPath(), kBaud), kBaud);
        allPassed &= measure("serial", link);
        link.closePort();
    }
    allPassed &= onModem("dial-up", emulator, false);
    allPassed &= onModem("isdn", emulator, true);
    emulator.stop();
    return allPassed ? 0 : 1;
}
