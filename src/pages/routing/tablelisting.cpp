#include "pages/routing/tablelisting.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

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

QBoxLayout* removeButtons(QWidget* page, const QByteArray& prefix, std::function<void()> remove,
                          std::function<void()> removeAll)
{
    auto* row = new QHBoxLayout;
    const QList<QPair<QByteArray, std::function<void()>>> buttons = {{"Remove", std::move(remove)},
                                                                     {"RemoveAll", std::move(removeAll)}};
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
