/*
 * Keeps the modem's configuration and records behind one mutex, so that the modem's thread can
 * write them while a test reads or waits. Reads hand out copies made under the lock. Recording a
 * command, a hang-up or a line state wakes the waiters on one shared condition, and waitUntil()
 * lets each of them check whether the event was its own.
 */
#include "emulator/modemstate.h"

#include <QDeadlineTimer>

namespace rz::emu
{

ModemConfig ModemState::config() const
{
    QMutexLocker lock(&mutex_);
    return config_;
}

void ModemState::updateConfig(const std::function<void(ModemConfig&)>& change)
{
    // The callback runs with the mutex held, and the mutex is not recursive: calling another
    // method of this object from it would deadlock.
    QMutexLocker lock(&mutex_);
    change(config_);
}

void ModemState::recordCommand(const QByteArray& line)
{
    QMutexLocker lock(&mutex_);
    commands_.append(line);
    changed_.wakeAll();
}

QList<QByteArray> ModemState::commands() const
{
    QMutexLocker lock(&mutex_);
    return commands_;
}

bool ModemState::waitForCommand(const QByteArray& line, int timeoutMs) const
{
    return waitUntil([&] { return commands_.contains(line); }, timeoutMs);
}

void ModemState::setOnline(bool online)
{
    QMutexLocker lock(&mutex_);
    online_ = online;
    changed_.wakeAll();
}

bool ModemState::online() const
{
    QMutexLocker lock(&mutex_);
    return online_;
}

bool ModemState::waitForOnline(bool online, int timeoutMs) const
{
    return waitUntil([&] { return online_ == online; }, timeoutMs);
}

void ModemState::setCarrier(bool up)
{
    QMutexLocker lock(&mutex_);
    carrier_ = up;
    changed_.wakeAll();
}

bool ModemState::carrier() const
{
    QMutexLocker lock(&mutex_);
    return carrier_;
}

bool ModemState::waitForCarrier(bool up, int timeoutMs) const
{
    return waitUntil([&] { return carrier_ == up; }, timeoutMs);
}

void ModemState::recordHangUp(HangUpCause cause)
{
    QMutexLocker lock(&mutex_);
    hangUps_.append(cause);
    changed_.wakeAll();
}

QList<HangUpCause> ModemState::hangUps() const
{
    QMutexLocker lock(&mutex_);
    return hangUps_;
}

bool ModemState::waitForHangUps(qsizetype count, int timeoutMs) const
{
    return waitUntil([&] { return hangUps_.size() >= count; }, timeoutMs);
}

void ModemState::countDropped(qsizetype bytes)
{
    QMutexLocker lock(&mutex_);
    dropped_ += bytes;
}

qint64 ModemState::droppedBytes() const
{
    QMutexLocker lock(&mutex_);
    return dropped_;
}

void ModemState::clear()
{
    // Configuration, line states and the dropped count stay. A later waitForHangUps(1, ...) needs
    // a new hang-up.
    QMutexLocker lock(&mutex_);
    commands_.clear();
    hangUps_.clear();
}

bool ModemState::waitUntil(const std::function<bool()>& done, int timeoutMs) const
{
    // Fixed once before the loop, so wake-ups for other events do not extend the wait.
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex_);
    // done() runs under the lock: it has to read the fields directly, as the public getters would
    // lock again.
    while (!done()) {
        if (!changed_.wait(&mutex_, deadline))
            return done();
    }
    return true;
}

} // namespace rz::emu
