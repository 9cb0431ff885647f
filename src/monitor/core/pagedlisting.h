#pragma once

#include "monitor/core/downloadbound.h"

#include <QByteArray>

#include <functional>

namespace rz
{

class Link;

// How a paged listing ended. Only Loaded means the memo holds the whole
// listing; a silent gateway or a cancel leaves what was shown so far.
enum class ListingEnd {
    Loaded,
    Silent,      // no page of more than two characters for more than 10 s, or the link was lost
    WriteFailed, // the command or a page blank was not written
    Cancelled,
    NotConnected,
    Busy,        // another exchange or listing holds the link
    ErrorAnswer, // the gateway answered "ERROR"; nothing more was asked of it
    Incomplete,  // past the download's bounds, or the memo took no more
};

struct PagedListingCommand {
    QByteArray command;   // "AT&L\r" for the LOG, "AT&AD\r\n" for the dynamic CLIP table
    QByteArray headerKey; // the listing is shown from this text on
};

// The GUI thread's hooks into a running listing. The defaults use the wall
// clock in whole seconds and process pending events between reads.
struct PagedListingHooks {
    std::function<qint64()> nowSeconds;
    std::function<void()> pump;
    std::function<bool()> cancelled;
    // Receives each collected block of text (it may hold several lines).
    std::function<void(const QByteArray&)> show;
    // What `show` was given is no longer all kept: the load ends incomplete.
    std::function<bool()> full;
    DownloadLimits limits;
};

// Reads a listing that the gateway sends page by page, answering each page
// that ends with "<SPACE>" with one blank, and hands the text from the header
// on to `show`.
ListingEnd runPagedListing(Link& link, const PagedListingCommand& listing, PagedListingHooks hooks);

// True while a paged listing runs on the link; timers and a second click must
// not start an exchange inside it.
bool pagedListingRunning(const Link& link);

} // namespace rz
