/*
 * Holds the fault rules under a mutex and hands out the first one, in order of adding, that fits a
 * command line, counting down its remaining hits.
 */
#include "emulator/faultrules.h"

namespace rz::emu
{

void FaultRules::add(const FaultRule& rule)
{
    QMutexLocker lock(&mutex_);
    rules_.append(rule);
}

void FaultRules::clear()
{
    QMutexLocker lock(&mutex_);
    rules_.clear();
    ++clears_;
}

quint64 FaultRules::clears() const
{
    QMutexLocker lock(&mutex_);
    return clears_;
}

std::optional<FaultRule> FaultRules::take(const QByteArray& line)
{
    QMutexLocker lock(&mutex_);
    for (qsizetype i = 0; i < rules_.size(); ++i) {
        FaultRule& rule = rules_[i];
        if (rule.times == 0 || !rule.pattern.matches(line))
            continue;
        // Copied first, because rule refers into the list and removeAt() ends its life. With times
        // 2, the second hit removes the rule; a negative count never runs out.
        const FaultRule hit = rule;
        if (rule.times > 0 && --rule.times == 0)
            rules_.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

} // namespace rz::emu
