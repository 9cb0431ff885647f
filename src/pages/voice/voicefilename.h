#pragma once

#include <QString>

namespace rz
{

class Labels;

// The proposed file name (without folder and ".wav") of the message in
// `item` of the message list; path separators of the label texts are
// dropped.
QString proposedVoiceName(const Labels& labels, int item);

} // namespace rz
