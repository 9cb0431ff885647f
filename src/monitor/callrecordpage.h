#pragma once

#include "monitor/core/listinghooks.h"
#include "monitor/listingpage.h"
#include "pages/interface/pageregistry.h"

namespace rz
{

// The call data records page (pCall): the records read and left on the
// gateway ("AT&C"), or read one by one and deleted there ("AT&CR").
class CallRecordPage : public ListingPage
{
    Q_OBJECT
  public:
    explicit CallRecordPage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    void sbCallLoadClick();
    void sbCallLoadDeleteClick();
    void beginCallLoad() { callLoadRunning = true; }
    void cancelCallLoad() { callLoadRunning = false; }
    void applyLabels(const Labels& labels);

    bool callLoadRunning = false;

  private:
    // The busy box with Cancel around either load, then its end.
    void loadCallRecords(ListingEnd (*load)(Link&, PagedListingHooks));

    QPushButton* sbCallLoad_;
    QPushButton* sbCallLoadDelete_;
};

} // namespace rz
