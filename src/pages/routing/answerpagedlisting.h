#pragma once

#include <QByteArray>
#include <functional>

namespace rz
{

class PageHost;

// How a paged listing ("AT&R", "AT&A") ended.
enum class PagedListingEnd {
    Complete, // the last page held "OK"
    WriteFailed,
    NoAnswer,  // a page never came (a silent gateway)
    TooLong,   // more pages or bytes than any table holds, or past the time limit
    Cancelled, // the operator stopped it
    TextLost,  // the gateway sent faster than the program read: the link dropped text
};

// Reads a routing table's listing that the gateway sends page by page: every
// page but the last ends with "<SPACE>" and is answered with one blank. Each
// page is read as one whole answer and the text is kept whole for the table;
// unlike the monitor's gathered listing there is no probe, no header to look
// for and no clock on the gateway's pace. The reading is bounded, so a silent
// gateway or one that pages without end cannot hold the window. The call
// records' listing (runCallRecordListing) reads each page as an answer too,
// but as a download shown as it comes, under the monitor's download bounds.
struct PagedListing {
    QByteArray text;
    PagedListingEnd end = PagedListingEnd::NoAnswer;
    bool complete() const { return end == PagedListingEnd::Complete; }
};

struct PagedListingLimits {
    int maxBytes = 65536;
    int maxPages = 64;
    int maxSeconds = 60;
};

// `cancelled` is asked between pages (the operator's Cancel).
PagedListing readAnswerPagedListing(PageHost& host, const QByteArray& command,
                                    const PagedListingLimits& limits = {},
                                    const std::function<bool()>& cancelled = {});

} // namespace rz
