/*
 * Cuts values out of column listings and builds the register names and clearing commands for table
 * rows.
 */
#include "pages/routing/tablelisting.h"

namespace rz
{

QByteArray fieldAt(const QByteArray& text, qsizetype at)
{
    // An offset outside the text yields an empty value, so short lines need no check by the
    // caller.
    if (at < 0 || at >= text.size())
        return {};
    qsizetype end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n')
        ++end;
    return text.mid(at, end - at);
}

QByteArray rowRegister(char table, int row)
{
    return QByteArray(1, table) + (row < 10 ? "0" : "") + QByteArray::number(row);
}

QByteArray emptyRowCommand(char table, int row)
{
    return "AT%" + rowRegister(table, row) + "=\r\n";
}

} // namespace rz
