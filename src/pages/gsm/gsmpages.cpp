/*
 * Creates the Basic GSM page first, because the Groups page takes a reference to its answer cache,
 * and registers both in that order.
 */
#include "pages/gsm/gsmpages.h"

#include "pages/gsm/basicpage.h"
#include "pages/gsm/grouppage.h"
#include "pages/interface/pageregistry.h"

namespace rz
{

GsmPages addGsmPages(PageRegistry& registry, PageHost& host)
{
    GsmPages pages;
    pages.basic = new BasicPage(host);
    pages.group = new GroupPage(host, pages.basic->answerCacheV0());
    registry.add(pages.basic);
    registry.add(pages.group);
    return pages;
}

} // namespace rz
