/*
 * Reports whether at least one section's dirty flag is set, and resets the flags together.
 */
#include "params/paramstate.h"

#include <algorithm>

namespace rz
{

bool ParamState::anyDirty() const
{
    return std::any_of(sectionDirty.begin(), sectionDirty.end(), [](bool b) { return b; });
}

void ParamState::clearDirty()
{
    sectionDirty.fill(false);
}

} // namespace rz
