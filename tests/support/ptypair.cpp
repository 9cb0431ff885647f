/*
 * Opens a pseudo-terminal and plays its far end through the master descriptor. Both descriptors
 * belong to the object and are closed with it.
 */
#include "support/ptypair.h"

#include "emulator/ptymaster.h"

#include <QDeadlineTimer>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    const rz::emu::PtyMaster pty = rz::emu::openPtyMaster(B57600, true);
    master_ = pty.master;
    // On Linux, reading the master fails once no one has the slave open. This spare descriptor
    // keeps the pair alive while the tool closes and reopens its port.
    slaveKeepAlive_ = pty.slave;
    slavePath_ = pty.path;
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
        if (n > 0) {
            done += n;
            continue;
        }
        pollfd p{master_, POLLOUT, 0};
        // A reader that makes no room for a second ends the write, and the rest is not sent.
        if (::poll(&p, 1, 1000) <= 0)
            return;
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
