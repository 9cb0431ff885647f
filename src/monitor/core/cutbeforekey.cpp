/*
 * Strips a text down to its key and what follows, keeping the found state with the caller across
 * successive pieces.
 */
#include "monitor/core/cutbeforekey.h"

namespace rz
{

void cutBeforeKey(QByteArray& text, const QByteArray& key, bool& keySeen)
{
    const qsizetype at = text.indexOf(key);
    if (at >= 0) {
        text.remove(0, at);
        keySeen = true;
    } else if (!keySeen) {
        text.clear();
    }
}

} // namespace rz
