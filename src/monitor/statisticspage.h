#pragma once

#include "monitor/core/statisticsdownload.h"
#include "monitor/listingpage.h"
#include "pages/interface/pageregistry.h"

class QCheckBox;

namespace rz
{

// The statistics page (pStatistics): the selected statistics blocks, one
// command each, and their reset on the gateway after a whole download.
class StatisticsPage : public ListingPage
{
    Q_OBJECT
  public:
    explicit StatisticsPage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    // The blocks the three boxes choose.
    StatisticsSelection chosenBlocks() const;
    // The download of `selection`, with the busy box up until its end is said.
    StatisticsOutcome loadStats(const StatisticsSelection& selection);
    void sbStatLoadClick();
    void sbStatLoadDeleteClick();
    void beginStatsLoad() { statsLoadRunning = true; }
    void cancelStatsLoad() { statsLoadRunning = false; }
    void applyLabels(const Labels& labels);

    bool statsLoadRunning = false;

  private:
    QPushButton* sbStatLoad_;
    QPushButton* sbStatLoadDelete_;
    QCheckBox* cbStatGlobal_;
    QCheckBox* cbStatMain_;
    QCheckBox* cbStatTarifs_;
};

} // namespace rz
