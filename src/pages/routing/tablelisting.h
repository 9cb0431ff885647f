#pragma once

#include <QByteArray>
#include <functional>

class QBoxLayout;
class QTreeWidget;
class QWidget;

namespace rz
{

// The value that a column listing shows at `at`: up to the first blank or
// line end; empty when it starts with a blank or lies past the end.
QByteArray fieldAt(const QByteArray& text, qsizetype at);

// The register of row `row` of a table: "R" and 7 give "R07".
QByteArray rowRegister(char table, int row);

// The "Remove" and "Remove all" buttons of a table page, named
// sb<prefix>Remove and sb<prefix>RemoveAll, in a row of their own.
QBoxLayout* removeButtons(QWidget* page, const QByteArray& prefix, std::function<void()> remove,
                          std::function<void()> removeAll);

// Deletes the selected row and selects the row that takes its place;
// false when no row is selected.
bool removeSelectedRow(QTreeWidget* list);

} // namespace rz
