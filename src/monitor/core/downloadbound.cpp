#include "monitor/core/downloadbound.h"

#include "link/link.h"
#include "link/transport.h"

#include <QHash>
#include <QMutex>

#include <limits>

namespace rz
{

namespace
{
QMutex runningMutex;
// How many bounds live on each link.
QHash<const Link*, int> runningBounds;
} // namespace

bool downloadRunning(const Link& link)
{
    QMutexLocker lock(&runningMutex);
    return runningBounds.value(&link) > 0;
}

DownloadBound::DownloadBound(Link& link, const DownloadLimits& limits, std::function<bool()> full,
                             std::function<bool()> cancelled)
    : link_(link), limits_(limits), full_(std::move(full)), cancelled_(std::move(cancelled)),
      previousCheck_(link.cancelCheck()), previousAnswerLimits_(link.answerLimits()), lostText_(link)
{
    total_.start();
    block_.start();
    link_.setCancelCheck(
        [this] { return (previousCheck_ && previousCheck_()) || (cancelled_ && cancelled_()) || timeUp(); });
    // A listing sent as one page is one answer: it loads whole up to the
    // download's bounds, which the cancel check above holds in time. A pause
    // inside an answer is the download's to wait out, by its own clock of
    // silence, reading again.
    link_.setAnswerLimits({qsizetype(limits_.bytes),
                           int(qMin<qint64>(limits_.seconds, std::numeric_limits<int>::max())), false});
    QMutexLocker lock(&runningMutex);
    ++runningBounds[&link_];
}

DownloadBound::~DownloadBound()
{
    link_.setCancelCheck(previousCheck_);
    link_.setAnswerLimits(previousAnswerLimits_);
    QMutexLocker lock(&runningMutex);
    if (--runningBounds[&link_] <= 0)
        runningBounds.remove(&link_);
}

void DownloadBound::beginBlock()
{
    blockBegun_ = true;
    block_.start();
    blockBytes_ = 0;
    blockCut_ = false;
}

RestReadOff DownloadBound::restBounds(bool stopped, qint64 waitMs) const
{
    RestReadOff rest;
    rest.bytes = limits_.bytes;
    rest.ms = limits_.seconds * 1000;
    rest.stopped = stopped;
    if (stopped) {
        const qint64 sinceAsked = blockBegun_ ? block_.elapsed() : total_.elapsed();
        const qint64 wait = qMax<qint64>(waitMs, link_.transport().firstTextWaitMs());
        rest.firstTextMs = int(qBound<qint64>(rest.quietMs, wait - sinceAsked, rest.ms));
    }
    return rest;
}

void DownloadBound::take(QByteArray& piece)
{
    const qint64 totalRoom = qMax<qint64>(0, limits_.bytes - totalBytes_);
    const qint64 blockRoom =
        blockBegun_ ? qMax<qint64>(0, limits_.blockBytes - blockBytes_) : std::numeric_limits<qint64>::max();
    // What the link cut of an answer is missing however much is left.
    if (piece.size() > totalRoom || lostText_.answerCut())
        totalCut_ = true;
    if (piece.size() > blockRoom)
        blockCut_ = true;
    piece.truncate(qMin(totalRoom, blockRoom));
    totalBytes_ += piece.size();
    blockBytes_ += piece.size();
}

bool DownloadBound::timeUp() const
{
    return total_.hasExpired(limits_.seconds * 1000) ||
           (blockBegun_ && block_.hasExpired(limits_.blockSeconds * 1000));
}

bool DownloadBound::reached() const
{
    return totalCut_ || total_.hasExpired(limits_.seconds * 1000) || (full_ && full_());
}

bool DownloadBound::blockReached() const
{
    return (blockBegun_ && (blockCut_ || block_.hasExpired(limits_.blockSeconds * 1000))) || reached();
}

} // namespace rz
