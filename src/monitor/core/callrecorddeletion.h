#pragma once

#include "monitor/core/listinghooks.h"

namespace rz
{

class DownloadBound;
class Link;

// "AT&CR" once it is written: the records one by one, each shown, then
// acknowledged with "#", which deletes it on the gateway; the gateway
// answers each "#" with the next record, and ends with "OK" or a "#" of its
// own. A record is read to its line end however the gateway paces it,
// within an answer's time from the "#" that asked for it, and acknowledged
// only once shown whole.
//
// A gateway whose echo is on sends back the command and each "#" ahead of
// its answer. A "#" alone after the program's "#" is told by what this load
// has shown of "#" itself (AcknowledgementEcho), never by a clock: the end
// at once where no echo of "#" was seen, or where the gateway echoed
// nothing; the echo where an earlier "#" came back ahead of a record, and
// the answer after it is waited for for an answer's time; where only the
// command was echoed, what follows within the link's wait for any answer to
// begin tells: a record makes it the echo, nothing, a line end or "OK" the
// end. A Cancel or a bound while an answer is owed hands that answer to the
// link's reader, for what is left of its wait, with the end handshake.
ListingEnd readAndDeleteCallRecords(Link& link, const PagedListingHooks& hooks, DownloadBound& bound);

} // namespace rz
