#include "emulator/modemline.h"

#include "emulator/emulatorstate.h"
#include "emulator/modemstate.h"
#include "emulator/ptymaster.h"
#include "emulator/session.h"

#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace rz::emu
{

namespace
{
constexpr int kTickMs = 10;
// The gateway's text that the tool does not read is dropped once this much
// waits, as a real modem's buffer would lose it; an answer that finds less
// waiting goes out whole, however long.
constexpr qsizetype kMaxPendingOutput = 1 << 20;
constexpr qsizetype kMaxLineLength = 256;

qsizetype skipDigits(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && text.at(at) >= '0' && text.at(at) <= '9')
        ++at;
    return at;
}

// The text after "AT" is made of the modem's own commands only: what a
// Hayes modem takes, not the gateway's families ("&V", "%", "!", ...).
bool modemCommands(const QByteArray& commands)
{
    qsizetype at = 0;
    while (at < commands.size()) {
        const char c = commands.at(at);
        if (c == ' ') {
            ++at;
        } else if (c == 'D' || c == '+') {
            // A dial or an extended command takes the rest of the line.
            return true;
        } else if (c == '&') {
            if (at + 1 >= commands.size() || !QByteArray("CDFKW").contains(commands.at(at + 1)))
                return false;
            at = skipDigits(commands, at + 2);
        } else if (c == 'S') {
            const qsizetype number = skipDigits(commands, at + 1);
            if (number == at + 1 || number >= commands.size())
                return false;
            if (commands.at(number) == '?')
                at = number + 1;
            else if (commands.at(number) == '=')
                at = skipDigits(commands, number + 1);
            else
                return false;
        } else if (QByteArray("EHILMOQVXZ").contains(c)) {
            at = skipDigits(commands, at + 1);
        } else {
            return false;
        }
    }
    return true;
}

QTimer* singleShotTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    return timer;
}
} // namespace

ModemLine::ModemLine(EmulatorState& gateway, ModemState& modem, QObject* parent)
    : QObject(parent), gateway_(gateway), modem_(modem), ticker_(new QTimer(this)),
      dialTimer_(singleShotTimer(this)), escapeTimer_(singleShotTimer(this)),
      greetTimer_(singleShotTimer(this)), lossTimer_(singleShotTimer(this))
{
    connect(lossTimer_, &QTimer::timeout, this, [this] { endCall(HangUpCause::Remote, true); });
    connect(ticker_, &QTimer::timeout, this, &ModemLine::tick);
    connect(dialTimer_, &QTimer::timeout, this, &ModemLine::dialAnswered);
    connect(escapeTimer_, &QTimer::timeout, this, &ModemLine::escapeConfirmed);
    connect(greetTimer_, &QTimer::timeout, this, [this] {
        if (session_)
            session_->greet();
    });
}

ModemLine::~ModemLine()
{
    close();
}

bool ModemLine::open()
{
    // Unlike the gateway's own line no slave stays open here, so the modem
    // sees the tool close its port (the DTR drop).
    const PtyMaster pty = openPtyMaster(B9600, false);
    if (pty.master < 0)
        return false;
    master_ = pty.master;
    path_ = pty.path;
    setCallCarrier(false);
    quiet_.start();
    ticker_->start(kTickMs);
    return true;
}

void ModemLine::close()
{
    ticker_->stop();
    delete session_;
    session_ = nullptr;
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

// The line is polled: a closed port shows as a hang-up of the master, which
// a socket notifier would report over and over.
void ModemLine::tick()
{
    if (master_ < 0)
        return;
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, 0) < 0)
        return;
    const bool open = !(fd.revents & POLLHUP);
    if (open)
        lineOpen_ = true;
    if (fd.revents & POLLIN) {
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count <= 0)
                break;
            take(QByteArray(buffer, static_cast<qsizetype>(count)));
        }
    }
    if (mode_ == Mode::Dialing) {
        const ModemConfig config = modem_.config();
        if (!config.dialProgress.isEmpty() && sinceProgress_.hasExpired(config.dialProgressMs)) {
            sinceProgress_.start();
            say(config.dialProgress);
        }
    }
    if (lineOpen_ && !open) {
        lineOpen_ = false;
        output_.clear();
        line_.clear();
        if (mode_ != Mode::Command)
            endCall(HangUpCause::Dtr, false);
    }
    flush();
}

