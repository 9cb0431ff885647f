#pragma once

#include "pages/routing/lcrrows.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rz
{

class PageHost;
class SpinEdit;
class Labels;

// The LCR row dialog (fLcr): network list, time window with its week mode,
// up to seven destinations with their tariffs, the ignore-tone option and
// the longest call. On OK it hands the row to the page.
class LcrDialog : public QDialog
{
    Q_OBJECT
  public:
    static constexpr int lines = 7;

    explicit LcrDialog(PageHost& host, QWidget* parent = nullptr);

    void applyLabels(const Labels& labels);

    // Puts the network ID of each list after the "/" of its item.
    void setNetworkIds(const QList<QByteArray>& ids);
    // Prepares a new row (times 00:00 to 24:00, limit 0, network 1, no
    // destinations) or the row to change.
    void prepareNew();
    void prepareEdit(const LcrRow& row);
    // `networkId(k)` gives the ID of list k+1 for the row's caption.
    void formActivate(bool adding, std::function<QByteArray(int)> networkId,
                      std::function<void(const LcrRow&, bool adding)> store);

    QByteArray timeWindowText(const QByteArray& fromTo) const;
    void parseTimeWindow(const QByteArray& text);
    QByteArray groupsText() const;
    QByteArray tarifsText(const QByteArray& groups) const;
    void updateGroupCombos();
    void updateTimeEdits();
    // The change handling of group line k (0 for cbGroups1).
    void groupsChange(int k);
    void checkBox1Click();
    void sbOkClick();

    QComboBox* cbNetwork() const { return cbNetwork_; }
    QComboBox* group(int k) const { return groups_[std::size_t(k)]; }
    QComboBox* tarif(int k) const { return tarifs_[std::size_t(k)]; }
    QCheckBox* ignoreTone() const { return ignoreTone_; }
    QLineEdit* edFrom() const { return edFrom_; }
    QLineEdit* edTo() const { return edTo_; }
    SpinEdit* seLimit() const { return seLimit_; }
    QRadioButton* weekMode(int k) const { return weekModes_[std::size_t(k)]; }

    // Item 9 of the group combos: the PRI 2 trunk.
    static constexpr int pri2 = 9;

  private:
    void chooseGroup(int k, int item);

    PageHost& host_;
    bool adding_ = true;
    std::function<QByteArray(int)> networkId_;
    std::function<void(const LcrRow&, bool)> store_;
    QComboBox* cbNetwork_;
    QLineEdit* edFrom_;
    QLineEdit* edTo_;
    QLabel* lbFrom_;
    QLabel* lbTo_;
    // Whole week, work week + weekend, work week, only weekend.
    std::array<QRadioButton*, 4> weekModes_{};
    SpinEdit* seLimit_;
    std::array<QComboBox*, lines> groups_{};
    std::array<QComboBox*, lines> tarifs_{};
    QCheckBox* ignoreTone_;
    QLabel* lbId_;
    QLabel* lbMax_;
    QLabel* lbGroups_;
    QLabel* lbTarifs_;
    QLabel* zeroIsOffLabel_;
    QGroupBox* timeLimitBox_;
    QGroupBox* destinationsBox_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
