#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace rz
{

// The spin edit of the pages: an edit with up/down buttons, minimum, maximum
// and increment. It holds any text (some pages write list items into it);
// a text that is not a number reads as the minimum, and a number is read
// within the range. Leaving the field brings a number typed beyond the
// range to the nearest limit; any other text stays. textChanged fires for
// changes made by code as well, like the edits' change handlers expect.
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

    // The text as a number held within minimum and maximum (unless both
    // are equal), or the minimum when the text is no number.
    int value() const;
    // Writes the value, held within minimum and maximum (unless both are equal).
    void setValue(int value);

    QString text() const;
    void setText(const QString& text);

    // Typed keys other than the digits and Backspace are dropped.
    void setDigitsOnly(bool digitsOnly) { digitsOnly_ = digitsOnly; }

    QLineEdit* lineEdit() const { return edit_; }
    void stepUp() { setValue(value() + increment_); }
    void stepDown() { setValue(value() - increment_); }

  signals:
    void textChanged(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int held(int value) const;
    void bringIntoRange();

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    bool digitsOnly_ = false;
};

} // namespace rz
