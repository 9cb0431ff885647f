/*
 * Adds two load buttons to a listing page, one running runCallRecordListing, the other
 * runCallRecordDeletion. Both go through loadCallRecords, which takes the chosen function as a
 * pointer and hands its result to endLoad. They share the flag callLoadRunning, which is set
 * before a load and cleared by Cancel.
 */
#include "monitor/callrecordpage.h"

#include "link/link.h"
#include "monitor/core/callrecordlisting.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace rz
{

const PageDescription CallRecordPage::description{.topic = 23, .labelStep = 6};

CallRecordPage::CallRecordPage(PageHost& host, QWidget* parent)
    : ListingPage(host, ListingKind::CallRecords,
                  {"pCall", "mCall", "edCallFile", "sbCallFile", "sbCallSave"}, parent)
{
    sbCallLoad_ = addButton("sbCallLoad", QStringLiteral("Load from gate"));
    sbCallLoadDelete_ = addButton("sbCallLoadDelete", QStringLiteral("Load and delete"));
    controlRow()->addStretch(1);
    connect(sbCallLoad_, &QPushButton::clicked, this, &CallRecordPage::sbCallLoadClick);
    connect(sbCallLoadDelete_, &QPushButton::clicked, this, &CallRecordPage::sbCallLoadDeleteClick);
    applyLabels(host_.labels());
}

void CallRecordPage::applyLabels(const Labels& labels)
{
    sbCallLoad_->setText(uiLabel(labels, listinglabel::loadFromGate, QStringLiteral("Load from gate")));
    sbCallLoadDelete_->setText(
        uiLabel(labels, listinglabel::loadAndDelete, QStringLiteral("Load and delete")));
    applyListingLabels(labels);
}

void CallRecordPage::sbCallLoadClick()
{
    // The link is asked for before beginLoad, so a refused connection starts no load.
    if (!host_.connectLink(0))
        return;
    beginLoad();
    loadCallRecords(runCallRecordListing);
}

void CallRecordPage::sbCallLoadDeleteClick()
{
    beginLoad();
    memo()->repaint();
    // This load opens no link of its own.
    if (!host_.link().record().connected)
        return;
    loadCallRecords(runCallRecordDeletion);
}

void CallRecordPage::loadCallRecords(ListingEnd (*load)(Link&, PagedListingHooks))
{
    showCancellableBusy([this] { cancelCallLoad(); });
    // The flag must be raised before the load runs: memoHooks passes its address on, and the
    // Cancel callback lowers the same flag. Without this line, a false left by an earlier Cancel
    // would carry over into the new load.
    beginCallLoad();
    endLoad(load(host_.link(), memoHooks(&callLoadRunning)));
}

} // namespace rz
