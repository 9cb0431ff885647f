#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

namespace rz::emu
{

// Every complete line the gateway received, in order, for a test's assertions.
// Thread-safe; a test thread may wait for a line while the emulator's thread
// appends.
class ReceivedLog
{
  public:
    void append(const QByteArray& line);
    QList<QByteArray> all() const;
    void clear();
    // Waits until `line` was received (since the last clear), at most timeoutMs.
    bool waitFor(const QByteArray& line, int timeoutMs) const;
    // Waits until at least `count` lines were received, at most timeoutMs.
    bool waitForCount(qsizetype count, int timeoutMs) const;

  private:
    mutable QMutex mutex_;
    mutable QWaitCondition changed_;
    QList<QByteArray> lines_;
};

} // namespace rz::emu
