#include "monitor/logpage.h"

#include "monitor/core/gatheredpagedlisting.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace rz
{

const PageDescription LogPage::description{.topic = 22, .labelStep = 6};
const PageDescription DynamicClipPage::description{.topic = 704, .labelStep = 6};

LogPage::LogPage(PageHost& host, QWidget* parent)
    : ListingPage(host, {"pLog", "mLog", "edLogFile", "sbLogFile", "sbLogSave"}, parent)
{
    sbLogLoad_ = addButton("sbLogLoad", QStringLiteral("Load from gate"));
    controlRow()->addStretch(1);
    connect(sbLogLoad_, &QPushButton::clicked, this, &LogPage::sbLogLoadClick);
    applyLabels(host_.labels());
}

void LogPage::applyLabels(const Labels& labels)
{
    sbLogLoad_->setText(uiLabel(labels, listinglabel::loadFromGate, QStringLiteral("Load from gate")));
    applyListingLabels(labels);
}

void LogPage::sbLogLoadClick()
{
    if (!host_.connectLink(0))
        return;
    // A long LOG can be stopped after the page being read, like the other
    // record loads; what was shown stays.
    showCancellableBusy([this] { logLoadRunning = false; });
    logLoadRunning = true;
    memo()->clearLines();
    const ListingEnd end =
        runGatheredPagedListing(host_.link(), {"AT&L\r", "   date"}, memoHooks(&logLoadRunning));
    logLoadRunning = false;
    hideCancellableBusy();
    if (end == ListingEnd::NotConnected || end == ListingEnd::Busy || end == ListingEnd::Cancelled ||
        linkClosed())
        return;
    if (end == ListingEnd::Loaded)
        message(listinglabel::loaded, listinglabel::captionInformation, mb::IconInformation);
    else if (end == ListingEnd::Incomplete)
        message(listinglabel::boundReached, listinglabel::captionError, mb::IconError);
    else if (end == ListingEnd::TextLost)
        message(listinglabel::textLost, listinglabel::captionError, mb::IconError);
    else
        message(listinglabel::failed, listinglabel::captionError, mb::IconError);
}

DynamicClipPage::DynamicClipPage(PageHost& host, QWidget* parent)
    : ListingPage(
          host,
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
    memo()->clearLines();
    const ListingEnd end = runGatheredPagedListing(host_.link(), {"AT&AD\r\n", "idx "}, memoHooks());
    if (linkClosed())
        return;
    switch (end) {
    case ListingEnd::WriteFailed:
        message(listinglabel::failed, listinglabel::captionError, mb::IconError);
        return;
    // A table cut short must not pass for the whole one.
    case ListingEnd::Silent:
        message(listinglabel::notComplete, listinglabel::captionError, mb::IconError);
        return;
    case ListingEnd::Incomplete:
        message(listinglabel::boundReached, listinglabel::captionError, mb::IconError);
        return;
    case ListingEnd::TextLost:
        message(listinglabel::textLost, listinglabel::captionError, mb::IconError);
        return;
    case ListingEnd::Loaded: // a whole table is shown without a message
    case ListingEnd::Cancelled:
    case ListingEnd::NotConnected:
    case ListingEnd::Busy:
    case ListingEnd::ErrorAnswer:
        return;
    }
}

} // namespace rz
