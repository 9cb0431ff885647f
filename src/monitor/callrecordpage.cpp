#include "monitor/callrecordpage.h"

#include "link/link.h"
#include "monitor/core/callrecordlisting.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace rz
{

namespace
{
constexpr int kCaptionError = 47;
constexpr int kCaptionInformation = 54;
constexpr int kFailed = 56;
constexpr int kLoaded = 61;
constexpr int kNotComplete = 62;
constexpr int kLoadFromGate = 128;
constexpr int kLoadAndDelete = 162;
constexpr int kBusyLoading = 3;
} // namespace

const PageDescription CallRecordPage::description{.topic = 23, .labelStep = 6};

CallRecordPage::CallRecordPage(PageHost& host, QWidget* parent)
    : ListingPage(host, {"pCall", "mCall", "edCallFile", "sbCallFile", "sbCallSave"}, parent)
{
    sbCallLoad_ = addButton("sbCallLoad", QStringLiteral("Load from gate"));
    sbCallLoadDelete_ = addButton("sbCallLoadDelete", QStringLiteral("Load and delete"));
    controlRow()->addStretch(1);
    connect(sbCallLoad_, &QPushButton::clicked, this, &CallRecordPage::sbCallLoadClick);
    connect(sbCallLoadDelete_, &QPushButton::clicked, this, &CallRecordPage::sbCallLoadDeleteClick);
    applyLabels(host_.labels());
}

void CallRecordPage::applyLabels(const Tlabels& labels)
{
    sbCallLoad_->setText(uiLabel(labels, kLoadFromGate, QStringLiteral("Load from gate")));
    sbCallLoadDelete_->setText(uiLabel(labels, kLoadAndDelete, QStringLiteral("Load and delete")));
    applyListingLabels(labels);
}

void CallRecordPage::sbCallLoadClick()
{
    if (!host_.connectLink(0))
        return;
    host_.showBusyWithCancel(kBusyLoading, [this] { cancelCallLoad(); });
    memo()->clearLines();
    beginCallLoad();
    PagedListingHooks hooks;
    hooks.show = [this](const QByteArray& text) { memo()->addText(text); };
    hooks.cancelled = [this] { return !callLoadRunning; };
    const ListingEnd end = runCallRecordListing(host_.link(), hooks);
    host_.hideBusy();
    reportCallLoad(end);
}

void CallRecordPage::sbCallLoadDeleteClick()
{
    memo()->clearLines();
    memo()->repaint();
    // This load opens no link of its own.
    if (!host_.link().comm.connected)
        return;
    host_.showBusyWithCancel(kBusyLoading, [this] { cancelCallLoad(); });
    beginCallLoad();
    PagedListingHooks hooks;
    hooks.show = [this](const QByteArray& text) { memo()->addText(text); };
    hooks.cancelled = [this] { return !callLoadRunning; };
    const ListingEnd end = runCallRecordDeletion(host_.link(), hooks);
    host_.hideBusy();
    reportCallLoad(end);
}

void CallRecordPage::reportCallLoad(ListingEnd end)
{
    switch (end) {
    case ListingEnd::Loaded:
        message(kLoaded, kCaptionInformation, mb::IconInformation);
        return;
    case ListingEnd::WriteFailed:
        message(kFailed, kCaptionError, mb::IconError);
        return;
    case ListingEnd::Silent:
    case ListingEnd::ErrorAnswer:
        message(kNotComplete, kCaptionError, mb::IconError);
        return;
    case ListingEnd::Cancelled:
    case ListingEnd::NotConnected:
    case ListingEnd::Busy:
        return;
    }
}

} // namespace rz
