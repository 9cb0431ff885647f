#pragma once

#include "monitor/core/listinghooks.h"

#include <QByteArray>

namespace rz
{

class Link;

// The two header lines the tool writes above the records of "AT&CR".
QByteArray callRecordHeaderLines();

// Cuts every run of ten or more blanks down to its first two blanks; the
// last eleven characters of the text are never touched.
QByteArray compactBlankRuns(QByteArray text);

// "AT&C": the call data records, read page by page and left on the gateway.
// Silent: more than 5 s without an answer of more than two characters.
ListingEnd runCallRecordListing(Link& link, PagedListingHooks hooks);

// "AT&CR": the records one by one, each deleted on the gateway when it is
// acknowledged with "#". A record is acknowledged only after `show` has taken
// it whole; an "ERROR" answer or a record cut short ends the load without
// acknowledging anything more. A read that brings nothing ends it as Silent:
// only "OK" or "#" tell that every record was read. A "#" right after the
// tool's own is told by what the gateway has shown of its echo in this load
// (AcknowledgementEcho), never by a clock: from a gateway that has echoed
// the command or an earlier "#" it is the echo, and the answer after it is
// waited for as long as any answer is, on every link alike; from one that
// has not, it is the listing's end at once.
ListingEnd runCallRecordDeletion(Link& link, PagedListingHooks hooks);

} // namespace rz
