#pragma once

#include <QByteArray>
#include <QMutex>

#include <map>
#include <optional>
#include <utility>

namespace rz::emu
{

// The gateway's flash as its boot loader wrote it: every byte by address.
// Thread-safe: the boot loader writes in the emulator's thread, tests read.
class FlashImage
{
  public:
    void erase();
    void write(quint32 address, const QByteArray& bytes);
    // `length` bytes from `start`; bytes never written read as `fill` (erased flash).
    QByteArray range(quint32 start, quint32 length, char fill = '\xFF') const;
    // Lowest written address and one past the highest; none when nothing was written.
    std::optional<std::pair<quint32, quint32>> span() const;
    qsizetype writtenBytes() const;
    int eraseCount() const;

  private:
    mutable QMutex mutex_;
    std::map<quint32, char> bytes_;
    int erases_ = 0;
};

} // namespace rz::emu
