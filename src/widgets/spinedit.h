#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace rz
{

class DigitsOnlyValidator;

// The spin edit of the pages: an edit with up/down buttons, minimum, maximum
// and increment. It holds any text (some pages write list items or listed
// numbers into it) and reads the number its text holds, or the minimum when
// the text holds no number an int can hold. A value set is held to the
// range, a text set is not, so a number put in as text goes back unchanged.
// Leaving the field brings a number the operator typed beyond the range to
// the nearest limit and one too long to hold to the minimum, so that what is
// shown is what is read; any other text stays, and so does a text the
// program put in that nobody typed over. textChanged fires for changes made
// by code as well, like the edits' change handlers expect; edited only for
// the operator's own (typing, a step, leaving the field), which is what a
// rule tying two fields acts on. An act of the operator that leaves the
// focus in the field (a click on a tab or a tool button, a shortcut) and
// Return count as leaving it (see LeaveWatch).
class SpinEdit : public QWidget
{
    Q_OBJECT
  public:
    explicit SpinEdit(QWidget* parent = nullptr);

    int minValue() const { return min_; }
    int maxValue() const { return max_; }
    void setMinValue(int value) { min_ = value; }
    void setMaxValue(int value) { max_ = value; }
    void setRange(int minimum, int maximum);
    int increment() const { return increment_; }
    void setIncrement(int step) { increment_ = step; }

    // The number the text holds, or the minimum when it holds none.
    int value() const;
    // Writes the value, held within minimum and maximum (unless both are equal).
    void setValue(int value);

    QString text() const;
    void setText(const QString& text);

    // Only the digits 0 to 9 go in, by whatever road the operator puts text
    // in; every other key does what it does in any edit.
    void setDigitsOnly(bool digitsOnly);

    QLineEdit* lineEdit() const { return edit_; }
    void stepUp() { step(increment_); }
    void stepDown() { step(-qint64(increment_)); }

  signals:
    void textChanged(const QString& text);
    // The operator changed the text.
    void edited();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int held(int value) const;
    // The value moved by `by`; a text beyond the range may hold any int.
    void step(qint64 by);
    void stepByOperator(qint64 by);
    void bringIntoRange();

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    DigitsOnlyValidator* digitsOnly_ = nullptr;
};

} // namespace rz
