#pragma once

#include <QList>
#include <QMutex>

#include <optional>

namespace rz::emu
{

enum class BootFaultKind {
    Refuse,   // "X": the block is thrown away, the tool sends it again
    Repeat,   // "R": the block is kept, the tool repeats the command
    Silent,   // no answer; the block is thrown away
    NoBootOk, // the end-of-file record is taken but "Boot: OK" never comes (nor a restart)
};

// A fault of the boot loader on the answered records (block commands and
// closing records), counted from 1 since the boot loader was entered.
struct BootFault {
    BootFaultKind kind = BootFaultKind::Refuse;
    int from = 1;   // the first answered record it hits
    int times = -1; // how many it hits from there on; -1 for all of them
};

// The active boot-loader faults. Thread-safe.
class BootFaults
{
  public:
    void add(const BootFault& fault);
    void clear();
    // The first fault hitting answered record number `command` (NoBootOk hits none).
    std::optional<BootFaultKind> take(int command);
    bool withholdsBootOk() const;

  private:
    mutable QMutex mutex_;
    QList<BootFault> faults_;
};

} // namespace rz::emu
