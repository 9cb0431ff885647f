#include "platform/serialport.h"

#include "platform/linestatusreader.h"
#include "platform/waits.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rz
{

namespace
{
speed_t speedCode(qint32 baudRate)
{
    static const struct {
        qint32 rate;
        speed_t code;
    } speeds[] = {{300, B300},       {600, B600},       {1200, B1200},    {2400, B2400},   {4800, B4800},
                  {9600, B9600},     {19200, B19200},   {38400, B38400},  {57600, B57600}, {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& s : speeds)
        if (s.rate == baudRate)
            return s.code;
    return B0;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

// Marks one read or write in progress for the length of a scope.
class SerialPort::Use
{
  public:
    explicit Use(SerialPort& port) : port_(port), ok_(port.beginUse()) {}
    ~Use()
    {
        if (ok_)
            port_.endUse();
    }
    explicit operator bool() const { return ok_; }

  private:
    SerialPort& port_;
    bool ok_;
};

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    // Whoever still uses the port holds it alive; here nobody does.
    QMutexLocker lock(&mutex_);
    closeDescriptors();
}

bool SerialPort::open(const QString& device, qint32 baudRate)
{
    close();
    QMutexLocker lock(&mutex_);
    device_ = device;
    failed_ = false;
    closing_ = false;
    watchingCall_ = false;
    carrierDownBeforeCall_ = false;
    carrierWatched_ = false;
    carrierLost_ = false;
    endLine_.clear();
    callEnd_ = EndLineFilter();
    passed_.clear();
    const speed_t speed = speedCode(baudRate);
    if (speed == B0) {
        error_ = QStringLiteral("Unsupported speed %1").arg(baudRate);
        return false;
    }
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = systemError();
        return false;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        error_ = systemError();
        ::close(fd);
        return false;
    }
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        error_ = systemError();
        ::close(fd);
        return false;
    }
    // No sharing, as the gateway's port is opened; a pseudo-terminal has no
    // modem lines, which is no reason to fail.
    ioctl(fd, TIOCEXCL);
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &lines);
    fd_ = fd;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    carrierDownBeforeCall_ = carrier() == CarrierLine::Down;
    return true;
}

void SerialPort::closeDescriptors()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    fd_ = -1;
    wakeFd_ = -1;
}

bool SerialPort::beginUse()
{
    QMutexLocker lock(&mutex_);
    if (fd_ < 0 || closing_)
        return false;
    ++users_[QThread::currentThreadId()];
    return true;
}

void SerialPort::endUse()
{
    QMutexLocker lock(&mutex_);
    const Qt::HANDLE self = QThread::currentThreadId();
    if (--users_[self] <= 0)
        users_.remove(self);
    // A close asked for while we were inside is carried out now.
    if (users_.isEmpty() && closing_)
        closeDescriptors();
    idle_.wakeAll();
}

bool SerialPort::usedByThisThread() const
{
    return users_.contains(QThread::currentThreadId());
}

void SerialPort::close()
{
    QMutexLocker lock(&mutex_);
    if (fd_ < 0)
        return;
    closing_ = true;
    if (wakeFd_ >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
    // From inside the operation's own event processing the operation is
    // below us on the stack: it closes the port as it returns.
    if (usedByThisThread())
        return;
    const QDeadlineTimer bound(closeBoundMs);
    while (!users_.isEmpty() && !bound.hasExpired())
        idle_.wait(&mutex_, bound);
    if (users_.isEmpty())
        closeDescriptors();
    // Otherwise the last operation to leave closes it.
}

bool SerialPort::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return fd_ >= 0 && !closing_;
}

bool SerialPort::hasFailed() const
{
    QMutexLocker lock(&mutex_);
    return fd_ >= 0 && failed_;
}

QString SerialPort::errorString() const
{
    QMutexLocker lock(&mutex_);
    return error_;
}

bool SerialPort::applyTermios(const std::function<bool(termios&)>& change)
{
    Use use(*this);
    if (!use)
        return false;
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0 || !change(tio) || tcsetattr(fd_, TCSANOW, &tio) != 0) {
        QMutexLocker lock(&mutex_);
        error_ = systemError();
        return false;
    }
    return true;
}

bool SerialPort::setBaudRate(qint32 baudRate)
{
    const speed_t speed = speedCode(baudRate);
    return speed != B0 && applyTermios([speed](termios& tio) {
               return cfsetispeed(&tio, speed) == 0 && cfsetospeed(&tio, speed) == 0;
           });
}

