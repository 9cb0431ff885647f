#pragma once

#include "pages/interface/pageregistry.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace rz
{

class ListingMemo;
class PageHost;
class SpinEdit;
class Labels;

// The GSM monitor info page (pMonitor): the information block of one GSM
// module, read on request.
class ModuleInfoPage : public QWidget
{
    Q_OBJECT
  public:
    explicit ModuleInfoPage(PageHost& host, QWidget* parent = nullptr);
    static const PageDescription description;

    void sbSendClick();
    void applyLabels(const Labels& labels);

  private:
    PageHost& host_;
    SpinEdit* moduleSpin_;
    QLabel* lbMonitor_;
    QPushButton* sbSend_;
    ListingMemo* mMonitor_;
};

} // namespace rz
