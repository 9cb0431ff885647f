#include "link/comm.h"

#include "platform/serialport.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace rz
{

qsizetype TelnetReceiveBuffer::append(const QByteArray& chunk)
{
    QMutexLocker lock(&mutex_);
    text_ += chunk;
    const qsizetype excess = qMax<qsizetype>(0, text_.size() - bound_);
    if (excess > 0) {
        text_.remove(0, excess);
        dropped_ += quint64(excess);
    }
    received_ = true;
    changed_.wakeAll();
    return excess;
}

QByteArray TelnetReceiveBuffer::take()
{
    QMutexLocker lock(&mutex_);
    QByteArray text;
    text.swap(text_);
    received_ = false;
    return text;
}

quint64 TelnetReceiveBuffer::droppedSoFar() const
{
    QMutexLocker lock(&mutex_);
    return dropped_;
}

bool TelnetReceiveBuffer::dataReceived() const
{
    QMutexLocker lock(&mutex_);
    return received_;
}

void TelnetReceiveBuffer::clear()
{
    QMutexLocker lock(&mutex_);
    text_.clear();
    received_ = false;
    closed_ = false;
}

void TelnetReceiveBuffer::markClosed()
{
    QMutexLocker lock(&mutex_);
    closed_ = true;
    changed_.wakeAll();
}

bool TelnetReceiveBuffer::isClosed() const
{
    QMutexLocker lock(&mutex_);
    return closed_;
}

bool TelnetReceiveBuffer::waitForData(int ms)
{
    QMutexLocker lock(&mutex_);
    const QDeadlineTimer deadline(qMax(0, ms));
    const quint64 wakes = wakes_;
    while (!received_ && !closed_ && wakes == wakes_ && !deadline.hasExpired())
        changed_.wait(&mutex_, deadline);
    return received_;
}

void TelnetReceiveBuffer::wake()
{
    QMutexLocker lock(&mutex_);
    ++wakes_;
    changed_.wakeAll();
}

bool Comm::hasOpenPort() const
{
    return handle && handle->isOpen();
}

} // namespace rz
