#pragma once

#include "pages/routing/autorows.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rz
{

class PageHost;
class SpinEdit;
class Labels;

// The autorouting row dialog (fAuto): the calling number, the service, the
// number to dial and the callback limit of one row. On OK it hands the row
// to the page, which adds it or changes the selected row.
class AutoDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit AutoDialog(PageHost& host, QWidget* parent = nullptr);

    // Prepares a showing. The page has set the edits, the service and the
    // limit; `adding` tells a new row from a change (the page knows it).
    void formActivate(bool adding, std::function<void(const AutoRow&, bool adding)> store);
    void setService(char letter);
    void applyLabels(const Labels& labels);

    void sbOkClick();

    QLineEdit* edGsm() const { return edGsm_; }
    QLineEdit* edDial() const { return edDial_; }
    SpinEdit* seLimit() const { return seLimit_; }

  private:
    void updateServices();
    char checkedLetter() const;

    PageHost& host_;
    bool autoAddMode_ = true;
    std::function<void(const AutoRow&, bool)> store_;
    QLineEdit* edGsm_;
    QLineEdit* edDial_;
    SpinEdit* seLimit_;
    QLabel* lbGsm_;
    QLabel* lbLimit_;
    QLabel* zeroIsOffLabel_;
    QList<QPair<char, QRadioButton*>> services_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
