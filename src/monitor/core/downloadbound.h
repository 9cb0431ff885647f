#pragma once

#include "link/linkaccess.h"
#include "link/losttextwatch.h"
#include "link/restreader.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

namespace rz
{

class Link;

// How far one download (a paged listing, the call records, the statistics)
// may go. A gateway that never stops sending must neither hold the window
// nor fill the memory: past a bound the download ends as incomplete. A
// block is one page, one answer, one record or one statistics block.
struct DownloadLimits {
    qint64 bytes = 16 << 20; // read in the whole download
    qint64 seconds = 60 * 60;
    qint64 blockBytes = 1 << 20; // read for one block
    qint64 blockSeconds = 60;
};

// Counts what a download reads against its limits. While it lives, the
// link's waits end as soon as the block's or the download's time is up or
// the operator cancels, so that a read in progress, even one long answer,
// outlasts neither, and one answer of the link is read as far as the
// download's own bounds. Until the first beginBlock() only the download's
// own bounds hold: a listing that has not shown that it pages is bound as a
// whole. An answer that the link had to cut all the same ends the download
// as past its bound.
class DownloadBound
{
  public:
    // `full`: whoever shows the text can take no more of it; `cancelled`:
    // the operator stopped the download.
    DownloadBound(Link& link, const DownloadLimits& limits, std::function<bool()> full = {},
                  std::function<bool()> cancelled = {});
    ~DownloadBound();
    DownloadBound(const DownloadBound&) = delete;
    DownloadBound& operator=(const DownloadBound&) = delete;

    // A block begins as its command or page key goes out.
    void beginBlock();
    // How what the gateway still sends once the download has stopped
    // reading is read off by the link: within a download's own bounds, as
    // the rest of a stopped answer (`stopped`) or as the closing answers of
    // a listing that ended by itself. The text of a block that was asked
    // for and stopped is waited for as long as the download would have
    // waited for it from its command or page key: `waitMs`, or the link's
    // own wait for the first text of an answer when that is longer.
    RestReadOff restBounds(bool stopped, qint64 waitMs = 0) const;
    // Counts a piece just read and cuts it to what the bounds still allow.
    void take(QByteArray& piece);
    // The block may read no more (nor may the download).
    bool blockReached() const;
    // The download may read no more.
    bool reached() const;
    // The link dropped gateway text while the download ran: it is not whole.
    bool textLost() const { return lostText_.textLost(); }

  private:
    bool timeUp() const;

    Link& link_;
    DownloadLimits limits_;
    std::function<bool()> full_;
    std::function<bool()> cancelled_;
    std::function<bool()> previousCheck_;
    AnswerLimits previousAnswerLimits_;
    LostTextWatch lostText_;
    QElapsedTimer total_;
    QElapsedTimer block_;
    qint64 totalBytes_ = 0;
    qint64 blockBytes_ = 0;
    bool totalCut_ = false;
    bool blockCut_ = false;
    bool blockBegun_ = false;
};

// True while a download's bound lives on the link: a Telnet drop then ends
// the link at once, as it does under a streaming page.
bool downloadRunning(const Link& link);

} // namespace rz
