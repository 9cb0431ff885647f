#pragma once

#include <QByteArray>

namespace rz
{

// Cuts what comes before the first `key` (the echo and anything else) and
// notes that the key was seen; until it has been, a text without it is
// dropped whole.
void cutBeforeKey(QByteArray& text, const QByteArray& key, bool& keySeen);

} // namespace rz
