/*
 * Drives a dial-up modem with AT commands over a serial port: it lists and probes ports, places a
 * call and ends it. dialCall checks the modem, sends the number and then stays in dialingExec
 * while the timer runs poll, which gathers bytes into line_ and hands each finished line to
 * resultLine. These report back through dataReady_ and port_ and close the dialing window, which
 * lets dialCall go on. A connected port moves from port_ to the link, and hangUp takes it back
 * from there.
 */
#include "link/hayesmodem.h"

#include "link/connectui.h"
#include "link/link.h"
#include "link/modemcall.h"
#include "link/modemui.h"
#include "link/okanswer.h"
#include "platform/serialport.h"
#include "platform/textcodec.h"
#include "platform/waits.h"

#include <QSerialPortInfo>
#include <QTimer>

#include <utility>

namespace rz
{

namespace
{

constexpr qint32 kModemSpeed = 9600;
constexpr int kErrorIcon = 16;
// Read time-outs of the data call, as on a gateway's own port.
const SerialPort::ReadTimeouts kDataTimeouts{70, 70, 160};

QByteArray fillLabel(const QByteArray& label, const QByteArray& rest)
{
    return label + " " + rest;
}

// Collects what the port sends until one of `words` is in it or `ms` passed.
QByteArray collect(SerialPort& port, const QList<QByteArray>& words, int ms)
{
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The limit covers the whole answer, not each read: with ms = 500 and 480 ms gone, the
        // next read gets 20 ms instead of 50.
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            break;
        answer += port.readAvailable(256, int(qMin<qint64>(left, 50)));
        // The search runs over everything collected so far, so a word split between two reads, "O"
        // and then "K", is still found.
        for (const QByteArray& word : words)
            if (answer.contains(word))
                return answer;
        // A dead port ends the wait early; callers get what had arrived by then and must judge it
        // themselves.
        if (!port.isOpen() || port.hasFailed() || port.callEnded())
            break;
    }
    return answer;
}

QByteArray firstInformationLine(const QByteArray& answer)
{
    // For "ATI\r\r\nModem X\r\n\r\nOK\r\n" the echo is skipped and "Modem X" is returned; trimming
    // removes the CR that splitting at LF leaves behind.
    for (QByteArray line : answer.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.toUpper().startsWith("AT") || line == "OK" || line == "ERROR")
            continue;
        return line;
    }
    return {};
}

} // namespace

QByteArray HayesModemEntry::name() const
{
    const QByteArray port = fromUi(portName);
    // Gives "Modem X (COM3)", or just "COM3" without an identification.
    return identification.isEmpty() ? port : identification + " (" + port + ")";
}

QList<HayesModemEntry> hayesListModems(const QStringList& ports)
{
    QList<HayesModemEntry> modems;
    for (const QString& portName : ports)
        modems.append({portName, fromUi(QSerialPortInfo(portName).description())});
    return modems;
}

QByteArray hayesProbeModem(const QString& portName, int answerMs)
{
    SerialPort port;
    if (!port.open(portName, kModemSpeed))
        return {};
    QByteArray identification;
    port.clearInput();
    if (port.write("ATI\r") == 4) {
        const QByteArray answer = collect(port, {"OK", "ERROR"}, answerMs);
        // Text from an answer that holdsOk does not accept, such as one cut off by the time limit,
        // is not used as a name.
        if (holdsOk(answer))
            identification = firstInformationLine(answer);
    }
    port.close();
    return identification;
}

HayesModem::HayesModem(Link& link, ConnectUi& ui, ModemUi& windows, QObject* parent)
    : QObject(parent), link_(link), ui_(ui), windows_(windows), pollTimer_(new QTimer(this))
{
    // Default setup, run only after CONNECT; setCallSetup replaces it as a whole, time-outs
    // included.
    callSetup_ = [](SerialPort& port) {
        port.setReadTimeouts(kDataTimeouts);
        return port.setBaudRate(kModemSpeed);
    };
    pollTimer_->setInterval(20);
    connect(pollTimer_, &QTimer::timeout, this, &HayesModem::poll);
}

HayesModem::~HayesModem() = default;

QString HayesModem::modemPort(int index) const
{
    return index >= 0 && index < modems_.size() ? modems_[index].portName : QString();
}

