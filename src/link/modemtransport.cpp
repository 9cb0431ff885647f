#include "link/modemtransport.h"

#include "link/link.h"
#include "platform/serialport.h"
#include "platform/waits.h"

namespace rz
{

namespace
{
// The gateway's answer through the modem is collected for this long at most.
const int kAnswerLimitSeconds = 1;
} // namespace

qint32 ModemTransport::write(const QByteArray& data, bool noLog)
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return link_.modemWriteOverlapped(port.get(), data, noLog);
}

QByteArray ModemTransport::read(int size)
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return link_.modemReadOverlapped(port.get(), size, 10);
}

QByteArray ModemTransport::readTimeout(int size, double seconds)
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return link_.modemReadOverlapped(port.get(), size, seconds * 10);
}

QByteArray ModemTransport::readAnswer(int size)
{
    QByteArray collected;
    const qint64 t0 = secondsClock();
    do {
        collected += read(size);
    } while (!Link::isAnswerComplete(collected) && secondsClock() - t0 <= kAnswerLimitSeconds);
    const QByteArray text = link_.withinAnswerLimit(collected);
    link_.touch();
    link_.logRead(text);
    return text;
}

bool ModemTransport::lost() const
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return !port || !port->isOpen() || port->hasFailed();
}

} // namespace rz