bool SerialPort::setLineFormat(int dataBits, Parity parity, StopBits stopBits, bool ctsFlow)
{
    if (dataBits < 5 || dataBits > 8)
        return false;
    return applyTermios([&](termios& tio) {
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
        tio.c_cflag |= sizes[dataBits - 5];
        switch (parity) {
        case Parity::None:
            break;
        case Parity::Odd:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Even:
            tio.c_cflag |= PARENB;
            break;
        case Parity::Mark:
            tio.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case Parity::Space:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
        }
        // One and a half stop bits exist only with 5 data bits; the line
        // driver takes two for it.
        if (stopBits != StopBits::One)
            tio.c_cflag |= CSTOPB;
        if (ctsFlow)
            tio.c_cflag |= CRTSCTS;
        return true;
    });
}

bool SerialPort::setDataTerminalReady(bool on)
{
    Use use(*this);
    if (!use)
        return false;
    int line = TIOCM_DTR;
    return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

void SerialPort::setReadTimeouts(const ReadTimeouts& timeouts)
{
    QMutexLocker lock(&mutex_);
    timeouts_ = timeouts;
}

SerialPort::ReadTimeouts SerialPort::readTimeouts() const
{
    QMutexLocker lock(&mutex_);
    return timeouts_;
}

CarrierLine SerialPort::carrier() const
{
    return lineStatusReader().carrier(fd_, device_);
}

void SerialPort::noteCarrierBeforeCall()
{
    {
        QMutexLocker lock(&mutex_);
        if (watchingCall_ || carrierDownBeforeCall_)
            return;
    }
    if (carrier() != CarrierLine::Down)
        return;
    QMutexLocker lock(&mutex_);
    if (!watchingCall_)
        carrierDownBeforeCall_ = true;
}

bool SerialPort::carrierGone()
{
    {
        QMutexLocker lock(&mutex_);
        if (!carrierWatched_ || carrierLost_)
            return carrierLost_;
    }
    const CarrierLine now = carrier();
    if (now == CarrierLine::Up)
        return false;
    QMutexLocker lock(&mutex_);
    if (!carrierWatched_)
        return carrierLost_;
    if (now == CarrierLine::NotReported) {
        // The port no longer tells the line (its modem lines fail while
        // data still flows): the modem's own NO CARRIER is all that is
        // left to tell the call's end, for the rest of the call.
        carrierWatched_ = false;
        callEnd_.watchFor(endLine_);
        return false;
    }
    carrierLost_ = true;
    return true;
}

void SerialPort::watchCall(const QByteArray& endLine)
{
    Use use(*this);
    const CarrierLine now = use ? carrier() : CarrierLine::NotReported;
    {
        QMutexLocker lock(&mutex_);
        watchingCall_ = true;
        // A carrier that is always up, or a port without the line, tells
        // nothing of the call: the modem's words do.
        carrierWatched_ = carrierDownBeforeCall_ && now == CarrierLine::Up;
        carrierLost_ = false;
        endLine_ = endLine;
        callEnd_ = EndLineFilter(carrierWatched_ ? QByteArray() : endLine);
        afterDrop_ = EndLineFilter(endLine);
    }
    if (now == CarrierLine::Up)
        applyTermios([](termios& tio) {
            tio.c_cflag &= ~CLOCAL;
            return true;
        });
}

bool SerialPort::callEnded() const
{
    QMutexLocker lock(&mutex_);
    return callEnd_.found() || carrierLost_;
}

void SerialPort::checkFarEnd()
{
    Use use(*this);
    if (!use)
        return;
    if (carrierGone())
        return;
    bool watching = false;
    {
        QMutexLocker lock(&mutex_);
        if (failed_ || callEnd_.found())
            return;
        // Only the modem's words need reading to be known.
        watching = watchingCall_ && !carrierWatched_;
    }
    // What waits beyond this much is read when it is asked for: a gateway
    // that floods the line neither holds us here nor fills the memory.
    constexpr qsizetype kAtMost = 1 << 16;
    char buffer[4096];
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return;
        if (!watching || !(p.revents & POLLIN)) {
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                QMutexLocker lock(&mutex_);
                failed_ = true;
            }
            return;
        }
        {
            QMutexLocker lock(&mutex_);
            if (callEnd_.found() || passed_.size() >= kAtMost)
                return;
        }
        // A tty without data reads as 0 bytes; the poll said there are some.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                QMutexLocker lock(&mutex_);
                failed_ = true;
            }
            return;
        }
        passRead(QByteArray(buffer, n), 0);
    }
}

QByteArray SerialPort::passRead(const QByteArray& raw, qsizetype room)
{
    // The modem speaks once the carrier has dropped: what was read then
    // may hold its own end line, which is not the call's text even where
    // the carrier ends the call.
    const bool dropped = carrierGone();
    QMutexLocker lock(&mutex_);
    QByteArray text = !watchingCall_ ? raw
                      : dropped      ? afterDrop_.pass(callEnd_.pass(raw))
                                     : callEnd_.pass(raw);
    if (text.size() > room) {
        passed_ += text.mid(room);
        text.truncate(room);
    }
    return text;
}

