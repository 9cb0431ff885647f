#include "pages/routing/routingpages.h"

#include "pages/interface/pageregistry.h"
#include "pages/routing/networkpage.h"

namespace rz
{

RoutingPages addRoutingPages(PageRegistry& registry, PageHost& host)
{
    RoutingPages pages;
    pages.network = new NetworkPage(host);
    registry.add(pages.network);
    return pages;
}

} // namespace rz
