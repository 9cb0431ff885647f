#pragma once

#include <array>
#include <optional>

namespace rz
{

// The four codec priority lists of the VoIP page and the RTP payload
// numbers behind their items. Priority 1 offers the four codecs; priorities
// 2 to 4 offer "---" (no codec) before them, so their item index is one
// higher for the same codec.
namespace codecpriority
{

constexpr int slotCount = 4;
// Payload numbers by codec position; position 0 is "no codec".
constexpr std::array<int, 5> payloads = {-1, 8, 0, 18, 4};

using Items = std::array<int, slotCount>;

// The item index of priority `slot` as a codec position (0 = none).
constexpr int offsetOf(int slot)
{
    return slot == 0 ? 1 : 0;
}

// The item that shows a payload number, or nothing when the list has none.
std::optional<int> itemOfPayload(int slot, int payload);

// The operator picked an item in priority `changed`; `previous` holds the
// items as last accepted. Applies the rules that keep priority 1 on a codec,
// no codec in two priorities and "---" below every "---".
void applyChoice(Items& items, int changed, const Items& previous);

} // namespace codecpriority

} // namespace rz
