/*
 * Keeps a list of codec choices, one per priority slot, without gaps or repeats when one slot
 * changes. An item counts from its slot's own offset into the payload table, so slots are compared
 * by table position, not by item.
 */
#include "params/codecpriority.h"

namespace rz::codecpriority
{

namespace
{

int codecOf(const Items& items, int slot)
{
    const int position = items[slot] + offsetOf(slot);
    // 0 stands for "---" and also for an item that falls off the table, so both count as no codec.
    return position > 0 && position < int(payloads.size()) ? position : 0;
}

void clearFrom(Items& items, int slot)
{
    for (; slot < slotCount; ++slot)
        items[slot] = 0;
}

// A lower priority that shows the codec of `slot` goes to "---", and with it
// every priority below it.
void clearRepeatsBelow(Items& items, int slot)
{
    const int codec = codecOf(items, slot);
    if (codec == 0)
        return;
    for (int lower = slot + 1; lower < slotCount; ++lower) {
        if (codecOf(items, lower) == codec) {
            clearFrom(items, lower);
            return;
        }
    }
}

bool repeatsAbove(const Items& items, int slot)
{
    const int codec = codecOf(items, slot);
    for (int upper = 0; upper < slot; ++upper)
        if (codec != 0 && codecOf(items, upper) == codec)
            return true;
    return false;
}

} // namespace

std::optional<int> itemOfPayload(int slot, int payload)
{
    // The search starts at the slot's offset, so a payload found only before it yields nothing.
    for (int position = offsetOf(slot); position < int(payloads.size()); ++position)
        if (payloads[position] == payload)
            return position - offsetOf(slot);
    return std::nullopt;
}

void applyChoice(Items& items, int changed, const Items& previous)
{
    // "---" here, or above: nothing may stand below a "---".
    if (changed > 0 && codecOf(items, changed - 1) == 0) {
        clearFrom(items, changed);
        return;
    }
    if (codecOf(items, changed) == 0) {
        clearFrom(items, changed + 1);
        return;
    }
    // With codecs A and B in slots 0 and 1, choosing A for slot 1 brings back B, while choosing B
    // for slot 0 stands and clears slot 1 and those below.
    if (repeatsAbove(items, changed))
        items[changed] = previous[changed];
    clearRepeatsBelow(items, changed);
}

} // namespace rz::codecpriority
