#include "voice/serialportchannel.h"

#include "link/link.h"
#include "link/serialtransport.h"
#include "platform/serialport.h"

namespace rz
{

SerialPortChannel::SerialPortChannel(Link& link, SerialPort& port, std::function<bool()> interruption)
    : link_(link), port_(port), interruption_(std::move(interruption))
{
}

bool SerialPortChannel::write(QByteArrayView bytes)
{
    const QByteArray data = bytes.toByteArray();
    // Frames are not worth a line each in the communication log.
    return link_.serialTransport().comWrite(&port_, data, true) == data.size();
}

std::optional<quint8> SerialPortChannel::readByte(int timeoutMs)
{
    if (next_ >= pending_.size()) {
        if (interrupted())
            return std::nullopt;
        pending_ = port_.readAvailable(256, timeoutMs);
        next_ = 0;
        if (pending_.isEmpty())
            return std::nullopt;
        link_.touch();
    }
    return static_cast<quint8>(pending_[next_++]);
}

bool SerialPortChannel::lineGone()
{
    if (next_ < pending_.size())
        return false;
    // A read notes a failed device; between reads (a pause) the port is asked.
    port_.checkFarEnd();
    return SerialTransport::portLost(&port_);
}

bool SerialPortChannel::interrupted() const
{
    return interruption_ && interruption_();
}

} // namespace rz
