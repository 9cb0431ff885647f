/*
 * Moves bytes over a POSIX descriptor, polling in slices of at most 20 ms so that the interruption
 * callback is asked between them. Reads fetch up to 512 bytes into a buffer and hand them out
 * singly. Once the line is noted as gone it stays so, yet bytes already buffered are still
 * delivered.
 */
#include "voice/descriptorchannel.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace rz
{

namespace
{
constexpr int kSliceMs = 20;
constexpr int kWriteLimitMs = 5000;
} // namespace

DescriptorChannel::DescriptorChannel(int fd, std::function<bool()> interruption)
    : fd_(fd), interruption_(std::move(interruption))
{
}

bool DescriptorChannel::interrupted() const
{
    return interruption_ && interruption_();
}

bool DescriptorChannel::write(QByteArrayView bytes)
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    // Bounds the whole write, not each chunk; part of the bytes may already have gone out when it
    // fails.
    const QDeadlineTimer deadline(kWriteLimitMs);
    while (left > 0) {
        const ssize_t n = ::write(fd_, next, size_t(left));
        if (n > 0) {
            next += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        // A full line (non-blocking descriptor) drains at the line's speed.
        pollfd ready{fd_, POLLOUT, 0};
        if (deadline.hasExpired() || interrupted())
            return false;
        ::poll(&ready, 1, kSliceMs);
    }
    return true;
}

std::optional<quint8> DescriptorChannel::readByte(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (next_ >= pending_.size()) {
        if (gone_ || interrupted())
            return std::nullopt;
        pollfd ready{fd_, POLLIN, 0};
        // The shorter of slice and time left: 50 ms gives waits of about 20, 20 and 10. A timeout
        // of 0 still polls once, so a byte already waiting is returned.
        const int wait = int(qMin<qint64>(kSliceMs, deadline.remainingTime()));
        const int got = ::poll(&ready, 1, wait);
        if (got < 0 && errno != EINTR) {
            gone_ = true;
            return std::nullopt;
        }
        if (got > 0) {
            char buffer[512];
            // Readable data comes before a hang-up: when both are flagged the bytes are taken
            // first. The -1 without POLLIN sets no errno, so the test below checks the flag before
            // errno.
            const ssize_t n = (ready.revents & POLLIN) ? ::read(fd_, buffer, sizeof buffer) : -1;
            if (n > 0) {
                pending_ = QByteArray(buffer, n);
                next_ = 0;
                break;
            }
            // Hung up or failing: no byte will come, however long we wait.
            if (n == 0 || !(ready.revents & POLLIN) || (errno != EAGAIN && errno != EINTR)) {
                gone_ = true;
                return std::nullopt;
            }
        }
        if (deadline.hasExpired())
            return std::nullopt;
    }
    return quint8(pending_[next_++]);
}

bool DescriptorChannel::lineGone()
{
    if (!gone_ && next_ >= pending_.size()) {
        pollfd ready{fd_, POLLIN, 0};
        // The zero timeout makes this a probe. A hang-up with POLLIN still set does not count yet,
        // as unread bytes may remain.
        gone_ = ::poll(&ready, 1, 0) > 0 && !(ready.revents & POLLIN) &&
                (ready.revents & (POLLHUP | POLLERR | POLLNVAL));
    }
    return gone_;
}

} // namespace rz
