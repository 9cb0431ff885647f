#include "monitor/core/downloadbound.h"

#include "link/link.h"

namespace rz
{

DownloadBound::DownloadBound(Link& link, const DownloadLimits& limits, std::function<bool()> full)
    : link_(link), limits_(limits), full_(std::move(full)), previousCheck_(link.cancelCheck())
{
    total_.start();
    block_.start();
    link_.setCancelCheck([this] { return (previousCheck_ && previousCheck_()) || timeUp(); });
}

DownloadBound::~DownloadBound()
{
    link_.setCancelCheck(previousCheck_);
}

void DownloadBound::beginBlock()
{
    block_.start();
    blockBytes_ = 0;
    blockCut_ = false;
}

void DownloadBound::take(QByteArray& piece)
{
    const qint64 totalRoom = qMax<qint64>(0, limits_.bytes - totalBytes_);
    const qint64 blockRoom = qMax<qint64>(0, limits_.blockBytes - blockBytes_);
    if (piece.size() > totalRoom)
        totalCut_ = true;
    if (piece.size() > blockRoom)
        blockCut_ = true;
    piece.truncate(qMin(totalRoom, blockRoom));
    totalBytes_ += piece.size();
    blockBytes_ += piece.size();
}

bool DownloadBound::timeUp() const
{
    return total_.hasExpired(limits_.seconds * 1000) || block_.hasExpired(limits_.blockSeconds * 1000);
}

bool DownloadBound::reached() const
{
    return totalCut_ || total_.hasExpired(limits_.seconds * 1000) || (full_ && full_());
}

bool DownloadBound::blockReached() const
{
    return blockCut_ || block_.hasExpired(limits_.blockSeconds * 1000) || reached();
}

} // namespace rz
