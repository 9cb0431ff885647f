#pragma once

#include "voice/bytechannel.h"

#include <QByteArray>
#include <QList>

// A ByteChannel around another that keeps every write, so a test can see
// what the engine put on a line whose far end is a real peer. It can also
// stop the transfer once `readLimit` bytes came in, so a peer that never
// ends cannot hang a test.
class RecordingChannel : public rz::ByteChannel
{
  public:
    explicit RecordingChannel(rz::ByteChannel& line) : line_(line) {}

    QList<QByteArray> writes;
    qint64 readLimit = -1;

    bool write(QByteArrayView bytes) override
    {
        writes << bytes.toByteArray();
        return line_.write(bytes);
    }
    std::optional<quint8> readByte(int timeoutMs) override
    {
        const std::optional<quint8> byte = line_.readByte(timeoutMs);
        bytesRead_ += byte ? 1 : 0;
        return byte;
    }
    bool lineGone() override { return line_.lineGone(); }
    bool interrupted() const override
    {
        return line_.interrupted() || (readLimit >= 0 && bytesRead_ > readLimit);
    }

    // The writes after the last data frame: how the transfer was ended.
    QList<QByteArray> endWrites() const
    {
        qsizetype last = writes.size() - 1;
        while (last >= 0 && !(writes[last].size() == 133 && writes[last][0] == 0x01))
            --last;
        return writes.mid(last + 1);
    }

  private:
    rz::ByteChannel& line_;
    qint64 bytesRead_ = 0;
};
