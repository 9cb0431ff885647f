#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <optional>

namespace rz::emu
{

// Every byte the gateway got, in the order it came and when (milliseconds of
// the steady clock, QDeadlineTimer::current()), whatever the session then did
// with it: a test sees how soon and in which order single keys arrived.
// Thread-safe.
class ArrivalLog
{
  public:
    void append(const QByteArray& bytes);
    QByteArray bytes() const;
    // When each byte of bytes() came.
    QList<qint64> times() const;
    // When `byte` first came since the last clear.
    std::optional<qint64> firstArrival(char byte) const;
    // Waits until every byte of `bytes` has come, at most timeoutMs.
    bool waitForAll(const QByteArray& bytes, int timeoutMs) const;
    void clear();

  private:
    bool hasAll(const QByteArray& bytes) const;

    mutable QMutex mutex_;
    mutable QWaitCondition changed_;
    QByteArray bytes_;
    QList<qint64> times_;
};

} // namespace rz::emu
