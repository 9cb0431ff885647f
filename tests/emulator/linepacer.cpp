#include "emulator/linepacer.h"

namespace rz::emu
{

qint64 LinePacer::allowance(int baud)
{
    if (!busy_) {
        busy_ = true;
        clock_.start();
        taken_ = 0;
    }
    // The first byte is there at once; each further one after its 10 bits.
    return 1 + clock_.nsecsElapsed() / 1000 * baud / 10 / 1000000 - taken_;
}

} // namespace rz::emu
