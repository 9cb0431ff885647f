/*
 * Stacks every page hidden in one grid cell, starting with an empty one for each topic step that
 * names a page, until a real page replaces it.
 */
#include "shell/pagearea.h"

#include "shell/topics.h"

#include <QGridLayout>

namespace rz
{

PageArea::PageArea(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageArea");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TopicStep& step : topicSteps) {
        if (!step.page)
            continue;
        auto* empty = new QWidget(this);
        empty->setObjectName(step.page);
        place(empty);
        pages_.insert(step.topicLabel, empty);
    }
}

void PageArea::place(QWidget* page)
{
    page->setParent(this);
    page->hide();
    static_cast<QGridLayout*>(layout())->addWidget(page, 0, 0);
}

void PageArea::registerPage(int topicLabel, QWidget* page)
{
    QWidget* old = pages_.value(topicLabel);
    // Registering the same page again must stop here, or the delete below would destroy the page
    // that was just placed.
    if (old == page)
        return;
    place(page);
    pages_.insert(topicLabel, page);
    delete old;
}

void PageArea::addPage(QWidget* page)
{
    place(page);
}

} // namespace rz
