#pragma once

namespace rz
{

class IncomingPage;
class OutgoingPage;
class PageHost;
class PageRegistry;
class DayCodeDialog;

// The pages of the outgoing and incoming GSM call groups.
struct CallGroupPages {
    OutgoingPage* outgoing = nullptr;
    IncomingPage* incoming = nullptr;
};

// Creates the pages, registers them and lets them open the shared
// day-of-deleting-statistics dialog (none: the day button does nothing).
CallGroupPages addCallGroupPages(PageRegistry& registry, PageHost& host, DayCodeDialog* dayDialog);

} // namespace rz
