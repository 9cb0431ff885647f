#include "emulator/linepacer.h"

namespace rz::emu
{

namespace
{
constexpr qint64 fifoBytes = 16;
}

qint64 LinePacer::allowance(int baud)
{
    if (!clock_.isValid())
        clock_.start();
    const qint64 due = clock_.nsecsElapsed() / 1000 * baud / 10 / 1000000;
    if (due - taken_ > fifoBytes)
        taken_ = due - fifoBytes;
    return due - taken_;
}

} // namespace rz::emu
