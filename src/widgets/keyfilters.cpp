/*
 * Edits a fixed five-character text of four digits around a separator, one key at a time: a digit
 * overwrites a slot and Backspace blanks one. An installed event filter turns a key press into a
 * character and passes it to filterEdit, which reads the line edit, has applyKey work out the new
 * text and caret, and writes them back. Day.month and hour:minute differ only in the Limits handed
 * to applyKey, which keeps no state between keys.
 */
#include "widgets/keyfilters.h"

#include "widgets/typinglimit.h"
#include "widgets/windowkeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace rz
{

namespace
{

constexpr QChar backspace(8);
constexpr QChar emptyDigit('_');

// The second and fourth digits are limited only after their paired first or third digit; otherwise
// 0 to 9 pass.
struct Limits {
    QChar separator;
    // Largest digit accepted at caret 0 and 3, and at caret 1 and 4 after
    // a first digit equal to `pairedFirst`.
    int firstMax;
    QChar firstPaired;
    int secondAfterPaired;
    int thirdMax;
    QChar thirdPaired; // none when the last digit is free
    int fourthAfterPaired;
};

// A day starting with 3 takes 0 or 1 next, and a month starting with 1 takes 0 to 2.
constexpr Limits kDayMonth{QChar('.'), 3, QChar('3'), 1, 1, QChar('1'), 2};
// The last minute digit is free: a limit of 9 refuses nothing, whatever the third digit is.
constexpr Limits kHourMinute{QChar(':'), 2, QChar('2'), 4, 5, QChar(0), 9};

MaskedText applyKey(const MaskedText& edit, QChar key, const Limits& limits)
{
    const bool isDigit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!isDigit && key != backspace)
        return edit;
    // Four digit slots; a text of another shape is read slot by slot.
    QChar digit[4];
    const int positions[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        digit[i] = positions[i] < edit.text.size() ? edit.text[positions[i]] : emptyDigit;
    const auto rewrite = [&](int caret) {
        return MaskedText{QString(digit[0]) + digit[1] + limits.separator + digit[2] + digit[3], caret};
    };
    int p = qBound(0, edit.caret, 5);

    if (key == backspace) {
        if (p == 0)
            return edit;
        // From 12:34 with the caret at 3, Backspace steps over the separator, blanks the 2 and
        // gives 1_:34 with the caret at 1.
        if (p == 3)
            p = 2;
        const int slot = p <= 2 ? p - 1 : p - 2;
        digit[slot] = emptyDigit;
        return rewrite(p - 1);
    }
    if (p == 5)
        return edit;
    // A digit typed before the separator lands after it: caret 2 fills the third digit and moves
    // to 4.
    if (p == 2)
        p = 3;
    const int value = key.digitValue();
    const bool refused = (p == 0 && value > limits.firstMax) ||
                         (p == 1 && digit[0] == limits.firstPaired && value > limits.secondAfterPaired) ||
                         (p == 3 && value > limits.thirdMax) ||
                         (p == 4 && digit[2] == limits.thirdPaired && value > limits.fourthAfterPaired);
    if (refused)
        return edit;
    digit[p <= 1 ? p : p - 1] = key;
    return rewrite(p + 1);
}

// The edit goes through `keyRule`; the key is swallowed whatever it did.
void filterEdit(QLineEdit* edit, QChar& key, MaskedText (*keyRule)(const MaskedText&, QChar))
{
    if (edit) {
        const MaskedText after = keyRule({edit->text(), edit->cursorPosition()}, key);
        if (after.text != edit->text())
            edit->setText(after.text);
        // setText moves the caret to the end, so the caret is placed after it.
        edit->setCursorPosition(after.caret);
    }
    key = QChar();
}

using KeyFilter = void (*)(QLineEdit*, QChar&);

class MaskedEditFilter : public QObject
{
  public:
    MaskedEditFilter(QLineEdit* edit, KeyFilter filter) : QObject(edit), filter_(filter) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = static_cast<QLineEdit*>(watched);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int code = keyEvent->key();
        // Moving the caret, and the window's keys, keep their work.
        if (code == Qt::Key_Left || code == Qt::Key_Right || isWindowKey(code))
            return false;
        QChar key;
        if (code == Qt::Key_Backspace)
            key = backspace;
        else if (code >= Qt::Key_0 && code <= Qt::Key_9 && keyEvent->text().size() == 1)
            key = keyEvent->text().at(0);
        if (!key.isNull())
            filter_(edit, key);
        return true;
    }

  private:
    KeyFilter filter_;
};

void install(QLineEdit* edit, KeyFilter filter)
{
    // Qt runs the filter installed last first, so keys meet the mask before the limit. Menu
    // pastes, drops and input methods pass the mask by and are only cut to length.
    limitTyping(edit, 5);
    edit->installEventFilter(new MaskedEditFilter(edit, filter));
}

} // namespace

MaskedText dayMonthKey(const MaskedText& edit, QChar key)
{
    return applyKey(edit, key, kDayMonth);
}
MaskedText hourMinuteKey(const MaskedText& edit, QChar key)
{
    return applyKey(edit, key, kHourMinute);
}
void dayMonthKeyFilter(QLineEdit* edit, QChar& key)
{
    filterEdit(edit, key, dayMonthKey);
}
void hourMinuteKeyFilter(QLineEdit* edit, QChar& key)
{
    filterEdit(edit, key, hourMinuteKey);
}
void installDayMonthEdit(QLineEdit* edit)
{
    install(edit, dayMonthKeyFilter);
}
void installHourMinuteEdit(QLineEdit* edit)
{
    install(edit, hourMinuteKeyFilter);
}

} // namespace rz
