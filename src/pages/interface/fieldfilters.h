#pragma once

#include <QChar>
#include <functional>

class QLineEdit;
class QKeyEvent;

namespace rz
{

// The key filters of the page fields. A filter judges the character a key
// types; a key that types no character (an arrow, Home) is left alone,
// except in address fields, where only Left, Right, Backspace and Delete
// keep their effect. The window's keys (isWindowKey) always pass.
enum class KeyFilter {
    Digits,           // 0-9 and Backspace
    DigitsCopyPaste,  // as Digits, plus Ctrl+C and Ctrl+V
    Address,          // as DigitsCopyPaste, plus "."
    Phone,            // as DigitsCopyPaste, plus "+", "*" and "#"
    DigitsXCopyPaste, // as DigitsCopyPaste, plus "x" and "X" (any digit)
};

// True when the filter lets the key event through.
bool keyPasses(KeyFilter filter, const QKeyEvent& event);

// Installs the filter on an edit (for the life of the edit).
void installKeyFilter(QLineEdit* edit, KeyFilter filter);

// An IPv4 address field: the address key filter, and a check when the
// operator leaves it after typing. An address that is not valid is reported
// through `refuse` and the field keeps the focus and the text; an empty
// field becomes "0.0.0.0".
void installAddressField(QLineEdit* edit, std::function<void()> refuse);

} // namespace rz
