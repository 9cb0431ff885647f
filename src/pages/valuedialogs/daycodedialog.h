#pragma once

#include <QByteArray>
#include <QDialog>

class QRadioButton;
class QPushButton;

namespace rz
{

class SpinEdit;
struct ShellState;

// The day-of-deleting-statistics dialog (dayCodeDialog). Codes: 0 off,
// 1..31 day of the month, 32 every day, 41..47 day of the week (code - 40),
// 51..99 every (code - 50) days; other values mean nothing.
class DayCodeDialog : public QDialog
{
    Q_OBJECT
  public:
    DayCodeDialog(ShellState& state, QWidget* parent = nullptr);

    void setDayCode(int code);
    int getDayCode() const;
    // The display text of a code; a code without meaning leaves `text` as it is.
    void dayCodeText(int code, QByteArray& text) const;

    QRadioButton* radioButton(int n) const; // RadioButton1 .. RadioButton5
    SpinEdit* spinEdit(int n) const;        // CSpinEdit1 .. CSpinEdit3

    // Puts the label texts on; run each time the dialog is shown.
    void applyOwnLabels();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void updateSpins();

    ShellState& state_;
    QRadioButton* disabled_;   // RadioButton1
    QRadioButton* dayInMonth_; // RadioButton2
    QRadioButton* everyDay_;   // RadioButton3
    QRadioButton* dayInWeek_;  // RadioButton4
    QRadioButton* repeatly_;   // RadioButton5
    SpinEdit* dayOfMonth_;
    SpinEdit* dayOfWeek_;
    SpinEdit* repeatAfter_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
