#pragma once

#include "monitor/core/downloadhooks.h"

#include <QByteArray>

namespace rz
{

class Link;

// A paged listing (the gathered one, the call records) takes the hooks of
// any download.
using PagedListingHooks = DownloadHooks;

// The end handshake: "\r\n\r\n" then "\r\n", so the gateway leaves a
// listing it may still be paging. What it answers, and what it still sends
// of a listing that was stopped (`stopped`: a Cancel, a bound, a fault), is
// read off by the link within the download's bounds while the window goes
// on: the listing ends at once, and the next command gets only its own
// answer.
void leaveListing(Link& link, const DownloadBound& bound, bool stopped);

} // namespace rz
