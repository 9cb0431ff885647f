/*
 * Keeps the pages in the order they were added and picks out the configuration pages for a
 * command. Both add functions store one Entry; a configuration page has its own methods wrapped as
 * callbacks, so labels and entry run the same way for either kind, while a null config keeps other
 * pages out of inOrder and configPages.
 */
#include "pages/interface/pageregistry.h"

#include "pages/interface/configpage.h"

#include <algorithm>

namespace rz
{

void PageRegistry::add(ConfigPage* page)
{
    Entry entry;
    entry.page = page;
    entry.description = page->description();
    entry.applyLabels = [page](const Labels& labels) { page->applyLabels(labels); };
    entry.enter = [page] { return page->enterPage(); };
    entry.config = page;
    entries_.append(std::move(entry));
}

void PageRegistry::add(QWidget* page, const PageDescription& description,
                       std::function<void(const Labels&)> applyLabels, std::function<PageEntry()> enter,
                       std::optional<PageLeave> leave)
{
    entries_.append({page, description, std::move(applyLabels), std::move(enter), nullptr, std::move(leave)});
}

QList<ConfigPage*> PageRegistry::inOrder(int PageOrders::*order) const
{
    QList<const Entry*> taking;
    for (const Entry& entry : entries_)
        if (entry.config && entry.description.order.*order > 0)
            taking.append(&entry);
    // Stable, so pages with equal numbers keep the order in which they were added.
    std::stable_sort(taking.begin(), taking.end(), [order](const Entry* a, const Entry* b) {
        return a->description.order.*order < b->description.order.*order;
    });
    QList<ConfigPage*> pages;
    for (const Entry* entry : taking)
        pages.append(entry->config);
    return pages;
}

QList<ConfigPage*> PageRegistry::configPages() const
{
    QList<ConfigPage*> pages;
    for (const Entry& entry : entries_)
        if (entry.config)
            pages.append(entry.config);
    return pages;
}

} // namespace rz
