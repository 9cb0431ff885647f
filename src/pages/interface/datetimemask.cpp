/*
 * Edits and converts the clock texts of the date and time page without touching any widget. A key
 * press goes through applyKey(), which rebuilds the text on a fixed mask and returns the new text
 * and caret. The same forms are produced from the gateway's register and from the PC clock, and
 * are read back into QDate and QTime for the setting command. The key filters judge single digits
 * only, so dateOfText() and timeOfText() decide whether the whole value exists.
 */
#include "pages/interface/datetimemask.h"

#include <functional>

namespace rz
{

namespace
{

constexpr QChar kBackspace(8);
constexpr QChar kEmpty('_');

// Describes one kind of edit. In `blank` every character other than "_" is a separator that typing
// steps over and never replaces.
struct Mask {
    QString blank;      // the text with every digit empty
    int lastDigitCaret; // a digit typed with the caret beyond this is dropped
    // Refuses a digit at a caret, given the digits the edit shows.
    std::function<bool(int caret, int digit, const QString& text)> refuses;
};

bool isSeparatorPlace(const Mask& mask, int position)
{
    // A position at or past the end counts as no separator, so a caret behind the last digit can
    // be asked about.
    return position < mask.blank.size() && mask.blank[position] != kEmpty;
}

// A refused key returns the edit untouched, caret included. In the time mask, 3 typed at caret 2
// steps over the colon, lands at place 3 and leaves the caret at 4. Backspace at caret 3 steps
// back over the colon, empties place 1 and leaves the caret at 1.
MaskedEdit applyKey(const MaskedEdit& edit, QChar key, const Mask& mask)
{
    if (!key.isDigit() && key != kBackspace)
        return edit;
    // The fields are read at their places; a text of another shape gives
    // empty digits where it has none.
    QString text = mask.blank;
    // Digits are kept only at digit places: "1:2" becomes "1_:__:__", because its 2 stands where
    // the mask has a colon.
    for (int i = 0; i < text.size(); ++i)
        if (!isSeparatorPlace(mask, i) && i < edit.text.size() && edit.text[i].isDigit())
            text[i] = edit.text[i];
    // The caret is held between 0 and the mask's length, which the index steps below rely on.
    int p = qBound(0, edit.caret, int(text.size()));

    if (key == kBackspace) {
        if (p == 0)
            return edit;
        // Right after a separator the digit before it goes.
        if (isSeparatorPlace(mask, p - 1))
            --p;
        text[p - 1] = kEmpty;
        return {text, p - 1};
    }
    if (p > mask.lastDigitCaret)
        return edit;
    // No mask ends in a separator, so this step stays inside the text.
    if (isSeparatorPlace(mask, p))
        ++p;
    if (mask.refuses(p, key.digitValue(), text))
        return edit;
    text[p] = key;
    return {text, p + 1};
}

const Mask& timeMask()
{
    // The first digit limits the second: after 2 only 0 to 4 may follow, after a 6 in minutes or
    // seconds only 0. Changing the first digit later does not test the second again, and 24 hours
    // or 60 minutes pass here, to be refused by timeOfText().
    static const Mask mask{QStringLiteral("__:__:__"), 7, [](int p, int d, const QString& t) {
                               return (p == 0 && d > 2) || (p == 1 && t[0] == QLatin1Char('2') && d > 4) ||
                                      (p == 3 && d > 6) || (p == 4 && t[3] == QLatin1Char('6') && d > 0) ||
                                      (p == 6 && d > 6) || (p == 7 && t[6] == QLatin1Char('6') && d > 0);
                           }};
    return mask;
}

const Mask& dateMask()
{
    // Day and month are limited in the same way, without regard to the length of the month. The
    // year takes any digits.
    static const Mask mask{QStringLiteral("__.__.____"), 9, [](int p, int d, const QString& t) {
                               return (p == 0 && d > 3) || (p == 1 && t[0] == QLatin1Char('3') && d > 1) ||
                                      (p == 3 && d > 1) || (p == 4 && t[3] == QLatin1Char('1') && d > 2);
                           }};
    return mask;
}

QString twoDigits(const QByteArray& field)
{
    // "7" becomes "07"; an empty field stays empty.
    return QString::fromLatin1(field.size() == 1 ? "0" + field : field);
}

std::optional<int> number(const QByteArray& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

MaskedEdit filterTimeKey(const MaskedEdit& edit, QChar key)
{
    return applyKey(edit, key, timeMask());
}
MaskedEdit dateMaskKey(const MaskedEdit& edit, QChar key)
{
    return applyKey(edit, key, dateMask());
}

std::optional<ClockTexts> clockTextsFromS99(const QList<QByteArray>& items)
{
    if (items.size() < 2)
        return std::nullopt;
    const QList<QByteArray> time = items[1].trimmed().split(':');
    const QList<QByteArray> date = items[0].trimmed().split('.');
    if (time.size() != 3 || date.size() != 4)
        return std::nullopt;
    const auto h = number(time[0]), m = number(time[1]), s = number(time[2]);
    // The time is tested as a time of day, but day, month and year are passed on untested;
    // dateOfText() judges them when the page is saved.
    if (!h || !m || !s || !QTime::isValid(*h, *m, *s))
        return std::nullopt;
    const std::optional<int> weekday = number(date[3]);
    if (!weekday)
        return std::nullopt;
    ClockTexts texts;
    texts.time = twoDigits(time[0]) + ':' + twoDigits(time[1]) + ':' + twoDigits(time[2]);
    texts.date = twoDigits(date[0]) + '.' + twoDigits(date[1]) + '.' + QString::fromLatin1(date[2]);
    // Weekday 2 gives item 1. With 0 or 8 the item is -1, which leaves the weekday box without a
    // choice while date and time are still shown.
    texts.dayItem = *weekday >= 1 && *weekday <= 7 ? *weekday - 1 : -1;
    return texts;
}

ClockTexts clockTextsOf(const QDateTime& now)
{
    return {now.time().toString(QStringLiteral("HH:mm:ss")),
            now.date().toString(QStringLiteral("dd.MM.yyyy")), now.date().dayOfWeek() - 1};
}

std::optional<QDate> dateOfText(const QString& text)
{
    QString t = text;
    // An empty place counts as a zero where it stands, so the day "1_" is read as 10, not 1, and
    // "__" becomes 00, which is no valid day.
    t.replace(kEmpty, QLatin1Char('0'));
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[2].size() != 4)
        return std::nullopt;
    bool okDay = false, okMonth = false, okYear = false;
    const QDate date(parts[2].toInt(&okYear), parts[1].toInt(&okMonth), parts[0].toInt(&okDay));
    // QDate accepts negative years, and "-001" has the four characters asked for above, so the
    // year is tested apart.
    if (!okDay || !okMonth || !okYear || !date.isValid() || date.year() < 1)
        return std::nullopt;
    return date;
}

std::optional<QTime> timeOfText(const QString& text)
{
    QString t = text;
    // Unlike the date, a wholly empty mask is a valid value here: "__:__:__" is midnight.
    t.replace(kEmpty, QLatin1Char('0'));
    const QStringList parts = t.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okH = false, okM = false, okS = false;
    const QTime time(parts[0].toInt(&okH), parts[1].toInt(&okM), parts[2].toInt(&okS));
    if (!okH || !okM || !okS || !time.isValid())
        return std::nullopt;
    return time;
}

// The weekday goes out as given, without comparison with the date; the caller supplies 1 to 7.
QByteArray clockCommand(const QDate& date, int weekday, const QTime& time)
{
    return "AT%S99=" + date.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + "." +
           QByteArray::number(weekday) + "/" + time.toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\r\n";
}

} // namespace rz
