#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rz
{

class SpinEdit;
class Labels;

// One cause-transfer pair (causeDialog): an ISDN/VoIP cause and the cause it is
// transferred to, each 1 to 127, with a "?" help list of the causes.
class CauseDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit CauseDialog(QWidget* parent = nullptr);

    SpinEdit* isdnCause() const { return isdnCause_; }
    SpinEdit* transferCause() const { return transferCause_; }
    QPushButton* sbCancel() const { return sbCancel_; }
    QPlainTextEdit* helpMemo() const { return helpText_; }

    void applyLabels(const Labels& labels);
    void toggleHelp();

    static constexpr int heightWithHelp = 360;
    static constexpr int heightWithoutHelp = 150;

  private:
    QLabel* isdnCauseLabel_;
    QLabel* transferCauseLabel_;
    SpinEdit* isdnCause_;
    SpinEdit* transferCause_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
    QPushButton* helpButton_;
    QPlainTextEdit* helpText_;
};

} // namespace rz
