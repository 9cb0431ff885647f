/*
 * Collects the runs of characters between separators in one pass over the text.
 */
#include "link/textsplit.h"

namespace rz
{

QList<QByteArray> splitByChar(QByteArrayView text, char separator)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    QList<QByteArray> tokens;
    qsizetype start = -1;
    // The loop goes one position past the end, which counts as a separator, so a last token
    // without one after it is closed too.
    for (qsizetype pos = 0; pos <= text.size(); ++pos) {
        const bool atSeparator = pos == text.size() || text[pos] == separator;
        if (!atSeparator && start < 0)
            start = pos;
        else if (atSeparator && start >= 0) {
            tokens.append(text.sliced(start, pos - start).toByteArray());
            start = -1;
        }
    }
    return tokens;
}

} // namespace rz
