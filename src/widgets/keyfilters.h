#pragma once

#include <QChar>
#include <QString>

class QLineEdit;

namespace rz
{

// A five-character masked edit: two digits, a separator, two digits; an
// empty digit is "_". The caret is 0 to 5.
struct MaskedText {
    QString text;
    int caret = 0;
};

// The key-press filters of the day.month and hour:minute edits. Only the
// digits and Backspace (8) do anything; a refused key changes nothing. They
// return the edit's new text and caret.
MaskedText dayMonthKey(const MaskedText& edit, QChar key);
MaskedText hourMinuteKey(const MaskedText& edit, QChar key);

// The same on a line edit: the filter writes the edit's text and caret
// itself, and the key is always swallowed (set to no key).
void dayMonthKeyFilter(QLineEdit* edit, QChar& key);
void hourMinuteKeyFilter(QLineEdit* edit, QChar& key);

// Makes an edit a masked day.month or hour:minute edit: typed keys go
// through the filter above, and every key but Left, Right, Backspace and the
// digits is dropped. The edit keeps the text it is given; what the operator
// puts in is limited to 5 characters.
void installDayMonthEdit(QLineEdit* edit);
void installHourMinuteEdit(QLineEdit* edit);

} // namespace rz
