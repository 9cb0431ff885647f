#pragma once

namespace rz
{

class BasicPage;
class GroupPage;
class PageHost;
class PageRegistry;

// The Basic GSM and Groups assignment pages of the main window.
struct GsmPages {
    BasicPage* basic = nullptr;
    GroupPage* group = nullptr;
};

// Creates the pages and describes them to the registry. The Groups load
// shares the Basic GSM load's "AT&V0" answer.
GsmPages addGsmPages(PageRegistry& registry, PageHost& host);

} // namespace rz
