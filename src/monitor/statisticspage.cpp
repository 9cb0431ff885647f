#include "monitor/statisticspage.h"

#include "link/link.h"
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
// Nothing was reset, as not every kind of block was chosen.
constexpr int kNotResetUnticked = 1175;
constexpr int kCaptionWarning = 45;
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
    : ListingPage(host, ListingKind::Statistics,
                  {"pStatistics", "mStatistic", "edStatFile", "sbStatFile", "sbStatSave"}, parent)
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

StatisticsSelection StatisticsPage::chosenBlocks() const
{
    return {cbStatGlobal_->isChecked(), cbStatMain_->isChecked(), cbStatTarifs_->isChecked()};
}

StatisticsOutcome StatisticsPage::loadStats(const StatisticsSelection& selection)
{
    if (!host_.connectLink(0))
        return {ListingEnd::NotConnected};
    beginLoad();
    showCancellableBusy([this] { cancelStatsLoad(); });
    beginStatsLoad();
    StatisticsHooks hooks;
    hooks.download = memoHooks(&statsLoadRunning);
    hooks.headerText = [this](const StatisticsBlock& block) {
        const QByteArray text = host_.labels()[block.headerLabel];
        return text.isEmpty() ? block.headerDefault : text;
    };
    return runStatisticsDownload(host_.link(), selection, hooks);
}

void StatisticsPage::sbStatLoadClick()
{
    const StatisticsOutcome outcome = loadStats(chosenBlocks());
    // A block cut short by its time: the download did not load whole.
    const bool cut = outcome.end == ListingEnd::Loaded && !outcome.success;
    endLoad(cut ? ListingEnd::Silent : outcome.end);
}

void StatisticsPage::sbStatLoadDeleteClick()
{
    const StatisticsSelection selection = chosenBlocks();
    const StatisticsOutcome outcome = loadStats(selection);
    // Without a link there is nothing to say, nor to reset.
    if (outcome.end == ListingEnd::NotConnected)
        return;
    // Only what was read whole may be cleared on the gateway: every block
    // there is, each to its end. A chosen block cut short is a download
    // not completed, whatever was chosen.
    const bool whole = outcome.success && outcome.everyBlockWhole;
    if (outcome.end == ListingEnd::Loaded && !whole) {
        endLoad(ListingEnd::Silent);
        return;
    }
    if (endLoad(outcome.end, false) != ListingEnd::Loaded)
        return;
    // The chosen blocks loaded whole, the others were not read at all: the
    // reset, which clears them too, waits for a download of every one.
    if (!selection.all()) {
        message(kNotResetUnticked, kCaptionWarning, mb::IconWarning);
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
