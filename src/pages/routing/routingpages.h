#pragma once

namespace rz
{

class AutoPage;
class ExtPage;
class LcrPage;
class NetworkPage;
class PageHost;
class PageRegistry;

// The routing table pages of the main window.
struct RoutingPages {
    NetworkPage* network = nullptr;
    LcrPage* lcr = nullptr;
    AutoPage* autorouting = nullptr;
    ExtPage* extensions = nullptr;
};

// Creates the pages and describes them to the registry.
RoutingPages addRoutingPages(PageRegistry& registry, PageHost& host);

} // namespace rz
