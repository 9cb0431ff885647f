/*
 * Records incoming bytes with their arrival times under one mutex, so that one thread can append
 * while others read copies or sleep until the bytes they want have come.
 */
#include "emulator/arrivallog.h"

#include <QDeadlineTimer>

namespace rz::emu
{

void ArrivalLog::append(const QByteArray& bytes)
{
    const qint64 now = QDeadlineTimer::current().deadline();
    QMutexLocker lock(&mutex_);
    bytes_ += bytes;
    // One time per byte keeps times_ as long as bytes_, which firstArrival relies on when it
    // indexes.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        times_.append(now);
    changed_.wakeAll();
}

QByteArray ArrivalLog::bytes() const
{
    QMutexLocker lock(&mutex_);
    return bytes_;
}

QList<qint64> ArrivalLog::times() const
{
    QMutexLocker lock(&mutex_);
    return times_;
}

std::optional<qint64> ArrivalLog::firstArrival(char byte) const
{
    QMutexLocker lock(&mutex_);
    const qsizetype at = bytes_.indexOf(byte);
    if (at < 0)
        return std::nullopt;
    return times_[at];
}

// Takes no lock: the caller must hold mutex_, which is not recursive. Repeats need only one
// arrival, so "aa" is met by a single "a".
bool ArrivalLog::hasAll(const QByteArray& bytes) const
{
    for (const char c : bytes)
        if (!bytes_.contains(c))
            return false;
    return true;
}

bool ArrivalLog::waitForAll(const QByteArray& bytes, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex_);
    while (!hasAll(bytes)) {
        if (!changed_.wait(&mutex_, deadline))
            return hasAll(bytes);
    }
    return true;
}

void ArrivalLog::clear()
{
    QMutexLocker lock(&mutex_);
    bytes_.clear();
    times_.clear();
}

} // namespace rz::emu
