#include "support/ptypair.h"

#include <QDeadlineTimer>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
        return;
    }
    slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    // Holding the slave open keeps the master readable while the tool
    // closes and reopens its port; raw mode so that nothing is translated.
    slaveKeepAlive_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slaveKeepAlive_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slaveKeepAlive_, TCSANOW, &tio);
}

PtyPair::~PtyPair()
{
    if (slaveKeepAlive_ >= 0)
        ::close(slaveKeepAlive_);
    if (master_ >= 0)
        ::close(master_);
}

void PtyPair::write(const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(master_, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

QByteArray PtyPair::read(int ms)
{
    QByteArray data;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            break;
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        data.append(buf, n);
    }
    return data;
}
