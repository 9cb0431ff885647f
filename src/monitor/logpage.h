#pragma once

#include "monitor/listingpage.h"
#include "pages/interface/pageregistry.h"

namespace rz
{

// The LOG file page (pLog): the gateway's LOG, read with "AT&L".
class LogPage : public ListingPage
{
    Q_OBJECT
  public:
    explicit LogPage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    void sbLogLoadClick();
    void applyLabels(const Labels& labels);

  private:
    QPushButton* sbLogLoad_;
    bool logLoadRunning = false; // cleared by the busy box's Cancel
};

// The dynamic CLIP routing table page (pDynamicClip): "AT&AD", shown as the
// gateway sends it in a memo the operator may edit before the export.
class DynamicClipPage : public ListingPage
{
    Q_OBJECT
  public:
    explicit DynamicClipPage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    void sbDynamicClipLoadClick();
    void dynamicClipLoad();
    void applyLabels(const Labels& labels);

  private:
    QPushButton* sbDynamicClipLoad_;
};

} // namespace rz
