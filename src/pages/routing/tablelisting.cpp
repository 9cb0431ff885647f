#include "pages/routing/tablelisting.h"

#include "pages/interface/pageexchange.h"
#include "texts/labels.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <tuple>

namespace rz
{

QByteArray fieldAt(const QByteArray& text, qsizetype at)
{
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

bool saveTableRows(PageHost& host, char table, int count, int capacity,
                   const std::function<QByteArray(int)>& rowCommand, const QByteArray& errorLine)
{
    PageExchange exchange(host);
    bool result = true;
    for (int i = 0; i < capacity && i <= count; ++i) {
        const QByteArray command = i == count ? emptyRowCommand(table, i) : rowCommand(i);
        if (command.isEmpty()) {
            exchange.appendError(errorLine);
            result = false;
            continue;
        }
        result = exchange.inlineCommand(command, errorLine);
    }
    return result;
}

QBoxLayout* rowButtons(QWidget* page, const QByteArray& prefix, RowButtonHandlers handlers)
{
    auto* row = new QHBoxLayout;
    const QList<QPair<QByteArray, std::function<void()>>> buttons = {
        {"New", std::move(handlers.add)},
        {"Edit", std::move(handlers.edit)},
        {"Remove", std::move(handlers.remove)},
        {"RemoveAll", std::move(handlers.removeAll)}};
    for (const auto& [suffix, handler] : buttons) {
        auto* button = new QPushButton(page);
        button->setObjectName(QString::fromLatin1("sb" + prefix + suffix));
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, page, handler);
        row->addWidget(button);
    }
    row->addStretch(1);
    return row;
}

void applyRowButtonLabels(QWidget* page, const QByteArray& prefix, const Tlabels& labels)
{
    const QList<std::tuple<QByteArray, int, QString>> texts = {
        {"New", 366, QStringLiteral("New")},
        {"Edit", 367, QStringLiteral("Modify")},
        {"Remove", 368, QStringLiteral("Remove")},
        {"RemoveAll", 369, QStringLiteral("Remove all")}};
    for (const auto& [suffix, label, builtIn] : texts)
        if (auto* button = page->findChild<QPushButton*>(QString::fromLatin1("sb" + prefix + suffix)))
            button->setText(uiLabel(labels, label, builtIn));
}

namespace
{

class RowOpener : public QObject
{
  public:
    RowOpener(QTreeWidget* list, std::function<void()> edit) : QObject(list), edit_(std::move(edit)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                edit_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> edit_;
};

} // namespace

void openRowsOnDoubleClick(QTreeWidget* list, std::function<void()> edit)
{
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [edit] { edit(); });
    list->installEventFilter(new RowOpener(list, std::move(edit)));
}

bool removeSelectedRow(QTreeWidget* list)
{
    QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected())
        return false;
    const int index = list->indexOfTopLevelItem(item);
    delete item;
    if (index < list->topLevelItemCount())
        list->setCurrentItem(list->topLevelItem(index));
    return true;
}

} // namespace rz
