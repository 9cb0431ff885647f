/*
 * Holds received text, up to bound_ bytes, between whoever appends it and whoever takes it.
 * Readers sleep in waitForData until text, a close or a wake; a sender that found no room is
 * called back once take or clear has emptied the buffer. One mutex guards this state.
 */
#include "link/comm.h"

#include "platform/serialport.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <utility>

namespace rz
{

qsizetype TelnetReceiveBuffer::append(const QByteArray& chunk)
{
    QMutexLocker lock(&mutex_);
    text_ += chunk;
    const qsizetype excess = qMax<qsizetype>(0, text_.size() - bound_);
    if (excess > 0) {
        // The oldest bytes go: with a bound of 100, 90 held and 30 added, the first 20 are removed
        // and 20 is returned.
        text_.remove(0, excess);
        dropped_ += quint64(excess);
    }
    received_ = true;
    changed_.wakeAll();
    return excess;
}

qsizetype TelnetReceiveBuffer::roomForMore()
{
    QMutexLocker lock(&mutex_);
    const qsizetype room = qMax<qsizetype>(0, bound_ - text_.size());
    // Noted under the same lock as the measurement, so a take right after it cannot miss the
    // request.
    if (room == 0)
        roomWanted_ = true;
    return room;
}

void TelnetReceiveBuffer::setRoomListener(std::function<void()> listener)
{
    QMutexLocker lock(&mutex_);
    roomListener_ = std::move(listener);
}

void TelnetReceiveBuffer::roomMade(bool wasWanted)
{
    if (!wasWanted)
        return;
    std::function<void()> listener;
    {
        QMutexLocker lock(&mutex_);
        // Copied here and called unlocked: the mutex is not recursive, and the listener may well
        // ask for the room again.
        listener = roomListener_;
    }
    if (listener)
        listener();
}

QByteArray TelnetReceiveBuffer::peek() const
{
    QMutexLocker lock(&mutex_);
    return text_;
}

QByteArray TelnetReceiveBuffer::take()
{
    QByteArray text;
    bool wanted = false;
    {
        QMutexLocker lock(&mutex_);
        text.swap(text_);
        received_ = false;
        wanted = std::exchange(roomWanted_, false);
    }
    roomMade(wanted);
    return text;
}

quint64 TelnetReceiveBuffer::droppedSoFar() const
{
    QMutexLocker lock(&mutex_);
    return dropped_;
}

void TelnetReceiveBuffer::countDropped(qsizetype bytes)
{
    QMutexLocker lock(&mutex_);
    dropped_ += quint64(qMax<qsizetype>(0, bytes));
}

bool TelnetReceiveBuffer::dataReceived() const
{
    QMutexLocker lock(&mutex_);
    return received_;
}

void TelnetReceiveBuffer::clear()
{
    bool wanted = false;
    {
        QMutexLocker lock(&mutex_);
        text_.clear();
        received_ = false;
        // Unlike take, this also forgets the close, making the buffer ready for a new connection;
        // dropped_ counts on.
        closed_ = false;
        closedByPeer_ = false;
        wanted = std::exchange(roomWanted_, false);
    }
    roomMade(wanted);
}

void TelnetReceiveBuffer::markClosed(bool byPeer)
{
    QMutexLocker lock(&mutex_);
    closed_ = true;
    closedByPeer_ = closedByPeer_ || byPeer;
    changed_.wakeAll();
}

bool TelnetReceiveBuffer::closedByPeer() const
{
    QMutexLocker lock(&mutex_);
    return closedByPeer_;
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
    // Only a wake during this wait ends it; an earlier one is not remembered. After a close the
    // result is still true if untaken text is left.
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
