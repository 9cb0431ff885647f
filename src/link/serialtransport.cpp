#include "link/serialtransport.h"

#include "link/answercollector.h"
#include "platform/serialport.h"

#include <QDeadlineTimer>

namespace rz
{

namespace
{
// Standard read time-outs of the gateway's port: about a quarter of a
// second of quiet line ends a read.
const SerialPort::ReadTimeouts kStandardTimeouts{70, 70, 160};
// The longest a timed read waits at once, so that a cancel ends it soon.
const int kWaitSliceMs = 200;
} // namespace

qint32 SerialTransport::write(const QByteArray& data, bool noLog)
{
    // Our own reference: a close meanwhile cannot free the port under us.
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return comWrite(port.get(), data, noLog);
}

QByteArray SerialTransport::read(int size)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return comReadText(port.get(), size);
}

QByteArray SerialTransport::readAnswer(int, const QDeadlineTimer& deadline)
{
    // Read until the line goes quiet, however long the answer: a tail left
    // in the port would be taken for the next command's answer. An answer
    // still coming when its time is up is cut there, and the link reads off
    // its rest.
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    const AnswerLimits limits = link_.answerLimits();
    const int chunk = 4096;
    AnswerCollector answer(limits.bytes);
    for (;;) {
        if (link_.waitCancelled() || lost())
            break;
        if (deadline.hasExpired()) {
            link_.answerStillComing();
            break;
        }
        if (!answer.full()) {
            const QByteArray part = comReadText(port.get(), chunk, deadline);
            answer.add(part);
            if (part.size() < chunk - 1 && !deadline.hasExpired())
                break;
            continue;
        }
        // Past the limit the rest is only counted (and not logged), to find
        // where the answer ends; a quiet line is one read time-out without
        // a byte.
        const SerialPort::ReadTimeouts t = port->readTimeouts();
        const QByteArray rest = port->readAvailable(
            chunk, int(qMin<qint64>(t.totalConstantMs + t.totalMultiplierMs, deadline.remainingTime())));
        if (rest.isEmpty() && !deadline.hasExpired())
            break;
        answer.add(rest);
    }
    return link_.answerRead(answer);
}

QByteArray SerialTransport::readFor(int size, int ms)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return readPortFor(link_, port.get(), size, ms);
}

QByteArray SerialTransport::readPortFor(LinkAccess& link, SerialPort* port, int count, int ms)
{
    if (!port || count <= 1)
        return {};
    const QDeadlineTimer deadline(qMax(0, ms));
    for (;;) {
        const int left = int(deadline.remainingTime());
        const QByteArray text = port->readAvailable(count - 1, qBound(0, left, kWaitSliceMs));
        if (!text.isEmpty()) {
            link.touch();
            return text;
        }
        if (deadline.hasExpired() || link.waitCancelled() || portLost(port))
            return {};
    }
}

int SerialTransport::firstTextWaitMs() const
{
    // One byte's wait of the standard time-outs.
    return kStandardTimeouts.totalConstantMs + kStandardTimeouts.totalMultiplierMs;
}

int SerialTransport::answerEndQuietMs() const
{
    // A read ends once the line has been quiet for one byte's wait.
    return kStandardTimeouts.totalConstantMs + kStandardTimeouts.totalMultiplierMs;
}

int SerialTransport::readQuietMs() const
{
    return answerEndQuietMs();
}

bool SerialTransport::lost() const
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return portLost(port.get());
}

bool SerialTransport::hungUp() const
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return portHungUp(port.get());
}

bool SerialTransport::portLost(const SerialPort* port)
{
    return !port || !port->isOpen() || portHungUp(port);
}

bool SerialTransport::portHungUp(const SerialPort* port)
{
    return port && (port->hasFailed() || port->callEnded());
}

qint32 SerialTransport::comWrite(SerialPort* handle, const QByteArray& data, bool noLog)
{
    const qint64 written = handle ? handle->write(data) : 0;
    link_.logWrite(data, noLog);
    link_.touch();
    return qint32(written);
}

char SerialTransport::comReadByte(SerialPort* handle)
{
    if (!handle)
        return 0;
    const QByteArray byte = handle->read(1);
    const char c = byte.isEmpty() ? 0 : byte[0];
    if (c != 0)
        link_.touch();
    return c;
}

QByteArray SerialTransport::comReadText(SerialPort* handle, int count, QDeadlineTimer deadline)
{
    QByteArray text;
    // A line that never goes quiet still ends the read, and a peer that keeps
    // sending cannot hold it past a cancel.
    while (text.size() < count - 1 && !deadline.hasExpired() && !link_.waitCancelled()) {
        const char c = comReadByte(handle);
        if (c == 0)
            break;
        text += c;
    }
    if (!text.isEmpty()) {
        link_.logRead(text);
        link_.touch();
    }
    return text;
}

std::shared_ptr<SerialPort> SerialTransport::openComPort(const QString& portName, qint32 speed)
{
    auto port = std::make_shared<SerialPort>();
    if (!port->open(portName, speed))
        return nullptr;
    port->setReadTimeouts(kStandardTimeouts);
    return port;
}

bool SerialTransport::setTerminalTimeouts(const Comm& link)
{
    if (!link.handle || !link.handle->isOpen())
        return false;
    link.handle->setReadTimeouts({1, 1, 1});
    return true;
}

bool SerialTransport::setCommTimeouts(const Comm& link)
{
    if (!link.handle || !link.handle->isOpen())
        return false;
    link.handle->setReadTimeouts(kStandardTimeouts);
    return true;
}

} // namespace rz
