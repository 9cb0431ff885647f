#include "link/serialtransport.h"

#include "link/link.h"
#include "platform/serialport.h"

#include <QDeadlineTimer>

namespace rz
{

qint32 SerialTransport::write(const QByteArray& data, bool noLog)
{
    // Our own reference: a close meanwhile cannot free the port under us.
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return link_.comWrite(port.get(), data, noLog);
}

QByteArray SerialTransport::read(int size)
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return link_.comReadText(port.get(), size);
}

QByteArray SerialTransport::readAnswer(int)
{
    // Read until the line goes quiet, however long the answer: a tail left
    // in the port would be taken for the next command's answer. A line that
    // never goes quiet gives no answer, as a gateway that does not answer.
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    const QDeadlineTimer deadline(Link::answerTimeLimitSeconds * 1000);
    const int chunk = 4096;
    QByteArray collected;
    qsizetype dropped = 0;
    for (;;) {
        if (link_.waitCancelled())
            break;
        if (deadline.hasExpired()) {
            link_.logNote("the line did not go quiet within " +
                          QByteArray::number(Link::answerTimeLimitSeconds) + " s: no answer");
            return {};
        }
        if (collected.size() < Link::answerLimit) {
            const QByteArray part = link_.comReadText(port.get(), chunk, deadline);
            collected += part;
            if (part.size() < chunk - 1 && !deadline.hasExpired())
                break;
            continue;
        }
        // Past the limit the rest is only counted, to find where the answer
        // ends; a quiet line is one read time-out without a byte.
        const SerialPort::ReadTimeouts t = port->readTimeouts();
        const QByteArray rest = port->readAvailable(
            chunk, int(qMin<qint64>(t.totalConstantMs + t.totalMultiplierMs, deadline.remainingTime())));
        if (rest.isEmpty() && !deadline.hasExpired())
            break;
        dropped += rest.size();
    }
    if (collected.size() > Link::answerLimit) {
        dropped += collected.size() - Link::answerLimit;
        collected.truncate(Link::answerLimit);
    }
    if (dropped > 0)
        link_.withinAnswerLimit({}, dropped);
    return collected;
}

bool SerialTransport::lost() const
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return !port || !port->isOpen() || port->hasFailed();
}

} // namespace rz
