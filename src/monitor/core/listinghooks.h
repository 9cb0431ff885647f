#pragma once

#include "monitor/core/downloadhooks.h"

#include <QByteArray>

namespace rz
{

class Link;

// A paged listing (the gathered one, the call records) takes the hooks of
// any download.
using PagedListingHooks = DownloadHooks;

// The end handshake: "\r\n\r\n" then "\r\n", each answer read and dropped,
// so the gateway leaves a listing it is still paging. `readWhole` reads the
// first answer with readAnswer, else with commRead after 200 ms. Its reads
// are short ones of their own, after a Cancel or a bound as after the last
// page.
void leaveListing(Link& link, DownloadBound& bound, bool readWhole);

} // namespace rz
