/*
 * Keeps the active boot-loader faults under a mutex and picks the first one added that hits a
 * given command.
 */
#include "emulator/bootfaults.h"

namespace rz::emu
{

void BootFaults::add(const BootFault& fault)
{
    QMutexLocker lock(&mutex_);
    faults_.append(fault);
}

void BootFaults::clear()
{
    QMutexLocker lock(&mutex_);
    faults_.clear();
}

std::optional<BootFaultKind> BootFaults::take(int command)
{
    QMutexLocker lock(&mutex_);
    for (qsizetype i = 0; i < faults_.size(); ++i) {
        BootFault& fault = faults_[i];
        if (fault.kind == BootFaultKind::NoBootOk || fault.times == 0 || command < fault.from)
            continue;
        const BootFaultKind kind = fault.kind;
        // With times 2 a fault hits twice and is then removed; -1 is never counted down. removeAt
        // invalidates `fault`, hence the earlier copy of its kind.
        if (fault.times > 0 && --fault.times == 0)
            faults_.removeAt(i);
        return kind;
    }
    return std::nullopt;
}

bool BootFaults::withholdsBootOk() const
{
    QMutexLocker lock(&mutex_);
    for (const BootFault& fault : faults_) {
        if (fault.kind == BootFaultKind::NoBootOk)
            return true;
    }
    return false;
}

} // namespace rz::emu
