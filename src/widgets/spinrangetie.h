#pragma once

namespace rz
{

class SpinEdit;

// Ties a minimum to its maximum as the operator edits them: a minimum typed
// or stepped above the maximum raises the maximum to it, a maximum below the
// minimum lowers the minimum to it (a field without text moves nothing).
// What the program puts in moves nothing, so a load puts in both values
// first and then calls putRangeInOrder.
void tieSpinRange(SpinEdit* minimum, SpinEdit* maximum);

// Once both values are in: a maximum below the minimum lowers the minimum
// to it, as when the maximum was typed last.
void putRangeInOrder(SpinEdit* minimum, SpinEdit* maximum);

} // namespace rz
