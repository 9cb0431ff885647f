/*
 * Appends error text that is not there yet: byte arrays are searched for a substring, lists for an
 * equal element.
 */
#include "link/errorlines.h"

namespace rz
{

void appendOnce(QByteArray& list, const QByteArray& line)
{
    appendOnce(list, line, line);
}

void appendOnce(QList<QByteArray>& lines, const QByteArray& line)
{
    if (!lines.contains(line))
        lines.append(line);
}

void appendOnce(QByteArray& list, const QByteArray& line, QByteArrayView seen)
{
    if (!list.contains(seen))
        list += line;
}

} // namespace rz
