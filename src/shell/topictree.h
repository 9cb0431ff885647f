#pragma once

#include <QTreeWidget>

namespace rz
{

// The topic tree and the glossary. Each node keeps its identity (the label
// number of its topic or group) and its picture number. A mouse press that
// leaves the selection as it was (on the selected node or beside the nodes)
// is reported as reselected(), so that the topic is entered again; a change
// of the selection comes through currentItemChanged.
class TopicTree : public QTreeWidget
{
    Q_OBJECT
  public:
    static constexpr int IdentityRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit TopicTree(QWidget* parent = nullptr);

    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, int identity, int image);
    static int identity(const QTreeWidgetItem* item);
    static int image(const QTreeWidgetItem* item);
    void setImage(QTreeWidgetItem* item, int image);

    // Every node in display order, parents and children alike.
    QList<QTreeWidgetItem*> nodes() const;
    // The selected node, or none.
    QTreeWidgetItem* selectedNode() const;

  signals:
    void reselected();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void openWithChildren(QTreeWidgetItem* item);
};

} // namespace rz
