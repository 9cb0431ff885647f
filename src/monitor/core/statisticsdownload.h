#pragma once

#include "monitor/core/downloadhooks.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace rz
{

class Link;

// Which of the statistics blocks are read (cbStatGlobal, cbStatMain,
// cbStatTarifs).
struct StatisticsSelection {
    bool global = true;
    bool main = true;
    bool tarifs = true;
    bool all() const { return global && main && tarifs; }
};

// One statistics command and how its answer is read.
struct StatisticsBlock {
    int kind = 1;    // 1..7 in the order the blocks are read
    int module = -1; // kinds 6 and 7: the GSM module 0..31
    QByteArray command;
    int headerLabel = 0;
    QByteArray headerDefault; // the built-in text of headerLabel
    QByteArray key;           // the block is shown from this text on
    bool wholeAnswers = true; // readAnswer rather than commRead
    bool clockPerAnswer = false;
};

QList<StatisticsBlock> statisticsBlocks(const StatisticsSelection& selection);

struct StatisticsHooks {
    DownloadHooks download;
    // The header line of a block, without the brackets.
    std::function<QByteArray(const StatisticsBlock&)> headerText;
};

struct StatisticsOutcome {
    // Loaded: the download ran to its end; Incomplete: it went past its
    // bounds, and the blocks after that one were not asked for; Silent: the
    // link was lost.
    ListingEnd end = ListingEnd::Loaded;
    // No block ended by its time limit: a block cut short by silence is
    // never reported as loaded, whichever block it was.
    bool success = false;
    // Every selected block ended with its "OK".
    bool everyBlockWhole = false;
};

// Sends the selected blocks one after another and shows each as its header
// line in brackets followed by its text from its key to its end.
StatisticsOutcome runStatisticsDownload(Link& link, const StatisticsSelection& selection,
                                        StatisticsHooks hooks);

// The five reset commands, each answered with "OK"; the commands after one
// that is not are not sent.
QList<QByteArray> statisticsResetCommands();
bool runStatisticsResets(Link& link, const std::function<void()>& afterFirst = {});

} // namespace rz