void ModemLine::take(const QByteArray& bytes)
{
    const qint64 silence = quiet_.restart();
    switch (mode_) {
    case Mode::Dialing:
        // Any character stops a dial.
        modem_.recordCommand("<abort>");
        dialTimer_->stop();
        mode_ = Mode::Command;
        result("NO CARRIER");
        return;
    case Mode::Online: {
        const int guard = modem_.config().guardMs;
        if (escape_.isEmpty() && silence < guard) {
            takeOnline(bytes);
            return;
        }
        // Perhaps an escape: held back until the guard time after it passed.
        // Only "+" begins one; a line end after a pause is text of the call.
        escape_ += bytes;
        const QByteArray plus = QByteArray(escape_).replace("\r", "").replace("\n", "");
        if (escape_.startsWith('+') && plus.size() <= 3 && plus.count('+') == plus.size()) {
            if (plus.size() == 3)
                escapeTimer_->start(guard);
            return;
        }
        escapeTimer_->stop();
        const QByteArray held = escape_;
        escape_.clear();
        takeOnline(held);
        return;
    }
    case Mode::Command:
    case Mode::Escaped:
        for (char c : bytes)
            commandByte(c);
        return;
    }
}

void ModemLine::takeOnline(const QByteArray& bytes)
{
    if (session_)
        session_->feed(bytes);
}

void ModemLine::escapeConfirmed()
{
    escape_.clear();
    if (mode_ != Mode::Online)
        return;
    modem_.recordCommand("+++");
    mode_ = Mode::Escaped;
    result("OK");
}

void ModemLine::commandByte(char c)
{
    if (c == '\n' || c == '\0')
        return;
    if (echo_)
        say(QByteArray(1, c));
    if (c != '\r') {
        if (line_.size() < kMaxLineLength)
            line_ += c;
        return;
    }
    const QByteArray line = line_.trimmed();
    line_.clear();
    if (!line.isEmpty())
        commandLine(line);
}

void ModemLine::commandLine(const QByteArray& line)
{
    modem_.recordCommand(line);
    const ModemConfig config = modem_.config();
    const QByteArray upper = line.toUpper();
    if (!upper.startsWith("AT"))
        return;
    for (const QByteArray& refused : config.refused) {
        if (refused.toUpper() == upper) {
            result("ERROR");
            return;
        }
    }
    const QByteArray command = upper.mid(2);
    if (!modemCommands(command)) {
        result("ERROR");
        return;
    }
    if (command.startsWith("D")) {
        if (mode_ == Mode::Escaped) {
            result("ERROR");
            return;
        }
        mode_ = Mode::Dialing;
        sinceProgress_.start();
        dialTimer_->start(config.answerDelayMs);
        return;
    }
    if (command.startsWith("H")) {
        if (mode_ == Mode::Escaped)
            endCall(HangUpCause::Ath, false);
        result("OK");
        return;
    }
    if (command.startsWith("O")) {
        if (mode_ != Mode::Escaped) {
            result("NO CARRIER");
            return;
        }
        mode_ = Mode::Online;
        result(config.connectText);
        return;
    }
    if (const qsizetype at = command.indexOf("&C"); at >= 0) {
        const bool follows = command.mid(at + 2, 1) != "0";
        modem_.updateConfig([follows](ModemConfig& c) { c.carrierFollowsCall = follows; });
        setCallCarrier(callCarrier_);
    }
    if (command.startsWith("E"))
        echo_ = command.mid(1, 1) != "0";
    if (command.startsWith("I"))
        say("\r\n" + config.identification + "\r\n");
    result("OK");
}

void ModemLine::dialAnswered()
{
    if (mode_ != Mode::Dialing)
        return;
    const ModemConfig config = modem_.config();
    mode_ = Mode::Command;
    switch (config.outcome) {
    case DialOutcome::Connect:
        break;
    case DialOutcome::Busy:
        result("BUSY");
        return;
    case DialOutcome::NoCarrier:
        result("NO CARRIER");
        return;
    case DialOutcome::NoAnswer:
        result("NO ANSWER");
        return;
    case DialOutcome::NoDialtone:
        result("NO DIALTONE");
        return;
    case DialOutcome::Error:
        result("ERROR");
        return;
    }
    if (config.unplugOnAnswer) {
        // Gone before a word of the call could cross the line.
        close();
        return;
    }
    // An earlier call is over by now, whatever of its end still waits.
    if (endedCall_) {
        modem_.recordHangUp(*endedCall_);
        endedCall_.reset();
    }
    mode_ = Mode::Online;
    escape_.clear();
    delete session_;
    session_ = new Session(gateway_, *this, *this, Channel::Serial, this);
    modem_.setOnline(true);
    setCallCarrier(true);
    result(config.connectText);
    greetTimer_->start(config.greetingDelayMs);
}

