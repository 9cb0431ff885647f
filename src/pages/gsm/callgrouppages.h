#pragma once

namespace rz
{

class IncomingPage;
class PageHost;
class PageRegistry;
class TfDayOfDeleteStats;

// The pages of the outgoing and incoming GSM call groups.
struct CallGroupPages {
    IncomingPage* incoming = nullptr;
};

// Creates the pages, registers them and lets them open the shared
// day-of-deleting-statistics dialog (none: the day button does nothing).
CallGroupPages addCallGroupPages(PageRegistry& registry, PageHost& host, TfDayOfDeleteStats* dayDialog);

} // namespace rz
