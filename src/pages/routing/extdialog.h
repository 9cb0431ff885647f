#pragma once

#include "pages/routing/extrows.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class PageHost;
class Labels;

// The mobility extension row dialog (fExt): name, user name, password, CLIP
// and the two functions of one extension. On OK it checks that every field
// is filled and that name, user and password fit the gateway's field
// together, and hands the row to the page.
class ExtDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit ExtDialog(PageHost& host, QWidget* parent = nullptr);

    // Prepares a showing once the page has filled or emptied the fields:
    // adding when the name and the CLIP are both empty.
    void formActivate(std::function<void(const ExtRow&, bool adding)> store);
    void applyLabels(const Labels& labels);

    void sbOkClick();

    QLineEdit* edName() const { return edName_; }
    QLineEdit* edUser() const { return edUser_; }
    QLineEdit* edPass() const { return edPass_; }
    QLineEdit* edGsm() const { return edGsm_; }
    QCheckBox* cbFollow() const { return cbFollow_; }
    QCheckBox* cbSms() const { return cbSms_; }

  private:
    PageHost& host_;
    bool extAddMode_ = true;
    std::function<void(const ExtRow&, bool)> store_;
    QLineEdit* edName_;
    QLineEdit* edUser_;
    QLineEdit* edPass_;
    QLineEdit* edGsm_;
    QLabel* lbName_;
    QLabel* lbUser_;
    QLabel* lbPass_;
    QLabel* lbClip_;
    QCheckBox* cbFollow_;
    QCheckBox* cbSms_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
