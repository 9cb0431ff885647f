/*
 * Packs a list of prefixes into comma-separated lines of limited length and checks entries against
 * those limits. One walk decides which line each entry falls on, and both the packing and the fit
 * test rest on it, so they cannot disagree.
 */
#include "pages/routing/prefixtables.h"

namespace rz
{

namespace
{

// Walks the entries as the gateway's lines take them; `place` gets each
// entry's line index, or stops the walk by returning false.
template <typename Place> void walkLines(const QList<QByteArray>& entries, int lineCount, Place place)
{
    int length = 0;
    int line = 0;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const QByteArray& entry = entries[e];
        length += int(entry.size()) + 1;
        // The comma counts too: three entries of 20 characters make 63 and share a line, while a
        // fourth makes 84 and starts the next with 21.
        if (length > tableLineLimit) {
            ++line;
            length = int(entry.size()) + 1;
        }
        if (line >= lineCount || !place(e, line))
            return;
    }
}

} // namespace

PackedPrefixes packPrefixLines(const QList<QByteArray>& entries, int lineCount)
{
    PackedPrefixes packed;
    qsizetype placed = 0;
    walkLines(entries, lineCount, [&](qsizetype e, int line) {
        while (packed.lines.size() <= line)
            packed.lines.append(QByteArray());
        packed.lines[line] += entries[e] + ",";
        placed = e + 1;
        return true;
    });
    // The guard matters because last() must not be called on an empty list, as when there are no
    // entries.
    if (!packed.lines.isEmpty())
        packed.lines.last().chop(1);
    packed.leftOut = int(entries.size() - placed);
    return packed;
}

bool fitsTableLimits(const QList<QByteArray>& entries, int lineCount)
{
    return packPrefixLines(entries, lineCount).leftOut == 0;
}

int netListLength(const QList<QByteArray>& entries, const QByteArray& text, int skip)
{
    // With "12" and "345", text "6789" and skip 1 give 4 + 2 = 6.
    int sum = int(text.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (i != skip)
            sum += int(entries[i].size());
    return sum;
}

bool isPrefixText(const QByteArray& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#'))
            return false;
    // Empty text passes.
    return true;
}

} // namespace rz
