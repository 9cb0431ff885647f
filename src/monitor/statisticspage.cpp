#include "monitor/statisticspage.h"

#include "link/link.h"
#include "monitor/core/statisticsdownload.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace rz
{

namespace
{
constexpr int kReset = 860;
constexpr int kPauseBeforeResetMs = 50;

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}
} // namespace

const PageDescription StatisticsPage::description{.topic = 24, .labelStep = 6};

StatisticsPage::StatisticsPage(PageHost& host, QWidget* parent)
    : ListingPage(host, {"pStatistics", "mStatistic", "edStatFile", "sbStatFile", "sbStatSave"}, parent)
{
    sbStatLoad_ = addButton("sbStatLoad", QStringLiteral("Load from gate"));
    sbStatLoadDelete_ = addButton("sbStatLoadDelete", QStringLiteral("Load and delete"));
    cbStatGlobal_ = checkBox(this, "cbStatGlobal", QStringLiteral("Global statistics"));
    cbStatMain_ = checkBox(this, "cbStatMain", QStringLiteral("GSM/UMTS main statistics"));
    cbStatTarifs_ = checkBox(this, "cbStatTarifs", QStringLiteral("GSM/UMTS tarifs statistics"));
    controlRow()->addWidget(cbStatGlobal_);
    controlRow()->addWidget(cbStatMain_);
    controlRow()->addWidget(cbStatTarifs_);
    controlRow()->addStretch(1);
    connect(sbStatLoad_, &QPushButton::clicked, this, &StatisticsPage::sbStatLoadClick);
    connect(sbStatLoadDelete_, &QPushButton::clicked, this, &StatisticsPage::sbStatLoadDeleteClick);
    applyLabels(host_.labels());
}

void StatisticsPage::applyLabels(const Labels& labels)
{
    sbStatLoad_->setText(uiLabel(labels, listinglabel::loadFromGate, QStringLiteral("Load from gate")));
    sbStatLoadDelete_->setText(
        uiLabel(labels, listinglabel::loadAndDelete, QStringLiteral("Load and delete")));
    cbStatGlobal_->setText(uiLabel(labels, 876, QStringLiteral("Global statistics")));
    cbStatMain_->setText(uiLabel(labels, 877, QStringLiteral("GSM/UMTS main statistics")));
    cbStatTarifs_->setText(uiLabel(labels, 878, QStringLiteral("GSM/UMTS tarifs statistics")));
    applyListingLabels(labels);
}

bool StatisticsPage::loadStats(bool& completed)
{
    everyBlockRead_ = false;
    if (!host_.connectLink(0))
        return false;
    memo()->clearLines();
    showCancellableBusy([this] { cancelStatsLoad(); });
    beginStatsLoad();
    const StatisticsSelection selection{cbStatGlobal_->isChecked(), cbStatMain_->isChecked(),
                                        cbStatTarifs_->isChecked()};
    StatisticsHooks hooks;
    hooks.download = memoHooks(&statsLoadRunning);
    hooks.headerText = [this](const StatisticsBlock& block) {
        const QByteArray text = host_.labels()[block.headerLabel];
        return text.isEmpty() ? block.headerDefault : text;
    };
    const StatisticsOutcome outcome = runStatisticsDownload(host_.link(), selection, hooks);
    hideCancellableBusy();
    if (linkClosed()) {
        completed = false;
        return false;
    }
    switch (outcome.end) {
    case ListingEnd::Loaded:
        completed = true;
        everyBlockRead_ = selection.all() && outcome.everyBlockWhole;
        return outcome.success;
    case ListingEnd::Cancelled:
        completed = false;
        return false;
    case ListingEnd::Incomplete:
        // Ran to where its bounds ended it: reported as a block cut short.
        completed = true;
        return false;
    case ListingEnd::WriteFailed:
        message(listinglabel::failed, listinglabel::captionError, mb::IconError);
        return false;
    case ListingEnd::TextLost:
        // Said here; nothing read is whole enough to be cleared either.
        message(listinglabel::textLost, listinglabel::captionError, mb::IconError);
        completed = false;
        return false;
    case ListingEnd::Silent:
    case ListingEnd::ErrorAnswer:
    case ListingEnd::NotConnected:
    case ListingEnd::Busy:
        break;
    }
    return false;
}

void StatisticsPage::sbStatLoadClick()
{
    bool completed = true;
    const bool success = loadStats(completed);
    if (!completed)
        return;
    if (success)
        message(listinglabel::loaded, listinglabel::captionInformation, mb::IconInformation);
    else
        message(listinglabel::notComplete, listinglabel::captionError, mb::IconError);
}

void StatisticsPage::sbStatLoadDeleteClick()
{
    bool completed = true;
    const bool success = loadStats(completed);
    if (!host_.link().record().connected || !completed)
        return;
    // Only what was read whole may be cleared on the gateway.
    if (!success || !everyBlockRead_) {
        message(listinglabel::notComplete, listinglabel::captionError, mb::IconError);
        return;
    }
    host_.link().pause(kPauseBeforeResetMs);
    host_.showBusy(listinglabel::busyLoading);
    QWidget* main = host_.mainWindow();
    const bool reset = runStatisticsResets(host_.link(), [main] {
        if (main)
            main->repaint();
    });
    host_.hideBusy();
    if (reset)
        message(kReset, listinglabel::captionInformation, mb::IconInformation);
    else
        message(listinglabel::failed, listinglabel::captionError, mb::IconError);
}

} // namespace rz
