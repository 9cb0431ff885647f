#pragma once

#include "voice/bytechannel.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <asm/ioctls.h>
#include <sys/syscall.h>

// A ByteChannel around a pty whose far end is a local process that empties
// its input right after each byte it sends (lrzsz's rx does: "C" or ACK,
// then a flush). On a serial line the line's own time lets that flush pass
// before our answer lands; a pty has no such time, so on a loaded machine
// the whole answer can come first and be thrown away. Each write therefore
// waits until the peer sits in its read of the line again.
class PeerPacedChannel : public rz::ByteChannel
{
  public:
    PeerPacedChannel(rz::ByteChannel& line, qint64 peerPid) : line_(line), peerPid_(peerPid) {}

    bool write(QByteArrayView bytes) override
    {
        awaitPeerReading();
        return line_.write(bytes);
    }
    std::optional<quint8> readByte(int timeoutMs) override { return line_.readByte(timeoutMs); }
    bool lineGone() override { return line_.lineGone(); }
    bool interrupted() const override { return line_.interrupted(); }

  private:
    // Bounded: a peer that ended or does something else gets the bytes as
    // before, and the transfer's own limits judge what follows.
    void awaitPeerReading() const
    {
        const QDeadlineTimer deadline(2000);
        while (!peerReadsItsInput() && !deadline.hasExpired())
            QThread::usleep(200);
    }

    // The peer is blocked in read() on its standard input (descriptor 0),
    // or is restoring its line as it ends (a draining TCSETSW), or has
    // ended: in none of these can a flush of its input come next.
    bool peerReadsItsInput() const
    {
        QFile file(QStringLiteral("/proc/%1/syscall").arg(peerPid_));
        const QByteArray state = file.open(QIODevice::ReadOnly) ? file.readAll().simplified() : QByteArray();
        if (state.isEmpty())
            return true;
        const QList<QByteArray> fields = state.split(' ');
        if (fields.size() < 3)
            return false;
        bool ok = false;
        const bool reads = fields[0] == QByteArray::number(SYS_read) && fields[1] == "0x0";
        const bool restores =
            fields[0] == QByteArray::number(SYS_ioctl) && fields[2].toULong(&ok, 16) == TCSETSW;
        return reads || restores;
    }

    rz::ByteChannel& line_;
    qint64 peerPid_;
};
