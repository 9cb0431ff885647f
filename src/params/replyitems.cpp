/*
 * Splits separated text into items and fetches one by index, logging a missing item instead of
 * raising an error.
 */
#include "params/replyitems.h"

namespace rz
{

QByteArray itemOrDefault(const QList<QByteArray>& values, int index, const QByteArray& errorText,
                         QByteArray& errorList, const QByteArray& defaultValue)
{
    if (index >= 0 && index < values.size())
        return values.at(index);
    errorList += errorText;
    errorList += '\n';
    return defaultValue;
}

QList<QByteArray> splitToList(const QByteArray& text, char separator)
{
    // QByteArray::split would give one empty piece here, which callers would count as a field.
    if (text.isEmpty())
        return {};
    return text.split(separator);
}

} // namespace rz
