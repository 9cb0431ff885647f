/*
 * Converts between items of the CDR mode list and the gateway's codes, turns listed dates round
 * and parses whole numbers, giving nothing for unfit input.
 */
#include "pages/interface/systemregisters.h"

#include "link/parsers.h"

namespace rz
{

int cdrItemToCode(int item)
{
    return item > 3 ? item + 1 : item;
}

std::optional<int> cdrCodeToItem(int code)
{
    if (code < 0 || code > 7)
        return std::nullopt;
    return code > 3 ? code - 1 : code;
}

std::optional<QByteArray> mmddToDotted(const QByteArray& mmdd)
{
    if (mmdd.size() != 4 || !isAllDigits(mmdd))
        return std::nullopt;
    return mmdd.mid(2, 2) + "." + mmdd.left(2);
}

std::optional<int> wholeNumber(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // A value beyond the range of int also clears ok, so it counts as no number.
    const int value = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace rz
