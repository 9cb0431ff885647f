/*
 * Runs a page whose rows live in the list's own items, from which they are read back for saving.
 * Buttons, double click and keys lead to openRowDialog; the row handed back goes into the item
 * that itemForRow picks. Loading fetches the whole listing through pagedListing, while saving goes
 * through saveRows, which adds the end marker, and sendRows, which sends the commands. Failures
 * are noted as error lines through PageExchange.
 */
#include "pages/routing/tablepage.h"

#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/answerpagedlisting.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/rowchecks.h"
#include "pages/routing/tablelisting.h"
#include "texts/labels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{

// Enter or Space pressed in the list opens the selected row.
class RowOpener : public QObject
{
  public:
    // The list is the parent and so deletes the filter with itself.
    RowOpener(QTreeWidget* list, std::function<void()> edit) : QObject(list), edit_(std::move(edit)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                edit_();
                // Returning true consumes the key, so the list does not act on it as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> edit_;
};

struct RowButton {
    const char* suffix;
    int label;
    const char* builtIn;
    void (TablePage::*click)();
};

// The order fixes the button positions: the constructor and applyLabels use the same index here
// and in rowButtons_, so the table needs an entry for each of its four places.
const RowButton kRowButtons[] = {
    {"New", 366, "New", &TablePage::newRowClick},
    {"Edit", 367, "Modify", &TablePage::editRowClick},
    {"Remove", 368, "Remove", &TablePage::removeRowClick},
    {"RemoveAll", 369, "Remove all", &TablePage::removeAllRowsClick},
};

} // namespace

// The table is moved into table_, so the body must read table_ and not the parameter.
TablePage::TablePage(PageHost& host, const PageDescription& description, Table table, QWidget* parent)
    : ConfigPage(host, description, parent), table_(std::move(table))
{
    list_ = new QTreeWidget(this);
    list_->setObjectName(QString::fromLatin1("lv" + table_.prefix));
    list_->setColumnCount(int(table_.columns.size()));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* buttons = new QHBoxLayout;
    for (std::size_t i = 0; i < rowButtons_.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1("sb" + table_.prefix + kRowButtons[i].suffix));
        // Keeps Enter from clicking the button as a dialog's default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, kRowButtons[i].click);
        buttons->addWidget(button);
        rowButtons_[i] = button;
    }
    buttons->addStretch(1);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &TablePage::editRowClick);
    list_->installEventFilter(new RowOpener(list_, [this] { editRowClick(); }));
    auto* page = new QVBoxLayout(this);
    page->addWidget(list_, 1);
    page->addLayout(buttons);
    page->addWidget(buttonRow());
}

void TablePage::applyLabels(const Labels& labels)
{
    ConfigPage::applyLabels(labels);
    QStringList headers;
    for (const Column& column : table_.columns)
        headers.append(uiLabel(labels, column.label, QString::fromLatin1(column.builtIn)));
    list_->setHeaderLabels(headers);
    for (std::size_t i = 0; i < rowButtons_.size(); ++i)
        rowButtons_[i]->setText(
            uiLabel(labels, kRowButtons[i].label, QString::fromLatin1(kRowButtons[i].builtIn)));
}

void TablePage::defaultsClick()
{
    // A virtual call: a page that overrides emptyRows changes this action too.
    emptyRows();
}

void TablePage::emptyRows()
{
    list_->clear();
}

void TablePage::newRowClick()
{
    // Uses >= because a loaded list may already hold the full capacity or more.
    if (list_->topLevelItemCount() >= table_.capacity) {
        refuseRow(host_, routinglabel::TableFull);
        return;
    }
    openRowDialog(-1);
}

void TablePage::editRowClick()
{
    QTreeWidgetItem* item = list_->currentItem();
    // The current item can be unselected, so both are tested before a row is opened.
    if (item == nullptr || !item->isSelected())
        return;
    openRowDialog(list_->indexOfTopLevelItem(item));
}

void TablePage::removeRowClick()
{
    QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    // The index is taken before the delete, which also takes the item out of the list. Afterwards
    // the same index names the following row, or none if the last row was removed.
    const int index = list_->indexOfTopLevelItem(item);
    delete item;
    if (index < list_->topLevelItemCount())
        list_->setCurrentItem(list_->topLevelItem(index));
    markDirty();
}

void TablePage::removeAllRowsClick()
{
    list_->clear();
    markDirty();
}

void TablePage::execRowDialog(QDialog& dialog)
{
    host_.execDialog(dialog);
}

QTreeWidgetItem* TablePage::itemForRow(bool adding)
{
    // An edit falls back to a new item when no row is current, so the dialog's row is not lost.
    QTreeWidgetItem* item = adding ? nullptr : list_->currentItem();
    if (item == nullptr) {
        item = new QTreeWidgetItem;
        list_->addTopLevelItem(item);
    }
    return item;
}

void TablePage::appendError(const QByteArray& line)
{
    PageExchange(host_).appendError(line);
}

std::optional<QByteArray> TablePage::pagedListing(const QByteArray& command)
{
    const PagedListing listing = readAnswerPagedListing(host_, command);
    // A partial listing is dropped whole and the section line noted, so that callers do not take a
    // cut-off table for the full one.
    if (!listing.complete()) {
        appendError(description().sectionLine);
        return std::nullopt;
    }
    return listing.text;
}

bool TablePage::sendRows(int count, const std::function<QByteArray(int)>& rowCommand,
                         const QByteArray& errorLine)
{
    PageExchange exchange(host_);
    bool result = true;
    for (int i = 0; i < count; ++i) {
        const QByteArray command = rowCommand(i);
        // An empty command means the row cannot be expressed; it is noted as an error and the loop
        // goes on with the next row.
        if (command.isEmpty()) {
            exchange.appendError(errorLine);
            result = false;
            continue;
        }
        result = exchange.inlineCommand(command, errorLine);
    }
    return result;
}

bool TablePage::saveRows(char table, int count, const std::function<QByteArray(int)>& rowCommand,
                         const QByteArray& errorLine)
{
    // With capacity 10 and 3 rows, min(10, 4) gives four commands: rows 0 to 2, then the empty
    // register at index 3. With 10 rows, min(10, 11) gives ten, i never reaches count and no end
    // marker is sent. Rows beyond the capacity are not sent.
    return sendRows(
        qMin(table_.capacity, count + 1),
        [&](int i) { return i == count ? emptyRowCommand(table, i) : rowCommand(i); }, errorLine);
}

} // namespace rz
