#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace rz
{

// The line a transfer runs over, reduced to what the XMODEM engine needs.
// An implementation is used from one thread at a time.
class ByteChannel
{
  public:
    virtual ~ByteChannel() = default;

    // Writes all bytes; false when the line refused them.
    virtual bool write(QByteArrayView bytes) = 0;
    // The next byte, or nothing when none came within timeoutMs, when
    // interrupted, or at once when the line is gone.
    virtual std::optional<quint8> readByte(int timeoutMs) = 0;
    // Nothing can come any more: the line's device failed or went away (an
    // adapter unplugged), or the line was closed. Unlike a quiet line this
    // does not pass, so whoever waits for a byte stops. Learnt without
    // waiting.
    virtual bool lineGone() = 0;
    // True once whoever runs the transfer wants it to stop.
    virtual bool interrupted() const = 0;
};

} // namespace rz
