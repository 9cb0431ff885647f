#pragma once

#include "pages/interface/configpage.h"

#include <QByteArray>
#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace rz
{

class Labels;

// The Groups assignment page (pGroup): each GSM module's outgoing group
// (1..8, register G00) and incoming group (1..4, register G90). The rows
// shown, read and written follow the gateway's kind: 32 modules on a ZQ,
// 16 on a ZW, 8 on a ZX.
class GroupPage : public ConfigPage
{
    Q_OBJECT
  public:
    // `answerCacheV0` is the Basic GSM load's "AT&V0" answer during a
    // whole-configuration load; this page's load takes G00 from it.
    GroupPage(PageHost& host, QByteArray& answerCacheV0, QWidget* parent = nullptr);

    bool groupLoad();
    bool groupSave();
    void groupsSaveFile();
    void groupLoadFile();

    bool pageLoad() override { return groupLoad(); }
    bool pageSave() override { return groupSave(); }
    void pageSaveFile() override { groupsSaveFile(); }
    void pageLoadFile() override { groupLoadFile(); }
    void applyLabels(const Labels& labels) override;
    // Shows the rows of the gateway's kind.
    PageEntry enterPage() override;

    void showRowsOfKind(int gatewayType);

  private:
    void layOut();

    QByteArray& answerCacheV0_;
    QGroupBox* gbGroup_;
    std::array<QLabel*, 32> lbGroupModule_;
    std::array<QComboBox*, 32> cbGroupOut_;
    std::array<QComboBox*, 32> cbGroupIn_;
    QLabel* lbGroupModuleHeader_;
    QLabel* lbGroupOut_;
    QLabel* lbGroupIn_;
    QLabel* rightModuleHeader_;
    QLabel* rightOutHeader_;
    QLabel* rightInHeader_;
    QFrame* rightHeaderLine_;
};

} // namespace rz
