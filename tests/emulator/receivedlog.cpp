/*
 * Keeps received lines in a list under one mutex; append() wakes the waiting threads, which then
 * check the list again.
 */
#include "emulator/receivedlog.h"

#include <QDeadlineTimer>

namespace rz::emu
{

void ReceivedLog::append(const QByteArray& line)
{
    QMutexLocker lock(&mutex_);
    lines_.append(line);
    changed_.wakeAll();
}

QList<QByteArray> ReceivedLog::all() const
{
    QMutexLocker lock(&mutex_);
    return lines_;
}

void ReceivedLog::clear()
{
    QMutexLocker lock(&mutex_);
    lines_.clear();
}

bool ReceivedLog::waitFor(const QByteArray& line, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex_);
    // The deadline is fixed before the loop, so wake-ups for other lines do not lengthen the wait.
    while (!lines_.contains(line)) {
        // After a timeout the list is checked once more, as a line may have come before the mutex
        // was retaken.
        if (!changed_.wait(&mutex_, deadline))
            return lines_.contains(line);
    }
    return true;
}

bool ReceivedLog::waitForCount(qsizetype count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex_);
    while (lines_.size() < count) {
        if (!changed_.wait(&mutex_, deadline))
            return lines_.size() >= count;
    }
    return true;
}

} // namespace rz::emu
