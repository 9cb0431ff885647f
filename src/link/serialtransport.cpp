#include "link/serialtransport.h"

#include "link/link.h"
#include "platform/serialport.h"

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
    // in the port would be taken for the next command's answer.
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    const int chunk = 4096;
    QByteArray collected;
    for (;;) {
        const QByteArray part = link_.comReadText(port.get(), chunk);
        collected += part;
        if (part.size() < chunk - 1 || link_.waitCancelled())
            break;
        if (collected.size() >= Link::answerLimit) {
            qsizetype dropped = collected.size() - Link::answerLimit;
            collected.truncate(Link::answerLimit);
            for (QByteArray rest; port && !(rest = port->read(chunk)).isEmpty() && !link_.waitCancelled();)
                dropped += rest.size();
            link_.withinAnswerLimit({}, dropped);
            break;
        }
    }
    return collected;
}

bool SerialTransport::lost() const
{
    const std::shared_ptr<SerialPort> port = link_.comm.handle;
    return !port || !port->isOpen() || port->hasFailed();
}

} // namespace rz
