#pragma once

#include <QHash>
#include <QWidget>

namespace rz
{

// The right side of the main window where every topic's page lives. All
// pages share one place and are shown or hidden one by one; a topic whose
// page is not built yet has an empty page of the same name.
class PageArea : public QWidget
{
    Q_OBJECT
  public:
    explicit PageArea(QWidget* parent = nullptr);

    // Puts a topic's page in place of its empty page; the area owns it.
    void registerPage(int topicLabel, QWidget* page);
    // A page that no topic shows (the mobility extension table).
    void addPage(QWidget* page);
    // The page of a topic (its empty page until one is registered).
    QWidget* page(int topicLabel) const { return pages_.value(topicLabel); }

  private:
    void place(QWidget* page);

    QHash<int, QWidget*> pages_;
};

} // namespace rz
