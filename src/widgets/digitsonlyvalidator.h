#pragma once

#include <QSet>
#include <QString>
#include <QValidator>

class QLineEdit;

namespace rz
{

// Lets the operator put only the digits 0 to 9 into an edit, by every road
// (typing, pasting by key or menu, dropping, an input method): an insertion
// that holds any other character is refused whole, other scripts' digits
// included. A text the program puts in goes in as it is, and the operator
// keeps typing digits around it; undo may give back any text the edit held
// since the program put one in.
class DigitsOnlyValidator : public QValidator
{
  public:
    explicit DigitsOnlyValidator(QLineEdit* edit);

    // The program's text, put into the edit whole.
    void putText(const QString& text);

    State validate(QString& input, int& pos) const override;

  private:
    QLineEdit* edit_;
    bool putting_ = false;
    // The edit's text as last accepted, and every text it held since the
    // program put one in.
    mutable QString shown_;
    mutable QSet<QString> held_;
};

} // namespace rz
