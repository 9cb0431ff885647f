#include "monitor/core/callrecordlisting.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "monitor/core/callrecorddeletion.h"
#include "monitor/core/cutbeforekey.h"
#include "monitor/core/listinghooks.h"

#include <QDeadlineTimer>

#include <utility>

namespace rz
{

namespace
{

constexpr int kReadSize = 4096;
constexpr qint64 kSilenceLimitSeconds = 5;
// A page asked for is waited for as long as the clock of silence runs.
constexpr qint64 kPageWaitMs = (kSilenceLimitSeconds + 1) * 1000;
// Runs of blanks are compacted only in answers longer than this.
constexpr qsizetype kCompactFrom = 21;

const QByteArray kHeaderKey = "   date";
const QByteArray kSpaceWord = "<SPACE>";

} // namespace

QByteArray callRecordHeaderLines()
{
    return "   date     time     type  cause   from/to groups  conn. durat.  aoc-info  gid\r\n" +
           QByteArray(78, '-');
}

QByteArray compactBlankRuns(QByteArray text)
{
    for (qsizetype i = 0; i < text.size() - 11; ++i) {
        if (text.mid(i, 10) != QByteArray(10, ' '))
            continue;
        const qsizetype tail = text.size() - 11;
        qsizetype k = i + 10;
        while (k < tail && text.at(k) == ' ')
            ++k;
        // A run that reaches into the tail is cut only up to it.
        const qsizetype end = qMin(k, tail);
        if (end > i + 2)
            text.remove(i + 2, end - (i + 2));
    }
    return text;
}

namespace
{

// "AT&C" once it is written: the pages up to the last one, each answered
// with a blank. Each page is read as one answer, as the routing tables'
// readAnswerPagedListing reads theirs, but this listing is a download shown
// as it comes: the text before the header is cut and runs of blanks are
// compacted, every answer that ends a line goes to the memo, short answers
// are waited out on a 5 s clock of silence that runs from the last text
// that came (a read that brought text is never silence, however long its
// text flowed), the last page is told by "OK" at its very end and the
// download's bounds hold per answer once the listing has shown that it
// pages (a listing sent as one page is bound as a whole). A bound that was
// reached is said as such, whatever else ended the listing at that moment.
// The end handshake closes a listing that reached its last page, its bounds
// or a Cancel; a gateway that hung up, or fell silent past the silence
// clock, is asked nothing more.
ListingEnd readCallRecordAnswerPages(Link& link, const PagedListingHooks& hooks, DownloadBound& bound)
{
    qint64 lastText = hooks.nowSeconds();
    bool done = false;
    bool headerSeen = false;
    bool paging = false;
    QByteArray collected;
    auto showCollected = [&] {
        if (!collected.isEmpty())
            hooks.show(collected);
        collected.clear();
    };
    // Past its bounds or at a Cancel the listing ends as after its last
    // page, with what was collected shown.
    auto endStopped = [&](ListingEnd end) {
        showCollected();
        leaveListing(link, bound.restBounds(true, kPageWaitMs));
        return end;
    };
    while (!done) {
        hooks.pump();
        if (paging)
            bound.beginBlock();
        QByteArray answer = link.readAnswer(kReadSize);
        bound.take(answer);
        hooks.pump();
        if (answer.size() <= 2) {
            // A gateway that hung up says no more: nothing is asked of it.
            if (link.transport().lost()) {
                showCollected();
                return linkGoneEnd(link);
            }
            if (bound.blockReached())
                return endStopped(ListingEnd::Incomplete);
            if (hooks.cancelled())
                return endStopped(ListingEnd::Cancelled);
            if (hooks.nowSeconds() - lastText > kSilenceLimitSeconds)
                return ListingEnd::Silent;
            continue;
        }
        lastText = hooks.nowSeconds();
        if (answer == "<SPACE>\r\n")
            done = true;

        cutBeforeKey(answer, kHeaderKey, headerSeen);
        if (answer.size() > kCompactFrom)
            answer = compactBlankRuns(answer);

        bool lastPage = false;
        const qsizetype space = answer.indexOf(kSpaceWord);
        if (space >= 0) {
            // Less the line feed of the line break before "<SPACE>".
            collected += answer.left(qMax<qsizetype>(0, space - 1));
        } else if (endsWithOkLine(answer)) {
            stripOk(answer);
            collected += answer;
            done = true;
            lastPage = true;
        } else {
            collected += answer;
        }
        if (answer.endsWith('\n') || lastPage) {
            hooks.show(collected);
            collected.clear();
        }
        if (bound.blockReached())
            return endStopped(ListingEnd::Incomplete);
        hooks.pump();
        // The page read is answered, Cancel or not; the handshake then
        // takes the gateway out of the listing.
        if (space >= 0 && !done) {
            paging = true;
            if (link.commWrite(" ") < 1) {
                leaveListing(link, bound.restBounds(true, kPageWaitMs));
                return ListingEnd::WriteFailed;
            }
        }
        if (hooks.cancelled())
            return endStopped(ListingEnd::Cancelled);
        if (endsWithOkLine(answer))
            done = true;
        if (done)
            leaveListing(link, bound.restBounds(false));
    }
    return ListingEnd::Loaded;
}

// What both loads open with: the link is held for the whole load, then the
// command is written and `read` takes what follows.
ListingEnd runCallRecordLoad(Link& link, PagedListingHooks& hooks, const QByteArray& command,
                             ListingEnd (*read)(Link&, const PagedListingHooks&, DownloadBound&))
{
    fillDownloadHooks(hooks);
    if (!link.record().connected)
        return ListingEnd::NotConnected;
    // A Cancel ends the wait for the link, and then nothing is sent.
    const Link::CancelScope cancel(link, hooks.cancelled);
    const Link::Hold hold(link);
    if (!hold || hooks.cancelled())
        return unheldEnd(hold.restStillComing(), hooks);
    if (link.commWrite(command) < command.size())
        return ListingEnd::WriteFailed;
    DownloadBound bound(link, hooks.limits, hooks.full, hooks.cancelled);
    return unlessTextLost(read(link, hooks, bound), bound);
}

} // namespace

ListingEnd runCallRecordListing(Link& link, PagedListingHooks hooks)
{
    return runCallRecordLoad(link, hooks, "AT&C\r", readCallRecordAnswerPages);
}

ListingEnd runCallRecordDeletion(Link& link, PagedListingHooks hooks)
{
    return runCallRecordLoad(link, hooks, "AT&CR\r", readAndDeleteCallRecords);
}

} // namespace rz
