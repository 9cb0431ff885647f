/*
 * Runs a paged listing as a loop on the calling thread: send the command, gather raw reads until
 * an end word or the page's time limit, cut and show the text, then answer "<SPACE>" with a blank
 * to get the next page. Events are pumped between reads, so other code can run in the middle of a
 * listing. The set of running links, guarded by a mutex, is what turns away a second listing on
 * the same link.
 */
#include "monitor/core/pagedlisting.h"

#include "link/link.h"
#include "link/parsers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace rz
{

namespace
{

constexpr int readSize = 4096;
constexpr qint64 pageLimitSeconds = 5;
constexpr qint64 silenceLimitSeconds = 10;
// A listing is bounded so that a gateway that never stops cannot grow the
// memo without end.
constexpr qint64 maxListingBytes = 64 * 1024 * 1024;

const QByteArray spaceWord = "<SPACE>";
const QByteArray pageEnd = "\r\n<SPACE>\r\n";
const QByteArray lastPageEnd = "\r\nOK\r\n";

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
        // A mark that was refused must leave the entry alone, since it belongs to the listing
        // still running on that link.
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

// The loop calls these hooks without testing them, and calling an empty std::function throws.
void fillDefaults(PagedListingHooks& hooks)
{
    if (!hooks.nowSeconds)
        hooks.nowSeconds = [] { return QDateTime::currentSecsSinceEpoch(); };
    if (!hooks.pump)
        hooks.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); };
    if (!hooks.cancelled)
        hooks.cancelled = [] { return false; };
    if (!hooks.show)
        hooks.show = [](const QByteArray&) {};
}

} // namespace

bool pagedListingRunning(const Link& link)
{
    QMutexLocker lock(&runningMutex);
    return runningLinks.contains(&link);
}

ListingEnd runPagedListing(Link& link, const PagedListingCommand& listing, PagedListingHooks hooks)
{
    fillDefaults(hooks);
    if (!link.comm.connected)
        return ListingEnd::NotConnected;
    if (link.inExchange())
        return ListingEnd::Busy;
    // Held until every return below, because a click handled by the pump could otherwise start a
    // second listing inside this one.
    RunningMark mark(link);
    if (!mark.taken())
        return ListingEnd::Busy;

    // The probe's result is not needed: the listing command tells.
    QByteArray probeAnswer;
    QByteArray errors;
    link.sendWithRetry("AT\r\n", probeAnswer, 128, errors, QByteArray());

    if (link.commWrite(link.comm, listing.command) < listing.command.size())
        return ListingEnd::WriteFailed;

    const bool lan = link.comm.linkType == LinkLan;
    qint64 lastText = hooks.nowSeconds();
    qint64 shownBytes = 0;
    bool headerSeen = false;
    QByteArray collected;
    auto flush = [&] {
        shownBytes += collected.size();
        hooks.show(collected);
        collected.clear();
    };

    for (;;) {
        // A Cancel during a pass comes back here after that pass's text was gathered, so the flush
        // still shows it.
        if (hooks.cancelled()) {
            if (!collected.isEmpty())
                flush();
            return ListingEnd::Cancelled;
        }
        // Checked before the pass, ended after it: a page that arrives in
        // the last pass is still shown.
        const bool silent = hooks.nowSeconds() - lastText > silenceLimitSeconds;
        if (lan)
            QThread::msleep(100);

        const qint64 pageStart = hooks.nowSeconds();
        QByteArray page;
        // The end words are sought in the whole page gathered so far, so one split between two
        // reads is still found. With whole seconds, a pass begun at 100 reads on through 105 and
        // stops at 106.
        while (!page.contains(lastPageEnd) && !page.contains(pageEnd) &&
               hooks.nowSeconds() - pageStart <= pageLimitSeconds && !hooks.cancelled()) {
            hooks.pump();
            page += link.commRead(readSize);
            if (page.size() > maxListingBytes)
                break;
        }

        // A bare line break does not count as text and leaves the silence clock running.
        if (page.size() > 2) {
            lastText = hooks.nowSeconds();
            const qsizetype key = page.indexOf(listing.headerKey);
            if (key >= 0) {
                page.remove(0, key);
                headerSeen = true;
            } else if (!headerSeen) {
                page.clear();
            }

            // For "abc\r\n<SPACE>\r\n" the word is at 5, so the first 4 characters, "abc\r", are
            // kept.
            const qsizetype space = page.indexOf(spaceWord);
            const bool last = page.contains(lastPageEnd);
            if (space >= 0) {
                // Less the line feed of the line break before "<SPACE>".
                collected += page.left(qMax<qsizetype>(0, space - 1));
                // Shown before the blank is written, so a failed write loses nothing of this page.
                flush();
                if (link.commWrite(link.comm, " ") < 1)
                    return ListingEnd::WriteFailed;
            } else if (last) {
                collected += stripOk(QByteArrayView(page));
                flush();
            } else {
                collected += page;
            }
            if (last)
                return ListingEnd::Loaded;
            if (shownBytes + collected.size() > maxListingBytes) {
                flush();
                return ListingEnd::Silent;
            }
        }
        if (silent) {
            if (!collected.isEmpty())
                flush();
            return ListingEnd::Silent;
        }
    }
}

} // namespace rz
