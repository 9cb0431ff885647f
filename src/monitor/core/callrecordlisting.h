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
// tool's own is taken for its echo when text follows it within half a
// second, and for the end when nothing does.
ListingEnd runCallRecordDeletion(Link& link, PagedListingHooks hooks);

} // namespace rz
