#include "pages/routing/answerpagedlisting.h"

#include "link/link.h"
#include "link/losttextwatch.h"
#include "link/okanswer.h"
#include "pages/interface/pagehost.h"
#include "platform/waits.h"

#include <QElapsedTimer>

namespace rz
{

namespace
{

constexpr int kPageSize = 4096;

// Ends a listing the gateway still pages: anything but a blank ends it.
// What it still sends of the page is read off by the link.
PagedListing abandon(Link& link, PagedListing listing, PagedListingEnd end)
{
    link.commWrite("\r");
    link.readOffRest(RestReadOff{});
    listing.end = end;
    return listing;
}

// The Cancel button of the busy box for as long as the listing runs.
class CancelOffer
{
  public:
    explicit CancelOffer(PageHost& host) : host_(host)
    {
        host_.offerCancel([this] { pressed = true; });
    }
    ~CancelOffer() { host_.offerCancel({}); }
    CancelOffer(const CancelOffer&) = delete;
    CancelOffer& operator=(const CancelOffer&) = delete;

    bool pressed = false;

  private:
    PageHost& host_;
};

} // namespace

PagedListing readAnswerPagedListing(PageHost& host, const QByteArray& command,
                                    const PagedListingLimits& limits, const std::function<bool()>& cancelled)
{
    Link& link = host.link();
    PagedListing listing;
    QByteArray shown = command;
    while (shown.endsWith('\r') || shown.endsWith('\n'))
        shown.chop(1);
    host.showProgress(shown);
    if (link.commWrite(command) < command.size()) {
        listing.end = PagedListingEnd::WriteFailed;
        return listing;
    }
    CancelOffer cancel(host);
    const LostTextWatch lostText(link);
    QElapsedTimer clock;
    clock.start();
    for (int page = 0;; ++page) {
        sleepProcessing(10);
        const QByteArray text = link.readAnswer(kPageSize);
        if (text.isEmpty()) {
            listing.end = PagedListingEnd::NoAnswer;
            return listing;
        }
        listing.text += text;
        if (isOkAnswer(text) || !text.contains("<SPACE>")) {
            listing.end = isOkAnswer(listing.text) ? PagedListingEnd::Complete : PagedListingEnd::NoAnswer;
            if (lostText.answerCut())
                listing.end = PagedListingEnd::TooLong;
            if (lostText.textLost())
                listing.end = PagedListingEnd::TextLost;
            return listing;
        }
        // A page cut at the answer limit is no part of a table.
        if (lostText.answerCut() || listing.text.size() > limits.maxBytes || page + 1 >= limits.maxPages ||
            clock.elapsed() > qint64(limits.maxSeconds) * 1000)
            return abandon(link, listing, PagedListingEnd::TooLong);
        if (cancel.pressed || (cancelled && cancelled()))
            return abandon(link, listing, PagedListingEnd::Cancelled);
        if (link.commWrite(" ") < 1) {
            listing.end = PagedListingEnd::WriteFailed;
            return listing;
        }
    }
}

} // namespace rz
