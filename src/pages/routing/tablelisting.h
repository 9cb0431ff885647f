#pragma once

#include <QByteArray>
#include <functional>

class QBoxLayout;
class QTreeWidget;
class QWidget;

namespace rz
{
class Tlabels;
}

namespace rz
{

// The value that a column listing shows at `at`: up to the first blank or
// line end; empty when it starts with a blank or lies past the end.
QByteArray fieldAt(const QByteArray& text, qsizetype at);

// The register of row `row` of a table: "R" and 7 give "R07".
QByteArray rowRegister(char table, int row);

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
