/*
 * Searches the candidate serial ports for a gateway and returns the Comm with the port that
 * answered. For each candidate, search opens the port, probes for the boot loader, then sends the
 * PortTest's command and reads until its predicate accepts the text. Failures are appended to
 * sectionErrors on the way, while the outcome travels in the Comm and the SearchFlags. The two
 * public searches differ only in their PortTest. Every way out of search passes endSearch, which
 * hides the connecting window and enables the caller again.
 */
#include "link/portsearch.h"

#include "link/connectui.h"
#include "link/identification.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "link/serialtransport.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QCoreApplication>
#include <functional>

namespace rz
{

namespace
{
const qint32 kSpeed = 57600;
const int kProbeReadSize = 22; // 21 characters and the terminator
const int kAnswerSeconds = 2;

// What tells a gateway on the port: the answer to the test command.
struct PortTest {
    QByteArray command;
    // Called after every read with all text so far, so it has to cope with half a line.
    std::function<bool(const QByteArray&)> answered;
    // A cancel request is looked at between ports only, not while one port is being tested.
    bool cancellable;
};

bool holdsDeviceCode(const QByteArray& text)
{
    return kindNamedIn(text).has_value();
}

void processEvents()
{
    if (inGuiThread())
        QCoreApplication::processEvents();
}

void endSearch(ConnectUi& ui, QObject* caller)
{
    ui.hideConnecting();
    ui.setCallerEnabled(caller, true);
}

// Swaps rather than shifts: finding C in A, B, C gives C, B, A. A port that is first or missing
// changes nothing.
void moveToFront(QStringList& ports, const QString& port)
{
    const qsizetype at = ports.indexOf(port);
    if (at > 0)
        ports.swapItemsAt(0, at);
}

// The probe strings go straight to the port: they are no commands and no
// LOG records.
void writeRaw(SerialPort* port, const QByteArray& data)
{
    port->write(data);
    sleepProcessing(10);
}

// Sends the test command and collects the answer byte by byte until it
// tells a gateway or the wait is over.
bool gatewayAnswers(Link& link, SerialPort* port, const PortTest& test)
{
    link.serialTransport().comWrite(port, "at\r\n");
    // Reads off the answer to the plain "at"; left unread, its OK could pass for the answer to the
    // voice test's command.
    link.serialTransport().comReadText(port, 512);
    link.serialTransport().comWrite(port, test.command);
    sleepProcessing(10);
    const qint64 sent = secondsClock();
    QByteArray received;
    for (int read = 0;; ++read) {
        if (read % 40 == 0)
            processEvents();
        const char c = link.serialTransport().comReadByte(port);
        // A 0 counts as nothing read, so it never enters the text.
        if (c != 0)
            received += c;
        if (test.answered(received))
            return true;
        // Counted from the sending and not extended by incoming text, so a port that keeps talking
        // cannot hold up the search.
        if (secondsClock() - sent > kAnswerSeconds)
            return false;
    }
}

Comm search(Link& link, Comm comm, SearchFlags& flags, ConnectUi& ui, QObject* caller,
            QByteArray& sectionErrors, const PortTest& test)
{
    ui.showConnecting();
    ui.setCallerEnabled(caller, false);
    // Taken before the loop overwrites portName. A preset name does not choose the port; it ends
    // the search after the first candidate that fails.
    const bool singlePort = !comm.portName.isEmpty();
    flags = SearchFlags{};

    // A list of its own keeps `candidate` valid while moveToFront reorders comm.searchPorts.
    const QStringList candidates = comm.searchPorts;
    for (const QString& candidate : candidates) {
        comm.portName = candidate;
        if (test.cancellable) {
            processEvents();
            if (ui.connectCancelRequested()) {
                endSearch(ui, caller);
                flags.cancelled = true;
                comm.portName.clear();
                return comm;
            }
        }
        const QByteArray name = comm.portName.toLocal8Bit();
        std::shared_ptr<SerialPort> port = SerialTransport::openComPort(comm.portName, kSpeed);
        bool found = false;
        if (!port) {
            sectionErrors += name + " : " + ui.labelOrDefault(220, "Port cannot be opened") + "\n";
        } else {
            ui.setConnectingText("[" + name + "] : " + ui.labelOrDefault(107, "Trying to connect..."),
                                 "[" + name + "] : " + ui.labelOrDefault(106, "Searching gateway at") + " " +
                                     QByteArray::number(kSpeed) + " Bd/s");
            if (probeBootMode(link, port.get()) == ProbeBootLoader) {
                endSearch(ui, caller);
                comm.baudRate = kSpeed;
                // The boot loader's port is handed back still open, without the close and fresh
                // open a tested port gets.
                comm.handle = port;
                flags.bootLoader = true;
                moveToFront(comm.searchPorts, candidate);
                return comm;
            }
            found = gatewayAnswers(link, port.get(), test);
            if (!found)
                sectionErrors += name + " : " + ui.labelOrDefault(49, "Gateway not found") + "\n";
        }
        if (found) {
            // A fresh open leaves nothing of the test behind.
            port->close();
            port = SerialTransport::openComPort(comm.portName, kSpeed);
            comm.handle = port;
            // If the second open fails, handle is null and the rate 0, although portName stays
            // set.
            comm.baudRate = port ? kSpeed : 0;
            moveToFront(comm.searchPorts, candidate);
            break;
        }
        if (port)
            port->close();
        // Cleared after each miss, so a search through all ports without a hit shows in the empty
        // name and null handle; notFound is set for a preset port only.
        comm.portName.clear();
        comm.handle.reset();
        comm.baudRate = 0;
        if (singlePort) {
            endSearch(ui, caller);
            flags.notFound = true;
            return comm;
        }
    }
    endSearch(ui, caller);
    return comm;
}
} // namespace

int probeBootMode(Link& link, SerialPort* port)
{
    writeRaw(port, "fff");
    writeRaw(port, ":020000050000F915");
    const QByteArray echo = link.serialTransport().comReadText(port, kProbeReadSize);
    if (echo.isEmpty())
        return ProbeNoAnswer;
    if (echo == "ffff:020000050000F915") {
        // Ends the line the probe text left open, so that the next command starts on a line of its
        // own.
        writeRaw(port, "\r\n");
        return ProbeEcho;
    }
    // Any other text gets this second string, and only "[ BOOT ]" in the reply tells the boot
    // loader. ProbeNoAnswer therefore also covers a device that sent something else.
    writeRaw(port, ":00000012EE");
    return link.serialTransport().comReadText(port, kProbeReadSize).contains("[ BOOT ]") ? ProbeBootLoader
                                                                                         : ProbeNoAnswer;
}

Comm searchSerialPorts(Link& link, Comm comm, SearchFlags& flags, ConnectUi& ui, QObject* caller,
                       QByteArray& sectionErrors)
{
    return search(link, std::move(comm), flags, ui, caller, sectionErrors,
                  {"ATI3\r\n", holdsDeviceCode, true});
}

Comm searchSerialPortsVoice(Link& link, Comm comm, SearchFlags& flags, ConnectUi& ui, QObject* caller,
                            QByteArray& sectionErrors)
{
    return search(link, std::move(comm), flags, ui, caller, sectionErrors,
                  {"AT\r\n", [](const QByteArray& text) { return holdsOk(text); }, false});
}

} // namespace rz
