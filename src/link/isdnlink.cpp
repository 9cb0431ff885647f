/*
 * Opens, dials and hangs up an ISDN modem using the command texts and answer lists stored in its
 * record. Opening finds the record by name and turns its settings into a ready port; dialling and
 * hanging up then talk through the Link, which must already hold that port. A command counts as
 * accepted when one of its OK texts occurs in what the modem sent. Hanging up closes the port
 * whatever was answered, while dialling leaves it open on every outcome.
 */
#include "link/isdnlink.h"

#include "link/connectui.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "link/serialportorder.h"
#include "link/textsplit.h"
#include "platform/serialport.h"
#include "platform/waits.h"

namespace rz
{

namespace
{

using Command = IsdnModemRecord::Command;

// Read time-outs of the modem port: 70 ms between bytes, 70 ms per byte
// plus 160 ms in all.
const SerialPort::ReadTimeouts kModemTimeouts{70, 70, 160};
// Bounds one read or exchange, not the dial's answer, which is joined from many reads.
constexpr int kAnswerSize = 1024;
constexpr int kHangUpAnswerSize = 128;

bool applyPortSettings(SerialPort& port, const PortDcb& dcb)
{
    // The stored bytes are cast to enums below, so values past the last enumerator are turned away
    // first.
    if (dcb.parity() > PortDcb::SpaceParity || dcb.stopBits() > PortDcb::TwoStop)
        return false;
    return dcb.baudRate() > 0 && port.setBaudRate(qint32(dcb.baudRate())) &&
           port.setLineFormat(dcb.dataBits(), SerialPort::Parity(dcb.parity()),
                              SerialPort::StopBits(dcb.stopBits()), dcb.ctsFlow());
}

constexpr int kErrorIcon = 16;

} // namespace

QList<QByteArray> answerList(const QByteArray& list)
{
    return splitByChar(list, ';');
}

bool containsAny(const QByteArray& answer, const QList<QByteArray>& entries)
{
    // contains() finds an empty text in every answer, so an empty entry must not count as a match.
    for (const QByteArray& entry : entries)
        if (!entry.isEmpty() && answer.contains(entry))
            return true;
    return false;
}

std::shared_ptr<SerialPort> openIsdnModem(const QString& modemFile, const QByteArray& name,
                                          const ComPortResolver& resolve)
{
    IsdnModemRecord record;
    if (!isdnModemFind(modemFile, name, record))
        return nullptr;
    const QString device = resolve(record.comPort());
    if (device.isEmpty())
        return nullptr;
    auto port = std::make_shared<SerialPort>();
    const PortDcb dcb = record.portSettings();
    // A stored rate of 0 is raised to 1 for the open only. applyPortSettings still sees the 0 and
    // refuses it, so such a record gives no port even if the device opened.
    if (!port->open(device, qint32(qMax<quint32>(dcb.baudRate(), 1))) || !applyPortSettings(*port, dcb)) {
        port->close();
        return nullptr;
    }
    port->setReadTimeouts(kModemTimeouts);
    return port;
}

void hangUpIsdnModem(Link& link, const QString& modemFile, const QByteArray& name, ConnectUi& ui,
                     QObject* mainWindow)
{
    const QByteArray disconnecting = ui.labelOrDefault(734, "Disconnecting");
    ui.setConnectingText(disconnecting, disconnecting + "...");
    ui.showConnecting();
    ui.setCallerEnabled(mainWindow, false);

    IsdnModemRecord record;
    if (isdnModemFind(modemFile, name, record) && link.record().handle) {
        const QByteArray escape = record.command(Command::CommandLine);
        // The escape goes out without a CR, unlike the disconnect command. An empty or partly
        // written one skips the talk with the modem and leads straight to closePort.
        if (!escape.isEmpty() && link.commWrite(escape) == escape.size()) {
            // Wait until the seconds clock turns, keeping the window alive.
            const qint64 start = secondsClock();
            // Lasts up to about a second, depending on where in the second it began; the clock is
            // looked at every 100 ms.
            while (secondsClock() == start)
                sleepProcessing(100);
            const QByteArray answer = link.commRead(kHangUpAnswerSize);
            // With an empty OK list nothing matches: neither the disconnect command nor the DTR
            // drop follows.
            if (containsAny(answer, answerList(record.okList(Command::CommandLine)))) {
                QByteArray reply;
                link.sendAndWait(record.command(Command::Disconnect) + "\r", reply, kHangUpAnswerSize, 1000);
                if (containsAny(reply, answerList(record.okList(Command::Disconnect))))
                    link.record().handle->setDataTerminalReady(false);
            }
        }
    }
    link.closePort();
    ui.hideConnecting();
    ui.setCallerEnabled(mainWindow, true);
}

IsdnDialResult isdnDialSequence(Link& link, const IsdnModemRecord& record, const QByteArray& number,
                                ConnectUi& ui, int dialSeconds)
{
    // Silence and a wrong answer both count as not accepted, and so does any answer when the
    // record's OK list is empty.
    auto accepted = [&](const QByteArray& command, Command which, int ms) {
        QByteArray answer;
        link.sendAndWait(command, answer, kAnswerSize, ms);
        return containsAny(answer, answerList(record.okList(which)));
    };
    auto refuse = [&](int label) {
        ui.msgBox(ui.label(label), ui.labelOrDefault(47, "Error"), kErrorIcon);
        return IsdnDialResult::Refused;
    };

    // A modem still on line from an earlier call answers the escape.
    if (accepted(record.command(Command::CommandLine), Command::CommandLine, 1500) &&
        !accepted(record.command(Command::Disconnect) + "\r", Command::Disconnect, 3000))
        return refuse(715);
    // Echo is the one setup command a record may leave empty. For the two after it an empty text
    // still sends a bare CR, and an OK must come back.
    const QByteArray echo = record.command(Command::EchoOn);
    if (!echo.isEmpty() && !accepted(echo + "\r", Command::EchoOn, 200))
        return refuse(716);
    if (!accepted(record.command(Command::HangOnDtr) + "\r", Command::HangOnDtr, 200))
        return refuse(717);
    if (!accepted(record.command(Command::SwitchX75) + "\r", Command::SwitchX75, 200))
        return refuse(717);

    const QByteArray dial = record.command(Command::Dial) + number + "\r";
    // This failure shows no message here; the caller learns of it from the result alone.
    if (link.commWrite(dial) < dial.size())
        return IsdnDialResult::WriteFailed;
    const QList<QByteArray> okList = answerList(record.okList(Command::Dial));
    const QList<QByteArray> errorList = answerList(record.errorList(Command::Dial));
    const qint64 start = secondsClock();
    QByteArray answer;
    for (;;) {
        // An answer may come in pieces: the lists are matched against all of it.
        answer += link.commRead(kAnswerSize);
        sleepProcessing(50);
        // Cancel is looked at before the answer, so it wins even over a CONNECT read in the same
        // round.
        if (ui.connectCancelRequested())
            break;
        // What came is examined before the time: a read of a line that was
        // never quiet may end past the dial's time with the CONNECT in it.
        if (containsAny(answer, okList))
            return IsdnDialResult::Connected;
        // OK texts were tried first, so an answer holding both kinds counts as connected. With
        // dialSeconds 10 a difference of 10 goes on and 11 ends the dial.
        if (containsAny(answer, errorList) || secondsClock() - start > dialSeconds)
            break;
    }
    ui.msgBox("No response in timeout or cancelled", "Info", kErrorIcon);
    return IsdnDialResult::NoConnection;
}

} // namespace rz