QString HayesModem::probeModem(int index, int answerMs)
{
    if (index < 0 || index >= modems_.size())
        return {};
    // The result replaces the system's description even when it is empty, so a silent modem is
    // then listed by its port name alone.
    modems_[index].identification = hayesProbeModem(modems_[index].portName, answerMs);
    return toUi(modems_[index].name());
}

QStringList HayesModem::refreshModems(const QStringList& ports)
{
    // The list is built anew, so identifications from earlier probes are dropped and positions may
    // change.
    modems_ = hayesListModems(ports);
    QStringList names;
    for (const HayesModemEntry& modem : modems_)
        names << toUi(modem.name());
    return names;
}

HayesModem::DialResult HayesModem::dialCall(const QByteArray& number)
{
    // State of the previous dial must go first: a dataReady_ left true would stop poll from
    // reading and make this dial look connected.
    windows_.dialingClear();
    callActive_ = false;
    dataReady_ = false;
    line_.clear();
    if (modems_.isEmpty())
        return LineUnusable;
    const int index = link_.record().modemIndex;
    const int device = index >= 0 && index < modems_.size() ? index : 0;

    port_ = std::make_shared<SerialPort>();
    if (!port_->open(modems_[device].portName, kModemSpeed)) {
        port_.reset();
        return LineUnusable;
    }
    // A modem that does not take commands cannot place the call.
    port_->clearInput();
    if (port_->write("AT\r") != 3 || !holdsOk(collect(*port_, {"OK", "ERROR"}, 2000))) {
        port_->close();
        port_.reset();
        return LineUnusable;
    }
    windows_.dialingAdd(
        fillLabel(ui_.label(712), link_.record().modemName + " (ID " + QByteArray::number(device) + ") ..."));
    windows_.dialingAdd(fillLabel(ui_.label(713), number + " ..."));

    const QByteArray dial = "ATD" + number + "\r";
    // A partly written command could dial a wrong number, so anything short of the full length
    // ends the attempt.
    if (port_->write(dial) != dial.size()) {
        port_->close();
        port_.reset();
        return LineUnusable;
    }
    // All of this must be set before dialingExec, since poll does its work while that call is
    // running. The clock starts after the dial command, so the modem check does not count against
    // the time-out.
    callActive_ = true;
    windows_.dialingAdd(ui_.label(706));
    dialClock_.start();
    pollTimer_->start();
    windows_.dialingExec();
    pollTimer_->stop();

    // The exchange empties port_, leaving the link as holder of the open port. After a failure
    // code callEnded has already reset port_, and abortDial then sends nothing.
    if (dataReady_) {
        link_.usePort(std::exchange(port_, nullptr), 0);
        return Connected;
    }
    // Closed by the operator or given up: the modem may still be dialling.
    abortDial();
    return NoConnection;
}

bool HayesModem::dialModem(const QByteArray& number)
{
    // Cleared first, or an earlier cancel would silence the error message of this dial.
    windows_.setDialCancelled(false);
    const DialResult result = dialCall(number);
    if (windows_.dialCancelled())
        return false;
    if (result == Connected)
        return true;
    ui_.msgBox(ui_.label(result == LineUnusable ? 719 : 727), ui_.label(47), kErrorIcon);
    return false;
}

void HayesModem::poll()
{
    // A connected port belongs to the link's data, so a late tick must not read from it.
    if (!callActive_ || dataReady_ || !port_)
        return;
    if (!port_->isOpen() || port_->hasFailed()) {
        windows_.dialingAdd("Line has been unexpectedly closed");
        callEnded();
        return;
    }
    // Byte by byte, so that nothing the gateway sends after CONNECT is taken
    // from the link.
    for (;;) {
        // Zero wait keeps the GUI thread free; the loop ends once the input is drained.
        const QByteArray byte = port_->readAvailable(1, 0);
        if (byte.isEmpty())
            break;
        // CR and LF each end a line: "\r\nBUSY\r\n" yields empty lines, which are ignored, and one
        // "BUSY".
        if (byte[0] != '\r' && byte[0] != '\n') {
            line_ += byte;
            continue;
        }
        const QByteArray line = line_.trimmed();
        line_.clear();
        // After true, port_ may already be reset, so the loop must not touch it again.
        if (!line.isEmpty() && resultLine(line))
            return;
    }
    const int limit = link_.record().modemTimeout;
    // A limit of 60 gives 60000 ms; the product is formed in 64 bits so that a large setting
    // cannot overflow. abortDial comes before callEnded because it needs the port still open.
    if (limit > 0 && dialClock_.elapsed() > qint64(limit) * 1000) {
        windows_.dialingAdd(ui_.label(710));
        abortDial();
        callEnded();
    }
}

