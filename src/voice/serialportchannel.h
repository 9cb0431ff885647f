#pragma once

#include "voice/bytechannel.h"

#include <QByteArray>
#include <functional>

namespace rz
{

class Link;
class SerialPort;

// A ByteChannel over the link's open serial port: the transfer uses the
// port the voice command opened, never a second one. Writes go through the
// link (its log and activity time); reads wait on the port, which a stop
// request wakes. A port whose device failed (an adapter unplugged) is a
// line gone, not a quiet one.
class SerialPortChannel : public ByteChannel
{
  public:
    SerialPortChannel(Link& link, SerialPort& port, std::function<bool()> interruption);

    bool write(QByteArrayView bytes) override;
    std::optional<quint8> readByte(int timeoutMs) override;
    bool lineGone() override;
    bool interrupted() const override;

  private:
    Link& link_;
    SerialPort& port_;
    std::function<bool()> interruption_;
    QByteArray pending_;
    qsizetype next_ = 0;
};

} // namespace rz
