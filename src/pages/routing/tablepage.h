#pragma once

#include "pages/interface/configpage.h"

#include <QDialog>
#include <QList>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>

namespace rz
{

// A routing table page (LCR, autorouting, mobility extensions): its rows in
// the list view lv<prefix>, the row buttons sb<prefix>New, Edit, Remove and
// RemoveAll under it, the reading of the table's listing and the writing of
// its row registers.
class TablePage : public ConfigPage
{
    Q_OBJECT
  public:
    struct Column {
        int label;
        const char* builtIn;
    };
    struct Table {
        QByteArray prefix;
        QList<Column> columns;
        int capacity; // rows the gateway holds; Add stops there
    };

    TablePage(PageHost& host, const PageDescription& description, Table table, QWidget* parent);

    void applyLabels(const Labels& labels) override;
    // Empties the list; the changed flag stays as it is.
    void defaultsClick() override;
    // Empties the list only, also where Defaults fills it again (LCR).
    void emptyRows() override;

    void newRowClick();
    // Also a double click on the list, or Enter or Space pressed in it.
    void editRowClick();
    // Deletes the selected row and selects the row that takes its place.
    void removeRowClick();
    void removeAllRowsClick();

  protected:
    QTreeWidget* list() const { return list_; }
    // Shows the row dialog for row `index` of the list, or for a new row
    // (index -1).
    virtual void openRowDialog(int index) = 0;
    void execRowDialog(QDialog& dialog);
    // The item a row from the dialog goes into: a new one at the end when
    // adding or when no row is current, else the current one.
    QTreeWidgetItem* itemForRow(bool adding);
    void appendError(const QByteArray& line);

    // The text of a listing the gateway sends page by page; none, with the
    // page's section line in sectionErrors, unless it ended whole.
    std::optional<QByteArray> pagedListing(const QByteArray& command);
    // Sends rowCommand(0) to rowCommand(count - 1); an empty command (a value
    // that would break it) is not sent. Every failed row appends `errorLine`;
    // the result is that of the last row.
    bool sendRows(int count, const std::function<QByteArray(int)>& rowCommand, const QByteArray& errorLine);
    // Rows 0 to count - 1 and, when the table is not full, the empty
    // register of `table` that ends it.
    bool saveRows(char table, int count, const std::function<QByteArray(int)>& rowCommand,
                  const QByteArray& errorLine);

  private:
    Table table_;
    QTreeWidget* list_;
    std::array<QPushButton*, 4> rowButtons_{};
};

// The rows of a table page as `Row` records, and its row dialog.
template <class Row, class Dialog> class RowTablePage : public TablePage
{
  public:
    RowTablePage(PageHost& host, const PageDescription& description, Table table, QWidget* parent)
        : TablePage(host, description, std::move(table), parent), dialog_(new Dialog(host, this))
    {
    }

    void applyLabels(const Labels& labels) override
    {
        TablePage::applyLabels(labels);
        dialog_->applyLabels(labels);
    }

    QList<Row> rows() const
    {
        QList<Row> result;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            result.append(rowOf(*list()->topLevelItem(i)));
        return result;
    }
    void setRows(const QList<Row>& rows)
    {
        list()->clear();
        for (const Row& row : rows) {
            auto* item = new QTreeWidgetItem;
            list()->addTopLevelItem(item);
            showRow(*item, row);
        }
    }
    Dialog* rowDialog() const { return dialog_; }

  protected:
    virtual void showRow(QTreeWidgetItem& item, const Row& row) const = 0;
    virtual Row rowOf(const QTreeWidgetItem& item) const = 0;
    // Fills the dialog with `row`, or empties it for a new row.
    virtual void prepareRowDialog(const std::optional<Row>& row) = 0;

    // The row the dialog hands back: added at the end, or put in place of
    // the current row.
    void storeRow(const Row& row, bool adding)
    {
        showRow(*itemForRow(adding), row);
        markDirty();
    }
    // Listed rows take the list's place; without them the list stays and
    // `failLine` goes to sectionErrors.
    bool showListed(const std::optional<QList<Row>>& listed, const QByteArray& failLine)
    {
        if (!listed) {
            appendError(failLine);
            return false;
        }
        setRows(*listed);
        return true;
    }
    // Every row that `fits` its command is written; see TablePage::saveRows.
    bool saveRowsAs(char table, bool (*fits)(const Row&), QByteArray (*command)(int, const Row&),
                    const QByteArray& errorLine)
    {
        const QList<Row> shown = rows();
        return saveRows(
            table, int(shown.size()),
            [&](int i) { return fits(shown[i]) ? command(i, shown[i]) : QByteArray(); }, errorLine);
    }

  private:
    void openRowDialog(int index) final
    {
        prepareRowDialog(index < 0 ? std::nullopt : std::optional<Row>(rowOf(*list()->topLevelItem(index))));
        execRowDialog(*dialog_);
    }

    Dialog* dialog_;
};

} // namespace rz
