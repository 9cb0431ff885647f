#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// Item `index` of a register's value list; when the list is shorter, appends
// errorText and "\n" to errorList and returns the default.
QByteArray itemOrDefault(const QList<QByteArray>& values, int index, const QByteArray& errorText,
                         QByteArray& errorList, const QByteArray& defaultValue);

// The pieces of `text` between the separators, in order; empty pieces are
// kept, also the one after a final separator. The empty text gives none.
QList<QByteArray> splitToList(const QByteArray& text, char separator);

} // namespace rz
