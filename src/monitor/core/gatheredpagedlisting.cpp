#include "monitor/core/gatheredpagedlisting.h"

#include "monitor/core/cutbeforekey.h"
#include "monitor/core/listinghooks.h"

#include "link/link.h"
#include "link/parsers.h"

#include <QMutex>
#include <QSet>

#include <optional>

namespace rz
{

namespace
{

constexpr int kReadSize = 4096;
constexpr qint64 kPageLimitSeconds = 5;
constexpr qint64 kSilenceLimitSeconds = 10;

const QByteArray kSpaceWord = "<SPACE>";
const QByteArray kPageEnd = "\r\n<SPACE>\r\n";
const QByteArray kLastPageEnd = "\r\nOK\r\n";

QMutex runningMutex;
QSet<const Link*> runningLinks;

// Marks the link busy for the lifetime of one listing.
class RunningMark
{
  public:
    explicit RunningMark(const Link& link) : link_(link)
    {
        QMutexLocker lock(&runningMutex);
        taken_ = !runningLinks.contains(&link_);
        if (taken_)
            runningLinks.insert(&link_);
    }
    ~RunningMark()
    {
        if (!taken_)
            return;
        QMutexLocker lock(&runningMutex);
        runningLinks.remove(&link_);
    }
    bool taken() const { return taken_; }

  private:
    const Link& link_;
    bool taken_ = false;
};

} // namespace

bool gatheredPagedListingRunning(const Link& link)
{
    QMutexLocker lock(&runningMutex);
    return runningLinks.contains(&link);
}

namespace
{

// The pages from the listing command on, until the last one or a stop.
ListingEnd readGatheredPages(Link& link, const PagedListingCommand& listing, const PagedListingHooks& hooks,
                             DownloadBound& bound)
{
    const bool lan = link.record().linkType == LinkLan;
    qint64 lastText = hooks.nowSeconds();
    bool headerSeen = false;
    QByteArray collected;
    auto flush = [&] {
        hooks.show(collected);
        collected.clear();
    };

    // Cancel ends the listing with the pass in hand, and so does a listing
    // past its bounds. The gateway may still wait at a page: it is
    // taken out of the listing as the call-record load does, so that the
    // next command gets only its own answer.
    auto stopping = [&]() -> std::optional<ListingEnd> {
        if (hooks.cancelled())
            return ListingEnd::Cancelled;
        if (bound.blockReached())
            return ListingEnd::Incomplete;
        return std::nullopt;
    };
    auto leave = [&](ListingEnd end) {
        if (!collected.isEmpty())
            flush();
        // A page asked for is waited for as long as a pass would have.
        leaveListing(link, bound.restBounds(true, (kPageLimitSeconds + 1) * 1000));
        return end;
    };

    // A block is one page of the gateway, however many passes read it.
    // Pages are bound one by one from the first blank on: a listing sent as
    // one page has not shown that it pages and is bound as a download.
    for (;;) {
        // Checked before the pass, ended after it: a page that arrives in
        // the last pass is still shown.
        const bool silent = hooks.nowSeconds() - lastText > kSilenceLimitSeconds;
        if (lan)
            link.pause(100);

        const qint64 pageStart = hooks.nowSeconds();
        QByteArray page;
        // A Cancel ends the pass at once, also in the middle of one long page.
        while (!page.contains(kLastPageEnd) && !page.contains(kPageEnd) &&
               hooks.nowSeconds() - pageStart <= kPageLimitSeconds && !bound.blockReached() &&
               !hooks.cancelled() && !link.transport().lost()) {
            hooks.pump();
            QByteArray piece = link.commRead(kReadSize);
            bound.take(piece);
            page += piece;
        }

        if (page.size() > 2) {
            lastText = hooks.nowSeconds();
            cutBeforeKey(page, listing.headerKey, headerSeen);

            const qsizetype space = page.indexOf(kSpaceWord);
            const bool last = page.contains(kLastPageEnd);
            if (space >= 0) {
                // Less the line feed of the line break before "<SPACE>".
                collected += page.left(qMax<qsizetype>(0, space - 1));
                flush();
                if (const std::optional<ListingEnd> end = stopping())
                    return leave(*end);
                if (link.commWrite(" ") < 1)
                    return ListingEnd::WriteFailed;
                bound.beginBlock();
            } else if (last) {
                collected += stripOk(QByteArrayView(page));
                flush();
            } else {
                collected += page;
            }
            if (last)
                return silent ? ListingEnd::Silent : ListingEnd::Loaded;
        }
        if (const std::optional<ListingEnd> end = stopping())
            return leave(*end);
        // A gateway that hung up says no more: nothing is asked of it.
        if (silent || link.transport().lost()) {
            if (!collected.isEmpty())
                flush();
            return link.transport().lost() ? linkGoneEnd(link) : ListingEnd::Silent;
        }
    }
}

// "AT" before the listing, its result not needed (the listing command
// tells); its waits end at a Cancel as the listing's own reads do. False:
// the operator cancelled.
bool probeBeforeListing(Link& link, const PagedListingHooks& hooks)
{
    const std::function<bool()> previous = link.cancelCheck();
    link.setCancelCheck([&] { return (previous && previous()) || hooks.cancelled(); });
    QByteArray answer;
    QByteArray errors;
    link.sendWithRetry("AT\r\n", answer, 128, errors, QByteArray());
    link.setCancelCheck(previous);
    return !hooks.cancelled();
}

} // namespace

ListingEnd runGatheredPagedListing(Link& link, const PagedListingCommand& listing, PagedListingHooks hooks)
{
    fillDownloadHooks(hooks);
    if (!link.record().connected)
        return ListingEnd::NotConnected;
    RunningMark mark(link);
    if (!mark.taken())
        return ListingEnd::Busy;
    // The whole listing is one exchange: the keep-alive and the timers stay
    // out of it. A Cancel ends the wait for the link, and then nothing is
    // sent.
    const Link::CancelScope cancel(link, hooks.cancelled);
    const Link::Hold hold(link);
    if (!hold || hooks.cancelled())
        return unheldEnd(hold.restStillComing(), hooks);

    // A Cancel during the probe ends the listing before it is asked for;
    // what the gateway still answers to the probe is read off by the link.
    if (!probeBeforeListing(link, hooks)) {
        link.readOffRest(RestReadOff{});
        return ListingEnd::Cancelled;
    }

    if (link.commWrite(listing.command) < listing.command.size())
        return ListingEnd::WriteFailed;

    DownloadBound bound(link, hooks.limits, hooks.full, hooks.cancelled);
    return unlessTextLost(readGatheredPages(link, listing, hooks, bound), bound);
}

} // namespace rz