void ModemLine::setCallCarrier(bool up)
{
    callCarrier_ = up;
    modem_.setCarrier(up || !modem_.config().carrierFollowsCall);
}

void ModemLine::endCall(HangUpCause cause, bool sayNoCarrier)
{
    // The carrier goes first; the modem tells of it after.
    setCallCarrier(false);
    dialTimer_->stop();
    escapeTimer_->stop();
    greetTimer_->stop();
    lossTimer_->stop();
    escape_.clear();
    if (session_) {
        session_->detach();
        session_->deleteLater();
        session_ = nullptr;
    }
    const bool wasCall = mode_ == Mode::Online || mode_ == Mode::Escaped;
    mode_ = Mode::Command;
    // What of the gateway's text had not crossed the line yet is lost with
    // the carrier.
    if (cause == HangUpCause::Remote || cause == HangUpCause::Gateway)
        output_.clear();
    if (sayNoCarrier)
        result("NO CARRIER");
    // The call is over for those who wait on the modem once it has told the
    // tool so, as a real modem's result code comes with its command mode.
    if (wasCall) {
        endedCall_ = cause;
        flush();
    }
}

void ModemLine::callOverOnceSaid()
{
    if (!endedCall_ || !output_.isEmpty())
        return;
    modem_.setOnline(false);
    modem_.recordHangUp(*endedCall_);
    endedCall_.reset();
}

void ModemLine::send(const QByteArray& bytes)
{
    if (mode_ == Mode::Online || mode_ == Mode::Escaped)
        write(bytes);
}

void ModemLine::dropCall()
{
    if ((mode_ != Mode::Online && mode_ != Mode::Escaped) || lossTimer_->isActive())
        return;
    const int lossMs = modem_.config().carrierLossMs;
    if (lossMs <= 0) {
        endCall(HangUpCause::Remote, true);
        return;
    }
    // The carrier is gone: the modem waits for it in vain, then hangs up.
    // Nothing crosses the line meanwhile.
    setCallCarrier(false);
    greetTimer_->stop();
    if (session_) {
        session_->detach();
        session_->deleteLater();
        session_ = nullptr;
    }
    output_.clear();
    lossTimer_->start(lossMs);
}

bool ModemLine::hangUp()
{
    QTimer::singleShot(0, this, [this] { endCall(HangUpCause::Gateway, true); });
    return true;
}

void ModemLine::restartGateway(int)
{
    hangUp();
}

void ModemLine::result(const QByteArray& code)
{
    say("\r\n" + code + "\r\n");
}

void ModemLine::write(const QByteArray& bytes)
{
    if (master_ < 0 || !lineOpen_)
        return;
    if (output_.size() >= kMaxPendingOutput) {
        modem_.countDropped(bytes.size());
        qWarning("modem emulator: %lld bytes of the gateway's text dropped, %lld unread bytes wait",
                 static_cast<long long>(bytes.size()), static_cast<long long>(output_.size()));
        return;
    }
    output_ += bytes;
    flush();
}

void ModemLine::say(const QByteArray& bytes)
{
    if (master_ < 0 || !lineOpen_)
        return;
    output_ += bytes;
    flush();
}

void ModemLine::flush()
{
    // What waits goes on at the next tick.
    const int pacingBaud = gateway_.config().serialPacingBaud;
    while (!output_.isEmpty() && master_ >= 0) {
        qint64 wanted = output_.size();
        if (pacingBaud > 0) {
            wanted = qMin(wanted, outputPacer_.allowance(pacingBaud));
            if (wanted <= 0)
                return;
        }
        const ssize_t count = ::write(master_, output_.constData(), static_cast<size_t>(wanted));
        if (count <= 0)
            break;
        outputPacer_.took(count);
        output_.remove(0, count);
    }
    if (output_.isEmpty()) {
        outputPacer_.ranDry();
        callOverOnceSaid();
    }
}

} // namespace rz::emu