// The modem's result codes, as the call states of the dialing window; true
// when the dial has ended.
bool HayesModem::resultLine(const QByteArray& line)
{
    const QByteArray code = line.toUpper();
    // Only the start is compared, as modems may add the speed, as in "CONNECT 9600".
    if (code.startsWith("CONNECT")) {
        // A port that cannot carry the call ends the dial.
        if (!callSetup_(*port_)) {
            windows_.dialingAdd(ui_.label(710));
            hangUpCall(*port_);
            callEnded();
            return true;
        }
        watchModemCall(*port_);
        // Set before the window closes, because dialCall reads it as soon as dialingExec returns.
        dataReady_ = true;
        pollTimer_->stop();
        windows_.dialingClose();
        return true;
    }
    struct Code {
        const char* text;
        int label;
    };
    // A positive label is shown before the general text 710, 0 shows 710 alone and -1 shows
    // nothing: BUSY adds 707 and 710, ERROR adds no line.
    static const Code failures[] = {{"BUSY", 707},         {"NO ANSWER", 708}, {"NO DIALTONE", 709},
                                    {"NO DIAL TONE", 709}, {"NO CARRIER", 0},  {"ERROR", -1}};
    for (const Code& failure : failures) {
        if (code != failure.text)
            continue;
        if (failure.label > 0)
            windows_.dialingAdd(ui_.label(failure.label));
        if (failure.label >= 0)
            windows_.dialingAdd(ui_.label(710));
        callEnded();
        return true;
    }
    // Other lines, such as the echoed command, leave the dial running.
    return false;
}

void HayesModem::callEnded()
{
    pollTimer_->stop();
    if (port_)
        port_->close();
    port_.reset();
    callActive_ = false;
    windows_.dialingClose();
}

// Any character stops a modem that is still dialling; "ATH" makes sure.
void HayesModem::abortDial()
{
    if (port_ && port_->isOpen()) {
        port_->write("\r");
        collect(*port_, {"NO CARRIER", "OK"}, 1000);
        port_->write("ATH\r");
        collect(*port_, {"OK"}, 1000);
        port_->setDataTerminalReady(false);
        port_->close();
    }
    port_.reset();
    callActive_ = false;
}

void HayesModem::hangUp()
{
    // The link gives up its handle before any test, so it is cleared even when the port is already
    // closed.
    const std::shared_ptr<SerialPort> port = link_.releasePort();
    if (!port || !port->isOpen())
        return;
    // A call that has ended already leaves the modem nothing to end.
    if (port->callEnded() || port->hasFailed())
        port->close();
    else
        hangUpCall(*port);
}

void HayesModem::hangUpCall(SerialPort& port)
{
    // A modem set to hang up on DTR reports the end of the call.
    if (port.setDataTerminalReady(false)) {
        // Waits 2000 ms with the default guard time.
        const QByteArray answer = collect(port, {"NO CARRIER", "OK"}, 2 * guardMs_);
        port.setDataTerminalReady(true);
        // The call's end may also show as the carrier gone or the modem's
        // NO CARRIER taken by the port's watch.
        if (answer.contains("NO CARRIER") || holdsOk(answer) || port.hasFailed() || port.callEnded()) {
            port.close();
            return;
        }
    }
    // The escape needs silence on both sides of "+++".
    sleepProcessing(guardMs_ + guardMs_ / 10);
    // An old "OK" in the input would pass for the answer to the escape.
    port.clearInput();
    // "+++" is sent without CR, and the wait includes the silence after it, 2500 ms by default.
    // ATH follows only after OK; in data mode it would go to the other side as data.
    if (port.write("+++") == 3 && holdsOk(collect(port, {"OK"}, guardMs_ + 1500))) {
        port.write("ATH\r");
        collect(port, {"OK", "NO CARRIER"}, 2000);
    }
    port.close();
}

} // namespace rz
