/*
 * Moves bytes over a serial line through a non-blocking descriptor. Both write and readByte try
 * the transfer first and call poll only when nothing could be moved, against a deadline fixed at
 * the start of the call. The stop flag is looked at between the waits and nothing in the class
 * clears it, so a stopped object stays unusable for reading even when opened again.
 */
#include "firmware/serial/serialdevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rz
{

namespace
{

// Waits are cut into slices so that a stop request is seen soon.
constexpr int kStopCheckMs = 50;

// A speed outside this list silently becomes 57600 baud.
speed_t speedConstant(int baud)
{
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 115200:
        return B115200;
    default:
        return B57600;
    }
}

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time-out as waiting without end.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

SerialDevice::~SerialDevice()
{
    close();
}

bool SerialDevice::open(const std::string& path, int baud)
{
    // A device held from before is released first, and fd_ is set only at the end, so a failed
    // open leaves the object closed.
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    // The lock is advisory: it shuts out only programs that also call flock. LOCK_NB makes a port
    // in use fail at once instead of waiting for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&tio);
    // CSIZE is a mask of several bits, so it has to be cleared before CS8 is set; CLOCAL makes the
    // line ignore carrier detect.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once even with nothing there, so readByte takes a count of
    // 0 as "no byte yet", not as the end.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speedConstant(baud));
    ::cfsetospeed(&tio, speedConstant(baud));
    ::tcsetattr(fd, TCSANOW, &tio);
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    fd_ = fd;
    return true;
}

void SerialDevice::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

long SerialDevice::write(const char* data, long size, int timeoutMs)
{
    if (fd_ < 0)
        return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    long done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // Bytes that already went out are reported as a short count; -1 is left for a failure
        // before the first byte.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return done > 0 ? done : -1;
        const int left = remainingMs(deadline);
        if (left <= 0 || stop_)
            break;
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, std::min(left, kStopCheckMs));
    }
    return done;
}

SerialDevice::ReadResult SerialDevice::readByte(char& byte, int timeoutMs)
{
    if (fd_ < 0)
        return ReadResult::Error;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The stop comes before the read, so a byte already waiting is not delivered after a stop.
        if (stop_)
            return ReadResult::Error;
        const ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1)
            return ReadResult::Byte;
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return ReadResult::Error;
        // Checked after the read attempt, so a time-out of 0 still fetches a byte that has already
        // arrived.
        const int left = remainingMs(deadline);
        if (left <= 0)
            return ReadResult::Timeout;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, std::min(left, kStopCheckMs));
        if (ready < 0 && errno != EINTR)
            return ReadResult::Error;
        if (ready > 0 && (p.revents & (POLLERR | POLLNVAL)))
            return ReadResult::Error;
        // POLLHUP alone: a pty whose far end is gone; the read then fails or times out.
        if (ready > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN))
            return ReadResult::Error;
    }
}

} // namespace rz
