#pragma once

#include "monitor/core/livestate.h"
#include "pages/interface/pageregistry.h"

#include <QWidget>

class QGroupBox;
class QRadioButton;
class QTimer;

namespace rz
{

class ListingMemo;
class PageHost;
class Labels;

// The actual-calls page (pActual): the calls in progress, polled every 3 s
// in the arrangement the radio buttons choose.
class ActualCallsPage : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int pollIntervalMs = 3000;
    // The fifth start after this many unfinished polls in a row stops the poll.
    static constexpr int failLimit = 4;

    explicit ActualCallsPage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    // The topic switch's work on entering the page.
    PageEntry enter();
    // Another topic is shown: the poll ends.
    void leave();
    void actualCallsPoll();
    void tActualTimer() { actualCallsPoll(); }
    void applyLabels(const Labels& labels);

    QTimer* tActual() const { return tActual_; }
    int actualFailCount = 0;

  private:
    CallArrangement arrangement() const;

    PageHost& host_;
    QGroupBox* arrangementBox_;
    QRadioButton* byChannelButton_;
    QRadioButton* connectingLayerButton_;
    QRadioButton* byModuleButton_;
    QRadioButton* pri1ToPri2Button_;
    ListingMemo* mmActual_;
    QTimer* tActual_;
};

} // namespace rz
