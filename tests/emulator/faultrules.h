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
    void clear();
    // The first rule that matches the line; a rule with a count is used up by it.
    std::optional<FaultRule> take(const QByteArray& line);

  private:
    QMutex mutex_;
    QList<FaultRule> rules_;
};

} // namespace rz::emu
