#pragma once

#include "monitor/core/downloadhooks.h"

#include <QByteArray>

namespace rz
{

class Link;
struct RestReadOff;

// A paged listing (the gathered one, the call records) takes the hooks of
// any download.
using PagedListingHooks = DownloadHooks;

// The end handshake, so the gateway leaves a listing it may still be
// paging: "\r\n\r\n", its answer read (after `pauseMs`, the 200 ms of the
// load and delete), then "\r\n". The link's reader writes it and reads off
// what follows within `rest`, as any rest, while the window goes on: the
// listing ends at once, and the next command gets only its own answer. A
// whole answer the listing still owes (`rest.wholeAnswer`) is read off to
// its end first.
void leaveListing(Link& link, RestReadOff rest, int pauseMs = 0);

} // namespace rz
