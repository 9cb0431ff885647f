#pragma once

#include "monitor/core/downloadbound.h"

#include <QByteArray>

#include <functional>

namespace rz
{

class Link;

// How a listing download ended (the gathered paged listing, the call
// records, the statistics). Only Loaded means the memo holds the whole
// listing; a silent gateway or a cancel leaves what was shown so far.
enum class ListingEnd {
    Loaded,
    Silent,      // the gateway fell silent past the load's limit, or the link was lost
    WriteFailed, // the command or a page blank was not written
    Cancelled,
    NotConnected,
    Busy,        // another exchange or listing holds the link
    ErrorAnswer, // the gateway answered "ERROR"; nothing more was asked of it
    Incomplete,  // past the download's bounds, or the memo took no more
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

// Fills the hooks a caller left empty: the wall clock in whole seconds, a
// short event-processing wait, never cancelled, nothing shown, never full.
void fillListingHooks(PagedListingHooks& hooks);

// The answer ends with "OK" and a line break (two characters).
bool endsWithOkLine(const QByteArray& answer);

// The end handshake: "\r\n\r\n" then "\r\n", each answer read and dropped,
// so the gateway leaves a listing it is still paging. `readWhole` reads the
// first answer with readAnswer, else with commRead after 200 ms. It is a
// block of its own, still within the download's time.
void leaveListing(Link& link, DownloadBound& bound, bool readWhole);

// Cuts what comes before the first `key` (the echo and anything else) and
// notes that the key was seen; until it has been, a text without it is
// dropped whole.
void cutBeforeKey(QByteArray& text, const QByteArray& key, bool& keySeen);

} // namespace rz
