/*
 * Fills two listing pages from the gateway, each with one command run by
 * runGatheredPagedListing(). Both connect first and then put the run between beginLoad() and
 * endLoad(), which gets the end the run returned. The LOG load can be cancelled through a flag
 * that the busy box clears and the hooks read, while the dynamic CLIP load shows no busy box of
 * its own.
 */
#include "monitor/logpage.h"

#include "monitor/core/gatheredpagedlisting.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace rz
{

const PageDescription LogPage::description{.topic = 22, .labelStep = 6};
const PageDescription DynamicClipPage::description{.topic = 704, .labelStep = 6};

LogPage::LogPage(PageHost& host, QWidget* parent)
    : ListingPage(host, ListingKind::Log, {"pLog", "mLog", "edLogFile", "sbLogFile", "sbLogSave"}, parent)
{
    sbLogLoad_ = addButton("sbLogLoad", QStringLiteral("Load from gate"));
    // Added after the button, so the free space falls to its right.
    controlRow()->addStretch(1);
    connect(sbLogLoad_, &QPushButton::clicked, this, &LogPage::sbLogLoadClick);
    // Comes after addButton(), because applyLabels() writes to the button.
    applyLabels(host_.labels());
}

void LogPage::applyLabels(const Labels& labels)
{
    sbLogLoad_->setText(uiLabel(labels, listinglabel::loadFromGate, QStringLiteral("Load from gate")));
    applyListingLabels(labels);
}

void LogPage::sbLogLoadClick()
{
    // Returning before beginLoad() keeps the listing already in the memo when no link is to be
    // had.
    if (!host_.connectLink(0))
        return;
    // A long LOG can be stopped after the page being read, like the other
    // record loads; what was shown stays.
    showCancellableBusy([this] { logLoadRunning = false; });
    // Must be true before the run, as the hooks take false for a cancel.
    logLoadRunning = true;
    beginLoad();
    const ListingEnd end =
        runGatheredPagedListing(host_.link(), {"AT&L\r", "   date"}, memoHooks(&logLoadRunning));
    logLoadRunning = false;
    endLoad(end);
}

DynamicClipPage::DynamicClipPage(PageHost& host, QWidget* parent)
    : ListingPage(
          host, ListingKind::DynamicClip,
          {"pDynamicClip", "mDynamicClip", "edDynamicClipFile", "BitBtn3", "sbDynamicClipSaveFile", true},
          parent)
{
    memo()->setMemoFont("Courier New", 11);
    sbDynamicClipLoad_ = addButton("sbDynamicClipLoad", QStringLiteral("Load from gate"));
    controlRow()->addStretch(1);
    connect(sbDynamicClipLoad_, &QPushButton::clicked, this, &DynamicClipPage::sbDynamicClipLoadClick);
    applyLabels(host_.labels());
}

void DynamicClipPage::applyLabels(const Labels& labels)
{
    sbDynamicClipLoad_->setText(
        uiLabel(labels, listinglabel::loadFromGate, QStringLiteral("Load from gate")));
    applyListingLabels(labels);
}

void DynamicClipPage::sbDynamicClipLoadClick()
{
    dynamicClipLoad();
}

void DynamicClipPage::dynamicClipLoad()
{
    if (!host_.connectLink(0))
        return;
    beginLoad();
    // No flag is passed, so the hooks' cancelled member stays unset.
    endLoad(runGatheredPagedListing(host_.link(), {"AT&AD\r\n", "idx "}, memoHooks()));
}

} // namespace rz