QByteArray SerialPort::takePassed(qsizetype count)
{
    QMutexLocker lock(&mutex_);
    const QByteArray text = passed_.left(count);
    passed_.remove(0, text.size());
    return text;
}

qint64 SerialPort::write(const QByteArray& data)
{
    Use use(*this);
    if (!use || data.isEmpty())
        return 0;
    noteCarrierBeforeCall();
    if (carrierGone() || callEnded())
        return 0;
    const QMutexLocker whole(&writeMutex_);
    qint64 written = 0;
    const QDeadlineTimer deadline(2000 + data.size());
    while (written < data.size() && !deadline.hasExpired()) {
        const ssize_t n = ::write(fd_, data.constData() + written, size_t(data.size() - written));
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, int(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime()))));
    }
    return written;
}

SerialPort::Ready SerialPort::pollOnce(int ms)
{
    // What comes after the carrier's drop is the modem's, not the call's.
    if (carrierGone())
        return Ready::Ended;
    pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int n = ::poll(p, 2, qMax(0, ms));
    if (n <= 0)
        return Ready::Quiet;
    if (p[1].revents & POLLIN) {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
        return Ready::Ended;
    }
    if (p[0].revents & POLLIN)
        return Ready::Data;
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        QMutexLocker lock(&mutex_);
        failed_ = true;
        return Ready::Ended;
    }
    return Ready::Quiet;
}

SerialPort::Ready SerialPort::waitReadable(int ms)
{
    const QDeadlineTimer deadline(qMax(0, ms));
    if (!inGuiThread()) {
        // Short slices, so that a stop request is seen even without a wake.
        for (;;) {
            if (QThread::currentThread()->isInterruptionRequested() || !isOpen())
                return Ready::Ended;
            const Ready ready = pollOnce(int(qMin<qint64>(50, deadline.remainingTime())));
            if (ready != Ready::Quiet || deadline.hasExpired())
                return ready;
        }
    }
    // In the window's thread the window stays alive meanwhile.
    Ready ready = pollOnce(0);
    if (ready != Ready::Quiet || ms <= 0)
        return ready;
    waitFor(
        [&] {
            ready = pollOnce(0);
            return ready != Ready::Quiet || !isOpen();
        },
        ms);
    return isOpen() ? ready : Ready::Ended;
}

void SerialPort::dropStaleWake()
{
    // A wake meant for an earlier wait (a worker stopped between two reads)
    // must not end this one at once; a stop asked for meanwhile is still
    // seen through the thread's interruption request.
    quint64 count = 0;
    [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &count, sizeof count);
}

QByteArray SerialPort::read(int count)
{
    Use use(*this);
    QByteArray data;
    if (!use || count <= 0)
        return data;
    dropStaleWake();
    data = takePassed(count);
    if (!data.isEmpty() || carrierGone() || callEnded())
        return data;
    const ReadTimeouts t = readTimeouts();
    const QDeadlineTimer total(t.totalConstantMs + qint64(count) * t.totalMultiplierMs);
    while (data.size() < count) {
        const int interval = data.isEmpty() ? int(total.remainingTime()) : t.intervalMs;
        if (waitReadable(int(qMin<qint64>(interval, total.remainingTime()))) != Ready::Data)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, size_t(qMin<qsizetype>(sizeof buffer, count - data.size())));
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                QMutexLocker lock(&mutex_);
                failed_ = true;
                break;
            }
            continue;
        }
        data += passRead(QByteArray(buffer, n), count - data.size());
        if (callEnded() || total.hasExpired())
            break;
    }
    return data;
}

QByteArray SerialPort::readAvailable(int count, int ms)
{
    Use use(*this);
    if (!use || count <= 0)
        return {};
    dropStaleWake();
    if (QByteArray passed = takePassed(count); !passed.isEmpty())
        return passed;
    const QDeadlineTimer deadline(qMax(0, ms));
    // Text held back as the possible start of the call's end is no text yet.
    while (!callEnded()) {
        if (waitReadable(int(deadline.remainingTime())) != Ready::Data)
            return {};
        QByteArray data(count, Qt::Uninitialized);
        const ssize_t n = ::read(fd_, data.data(), size_t(count));
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                QMutexLocker lock(&mutex_);
                failed_ = true;
            }
            return {};
        }
        data.truncate(n);
        const QByteArray text = passRead(data, count);
        if (!text.isEmpty() || deadline.hasExpired())
            return text;
    }
    return {};
}

void SerialPort::clearInput()
{
    Use use(*this);
    if (!use)
        return;
    tcflush(fd_, TCIFLUSH);
    char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
    QMutexLocker lock(&mutex_);
    passed_.clear();
}

void SerialPort::wake()
{
    QMutexLocker lock(&mutex_);
    if (wakeFd_ >= 0) {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

} // namespace rz
