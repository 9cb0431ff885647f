#pragma once

#include <QByteArray>
#include <functional>

class QBoxLayout;
class QTreeWidget;
class QWidget;

namespace rz
{
class PageHost;
class Tlabels;
} // namespace rz

namespace rz
{

// The value that a column listing shows at `at`: up to the first blank or
// line end; empty when it starts with a blank or lies past the end.
QByteArray fieldAt(const QByteArray& text, qsizetype at);

// The register of row `row` of a table: "R" and 7 give "R07".
QByteArray rowRegister(char table, int row);

// The empty register that ends a table or clears a row: "AT%R05=" CR LF.
QByteArray emptyRowCommand(char table, int row);

// Writes rows 0 to count-1 of a table with `rowCommand(i)` and, when the
// table is not full, the empty register that ends it. A row whose command
// is empty (a value that would break it) is not sent; every failed row
// appends `errorLine`. The result is that of the last row.
bool saveTableRows(PageHost& host, char table, int count, int capacity,
                   const std::function<QByteArray(int)>& rowCommand, const QByteArray& errorLine);

// The row buttons of a table page, named sb<prefix>New, sb<prefix>Edit,
// sb<prefix>Remove and sb<prefix>RemoveAll, in a row of their own.
struct RowButtonHandlers {
    std::function<void()> add;
    std::function<void()> edit;
    std::function<void()> remove;
    std::function<void()> removeAll;
};
QBoxLayout* rowButtons(QWidget* page, const QByteArray& prefix, RowButtonHandlers handlers);
// Sets the texts of those buttons (labels 366 to 369).
void applyRowButtonLabels(QWidget* page, const QByteArray& prefix, const Tlabels& labels);

// A double click on the list, or Enter or Space pressed in it, opens the
// selected row as the Modify button does.
void openRowsOnDoubleClick(QTreeWidget* list, std::function<void()> edit);

// Deletes the selected row and selects the row that takes its place;
// false when no row is selected.
bool removeSelectedRow(QTreeWidget* list);

} // namespace rz
