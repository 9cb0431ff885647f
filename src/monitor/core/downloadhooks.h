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
    Busy,         // another exchange or listing holds the link
    ErrorAnswer,  // the gateway answered "ERROR"; nothing more was asked of it
    Incomplete,   // past the download's bounds, or the memo took no more
    TextLost,     // the gateway sent faster than the program read: the link dropped text
    HungUp,       // the gateway or the network ended the connection
    Disconnected, // the program closed the link under the load (the operator's Disconnect)
};

// The GUI thread's hooks into a running download. The defaults use the wall
// clock in whole seconds and process pending events between reads.
struct DownloadHooks {
    std::function<qint64()> nowSeconds;
    std::function<void()> pump;
    std::function<bool()> cancelled;
    // Receives each collected block of text (it may hold several lines).
    std::function<void(const QByteArray&)> show;
    // What `show` was given is no longer all kept: the load ends incomplete.
    std::function<bool()> full;
    DownloadLimits limits;
};

// How a download that did not get the link ends: cancelled by the
// operator, as against a silent gateway when the rest of a stopped answer
// still came all the while (`restStillComing`), otherwise as busy.
ListingEnd unheldEnd(bool restStillComing, const DownloadHooks& hooks);

// A download whose link dropped text ends TextLost, however it looked.
ListingEnd unlessTextLost(ListingEnd end, const DownloadBound& bound);

// How a download ends whose link is gone: hung up by the far end, or
// closed by the program.
ListingEnd linkGoneEnd(const Link& link);

// The end of a load that ran, as the link now is: a link that was closed
// under it ends it, by the far end's hang-up or the operator's Disconnect,
// whatever the reading looked like when it stopped; a load that failed to
// write or met silence on a link the far end ended ends by that hang-up.
ListingEnd settledEnd(ListingEnd end, const Link& link);

// Fills the hooks a caller left empty: the wall clock in whole seconds, a
// short event-processing wait, never cancelled, nothing shown, never full.
void fillDownloadHooks(DownloadHooks& hooks);

} // namespace rz
