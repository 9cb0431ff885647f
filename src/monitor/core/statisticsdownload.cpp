#include "monitor/core/statisticsdownload.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "monitor/core/cutbeforekey.h"

namespace rz
{

namespace
{

constexpr int kReadSize = 4096;
constexpr int kResetAnswerSize = 256;
constexpr qint64 kBlockLimitSeconds = 5;
constexpr int kModuleCount = 32;

} // namespace

QList<StatisticsBlock> statisticsBlocks(const StatisticsSelection& selection)
{
    QList<StatisticsBlock> blocks;
    if (selection.global) {
        blocks.append({1, -1, "AT&T\r", 489, "Statistic of calls in groups", "group", true, true});
        blocks.append(
            {2, -1, "AT&TALL\r", 813, "Statistic of all calls (PRI1, PRI2, VOIP)", "network", true, true});
        blocks.append({3, -1, "AT&TPR\r", 490, "Statistic of incoming and outgoing calls on both PRI ports",
                       "pri", true, false});
        blocks.append(
            {4, -1, "AT&TIN\r", 491, "Statistic of incoming calls on all modules", "module", true, false});
        blocks.append(
            {5, -1, "AT&TOUT\r", 492, "Statistic of outgoing calls on all modules", "module", false, false});
    }
    if (selection.main)
        for (int m = 0; m < kModuleCount; ++m)
            blocks.append({6, m, "AT&T" + QByteArray::number(m) + "\r", 493, "Statistic of calls on module",
                           "sim", false, false});
    if (selection.tarifs)
        for (int m = 0; m < kModuleCount; ++m)
            blocks.append({7, m, "AT&T" + QByteArray::number(m) + "F\r", 843,
                           "Statistics of free minutes on module", "sim", false, false});
    return blocks;
}

namespace
{

// A block stopped before its end (a Cancel, its time or its bound while
// its text still came) has its rest read off by the link, so the next
// command gets only its own answer. A block whose answer has not begun is
// still waited for until its own time is up: the window is free meanwhile.
void readOffBlockRest(Link& link, const DownloadBound& bound)
{
    link.readOffRest(bound.restBounds(true, (kBlockLimitSeconds + 1) * 1000));
}

// The selected blocks one after another, once the link is held.
StatisticsOutcome downloadBlocks(Link& link, const StatisticsSelection& selection,
                                 const StatisticsHooks& hooks, DownloadBound& bound)
{
    const DownloadHooks& h = hooks.download;
    StatisticsOutcome outcome;
    bool success = true;
    bool whole = true;
    QByteArray collected;
    for (const StatisticsBlock& block : statisticsBlocks(selection)) {
        bound.beginBlock();
        if (link.commWrite(block.command) < block.command.size()) {
            outcome.end = ListingEnd::WriteFailed;
            return outcome;
        }
        qint64 lastText = h.nowSeconds();
        bool done = false;
        bool keySeen = false;
        bool ended = false;
        // The last read brought text of a block that has not ended.
        bool flowing = false;
        // Cancel: what was shown stays; nothing more is asked.
        auto cancel = [&] {
            if (!done || flowing)
                readOffBlockRest(link, bound);
            outcome.end = ListingEnd::Cancelled;
            return outcome;
        };
        if (block.kind >= 6)
            link.pause(200);
        QByteArray header = "[" + hooks.headerText(block);
        if (block.module >= 0)
            header += " #" + QByteArray::number(block.module);
        h.show(header + "]");

        while (!done) {
            if (h.nowSeconds() - lastText > kBlockLimitSeconds) {
                success = false;
                done = true;
            }
            QByteArray answer = block.wholeAnswers ? link.readAnswer(kReadSize) : link.commRead(kReadSize);
            bound.take(answer);
            // A block past its bounds ends as by its time limit.
            if (bound.blockReached()) {
                success = false;
                done = true;
            }
            flowing = false;
            if (answer.size() <= 2) {
                // A gateway that hung up says no more: the download ends.
                if (link.transport().lost()) {
                    h.show(collected);
                    outcome.end = linkGoneEnd(link);
                    return outcome;
                }
                // A silent gateway holds no Cancel up.
                if (h.cancelled())
                    return cancel();
                continue;
            }
            if (block.clockPerAnswer)
                lastText = h.nowSeconds();
            cutBeforeKey(answer, block.key, keySeen);
            if (holdsOk(answer)) {
                ended = holdsOkLine(answer);
                stripOk(answer);
                done = true;
            } else {
                flowing = true;
            }
            h.pump();
            collected += answer;
            if (h.cancelled())
                return cancel();
        }
        // Ended by its time or its bound while its text still came.
        if (flowing)
            readOffBlockRest(link, bound);
        whole = whole && ended;
        h.show(collected);
        collected.clear();
        if (bound.reached()) {
            outcome.end = ListingEnd::Incomplete;
            return outcome;
        }
    }
    outcome.success = success;
    outcome.everyBlockWhole = whole;
    return outcome;
}

} // namespace

StatisticsOutcome runStatisticsDownload(Link& link, const StatisticsSelection& selection,
                                        StatisticsHooks hooks)
{
    fillDownloadHooks(hooks.download);
    if (!hooks.headerText)
        hooks.headerText = [](const StatisticsBlock& block) { return block.headerDefault; };
    StatisticsOutcome outcome;
    if (!link.record().connected) {
        outcome.end = ListingEnd::NotConnected;
        return outcome;
    }
    // A Cancel ends the wait for the link, and then nothing is sent.
    const Link::CancelScope cancel(link, hooks.download.cancelled);
    const Link::Hold hold(link);
    if (!hold || hooks.download.cancelled()) {
        outcome.end = unheldEnd(hold.restStillComing(), hooks.download);
        return outcome;
    }
    DownloadBound bound(link, hooks.download.limits, hooks.download.full, hooks.download.cancelled);
    outcome = downloadBlocks(link, selection, hooks, bound);
    outcome.end = unlessTextLost(outcome.end, bound);
    return outcome;
}

QList<QByteArray> statisticsResetCommands()
{
    return {"at%tgall=0,0,0,0\r\n", "at%tiall=0,0\r\n", "at%tpall=0,0,0,0\r\n", "at%tall=all,0,0,0,0,0,0\r\n",
            "at%tallf=all,0,0,0,0,0,0,0,0\r\n"};
}

bool runStatisticsResets(Link& link, const std::function<void()>& afterFirst)
{
    const Link::Hold hold(link);
    if (!hold)
        return false;
    const QList<QByteArray> commands = statisticsResetCommands();
    for (qsizetype i = 0; i < commands.size(); ++i) {
        if (i > 0)
            link.pause(50);
        if (link.commWrite(commands[i]) < commands[i].size())
            return false;
        if (i == 0 && afterFirst)
            afterFirst();
        // The module counters take the gateway a while.
        if (i >= 3)
            link.pause(2000);
        if (!holdsOk(link.readAnswer(kResetAnswerSize)))
            return false;
    }
    return true;
}

} // namespace rz
