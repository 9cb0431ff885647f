#include "link/comm.h"

#include <QMutexLocker>

namespace rz
{

void TelnetReceiveBuffer::append(const QByteArray& chunk)
{
    QMutexLocker lock(&mutex_);
    text_ += chunk;
    received_ = true;
}

void TelnetReceiveBuffer::putBack(const QByteArray& rest)
{
    if (rest.isEmpty())
        return;
    QMutexLocker lock(&mutex_);
    text_.prepend(rest);
    received_ = true;
}

QByteArray TelnetReceiveBuffer::take()
{
    QMutexLocker lock(&mutex_);
    QByteArray text;
    text.swap(text_);
    received_ = false;
    return text;
}

bool TelnetReceiveBuffer::dataReceived() const
{
    QMutexLocker lock(&mutex_);
    return received_;
}

void TelnetReceiveBuffer::clear()
{
    take();
}

} // namespace rz
