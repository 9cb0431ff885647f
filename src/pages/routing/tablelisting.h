#pragma once

#include <QByteArray>

namespace rz
{

// The value that a column listing shows at `at`: up to the first blank or
// line end; empty when it starts with a blank or lies past the end.
QByteArray fieldAt(const QByteArray& text, qsizetype at);

// The register of row `row` of a table: "R" and 7 give "R07".
QByteArray rowRegister(char table, int row);

// The empty register that ends a table or clears a row: "AT%R05=" CR LF.
QByteArray emptyRowCommand(char table, int row);

} // namespace rz
