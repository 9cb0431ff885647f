#include "link/modemtransport.h"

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
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return writePort(port.get(), data, noLog);
}

QByteArray ModemTransport::read(int size)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return readPort(port.get(), size, 10);
}

QByteArray ModemTransport::readTimeout(int size, double seconds)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return readPort(port.get(), size, seconds * 10);
}

QByteArray ModemTransport::readAnswer(int size)
{
    QByteArray collected;
    const qint64 t0 = secondsClock();
    do {
        collected += read(size);
    } while (!LinkAccess::isAnswerComplete(collected) && secondsClock() - t0 <= kAnswerLimitSeconds);
    const QByteArray text = link_.withinAnswerLimit(collected);
    link_.touch();
    link_.logRead(text);
    return text;
}

bool ModemTransport::lost() const
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return !port || !port->isOpen() || port->hasFailed();
}

qint32 ModemTransport::writePort(SerialPort* handle, const QByteArray& data, bool noLog)
{
    const qint64 written = handle ? handle->write(data) : 0;
    link_.logWrite(data, noLog);
    return written == data.size() ? qint32(written) : 0;
}

QByteArray ModemTransport::readPort(SerialPort* handle, int count, double seconds)
{
    if (!handle || count <= 1)
        return {};
    const qint64 start = secondsClock();
    const QByteArray text = handle->readAvailable(count - 1, msUntilSecondsPassed(start, seconds));
    if (!text.isEmpty())
        link_.touch();
    return text;
}

} // namespace rz
