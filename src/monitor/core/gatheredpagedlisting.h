#pragma once

#include "monitor/core/listinghooks.h"

#include <QByteArray>

namespace rz
{

class Link;

struct PagedListingCommand {
    QByteArray command;   // "AT&L\r" for the LOG, "AT&AD\r\n" for the dynamic CLIP table
    QByteArray headerKey; // the listing is shown from this text on
};

// Reads a listing that the gateway sends page by page, answering each page
// that ends with "<SPACE>" with one blank, and hands the text from the header
// on to `show`. Each page is gathered from raw reads on a clock until its end
// word comes (the routing tables' listing reads each page as one answer; the
// call records' listing has its own variant).
ListingEnd runGatheredPagedListing(Link& link, const PagedListingCommand& listing, PagedListingHooks hooks);

// True while a gathered paged listing runs on the link; timers and a second
// click must not start an exchange inside it.
bool gatheredPagedListingRunning(const Link& link);

} // namespace rz
