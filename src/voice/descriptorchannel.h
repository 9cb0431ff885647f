#pragma once

#include "voice/bytechannel.h"

#include <QByteArray>

#include <functional>

namespace rz
{

// A ByteChannel over an open POSIX descriptor (a serial device or a pty),
// which it neither opens nor closes: the tests and benches run a transfer
// over a bare pty with it, while the program's transfers use the link's
// port (SerialPortChannel). Reads wait in short slices so an interruption is
// seen within about 20 ms; a descriptor that hung up or fails is a line gone
// for good.
class DescriptorChannel : public ByteChannel
{
  public:
    explicit DescriptorChannel(int fd, std::function<bool()> interruption = {});

    bool write(QByteArrayView bytes) override;
    std::optional<quint8> readByte(int timeoutMs) override;
    bool lineGone() override;
    bool interrupted() const override;

  private:
    int fd_;
    std::function<bool()> interruption_;
    QByteArray pending_;
    qsizetype next_ = 0;
    bool gone_ = false;
};

} // namespace rz
