#pragma once

#include "emulator/faultrule.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <optional>

namespace rz::emu
{

// The active fault rules. Thread-safe.
class FaultRules
{
  public:
    void add(const FaultRule& rule);
    // Also ends every Endless peer that still sends.
    void clear();
    quint64 clears() const;
    // The first rule that matches the line; a rule with a count is used up by it.
    std::optional<FaultRule> take(const QByteArray& line);

  private:
    mutable QMutex mutex_;
    QList<FaultRule> rules_;
    quint64 clears_ = 0;
};

} // namespace rz::emu
