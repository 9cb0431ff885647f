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
// acknowledged with "#" (readAndDeleteCallRecords).
ListingEnd runCallRecordDeletion(Link& link, PagedListingHooks hooks);

} // namespace rz
