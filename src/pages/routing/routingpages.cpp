/*
 * Creates the four routing pages on one host, hands each to the registry right after its
 * construction, network first and extensions last, and returns the pointers so that the caller can
 * reach the pages directly.
 */
#include "pages/routing/routingpages.h"

#include "pages/interface/pageregistry.h"
#include "pages/routing/autopage.h"
#include "pages/routing/extpage.h"
#include "pages/routing/lcrpage.h"
#include "pages/routing/networkpage.h"

namespace rz
{

RoutingPages addRoutingPages(PageRegistry& registry, PageHost& host)
{
    RoutingPages pages;
    pages.network = new NetworkPage(host);
    registry.add(pages.network);
    pages.lcr = new LcrPage(host);
    registry.add(pages.lcr);
    pages.autorouting = new AutoPage(host);
    registry.add(pages.autorouting);
    pages.extensions = new ExtPage(host);
    registry.add(pages.extensions);
    return pages;
}

} // namespace rz
