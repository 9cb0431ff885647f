/*
 * Builds a tree whose nodes carry two numbers in item data, an identity for the topic switch and a
 * picture number. The picture number is also the record of whether a group is open: the expand and
 * collapse signals keep it up to date, and the Enter key reads it to decide whether to open a
 * group. Mouse presses go to the base class first and are then compared with the earlier
 * selection.
 */
#include "shell/topictree.h"

#include "shell/topics.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace rz
{

namespace
{
QIcon imageIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case ImageGroupClosed:
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    case ImageGroupOpen:
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    case ImageGatewayTopicConnected:
        return style->standardIcon(QStyle::SP_DriveNetIcon);
    // The disconnected picture is the connected one in its disabled look, taken as a 16 pixel
    // pixmap.
    case ImageGatewayTopicDisconnected: {
        const QIcon connected = style->standardIcon(QStyle::SP_DriveNetIcon);
        return QIcon(connected.pixmap(16, QIcon::Disabled));
    }
    default:
        return style->standardIcon(QStyle::SP_FileIcon);
    }
}
} // namespace

TopicTree::TopicTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    // Covers expansion by mouse, by key and by code alike. The child count check lets a topic
    // without children keep its own picture.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() > 0)
            setImage(item, ImageGroupOpen);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (item->childCount() > 0)
            setImage(item, ImageGroupClosed);
    });
}

// Appends the node after its existing siblings, or at the top level when parent is null; the tree
// owns it. The text is left to the caller, and a group should come with ImageGroupClosed, since a
// new item starts collapsed.
QTreeWidgetItem* TopicTree::addNode(QTreeWidgetItem* parent, int identity, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, IdentityRole, identity);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setImage(item, image);
    return item;
}

int TopicTree::identity(const QTreeWidgetItem* item)
{
    // The -1 for no item equals TopicNavigator::noSelection, so the result for an empty selection
    // can go straight to the switch.
    return item ? item->data(0, IdentityRole).toInt() : -1;
}

int TopicTree::image(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ImageRole).toInt() : -1;
}

void TopicTree::setImage(QTreeWidgetItem* item, int image)
{
    // The number is stored beside the icon because image() could not tell it from the icon.
    item->setData(0, ImageRole, image);
    item->setIcon(0, imageIcon(image));
}

QList<QTreeWidgetItem*> TopicTree::nodes() const
{
    QList<QTreeWidgetItem*> all;
    // The iterator accepts only a non-const tree, hence the cast; the walk changes nothing and
    // includes children of collapsed groups.
    for (QTreeWidgetItemIterator it(const_cast<TopicTree*>(this)); *it; ++it)
        all.append(*it);
    return all;
}

QTreeWidgetItem* TopicTree::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TopicTree::mousePressEvent(QMouseEvent* event)
{
    // Must be read before the base class handles the press, which may move the selection. Two null
    // results count as equal too, so a press beside the nodes with nothing selected is also
    // reported.
    QTreeWidgetItem* before = selectedNode();
    QTreeWidget::mousePressEvent(event);
    if (selectedNode() == before && event->button() == Qt::LeftButton)
        emit reselected();
}

void TopicTree::keyPressEvent(QKeyEvent* event)
{
    QTreeWidgetItem* node = selectedNode();
    // Only a closed group takes the key for itself; an open group or a topic leaves Enter to the
    // base class.
    if (node && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        image(node) == ImageGroupClosed) {
        openWithChildren(node);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TopicTree::openWithChildren(QTreeWidgetItem* item)
{
    // Expanding emits itemExpanded, through which the constructor's handler changes the picture,
    // so no picture is set here.
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        openWithChildren(item->child(i));
}

} // namespace rz
