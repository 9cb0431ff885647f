#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace rz
{

// A masked edit's text and caret. The time edit holds "hh:mm:ss", the date
// edit "dd.mm.yyyy"; an empty digit is "_".
struct MaskedEdit {
    QString text;
    int caret = 0;
};

// The key-press filters of the two edits: only digits and Backspace (8) do
// anything; the filter writes the text itself and the typed key never
// reaches the edit. A digit that cannot stand at its place changes nothing.
MaskedEdit filterTimeKey(const MaskedEdit& edit, QChar key);
MaskedEdit dateMaskKey(const MaskedEdit& edit, QChar key);

// What the page shows of the gateway's clock.
struct ClockTexts {
    QString time;    // hh:mm:ss
    QString date;    // dd.mm.yyyy
    int dayItem = 0; // weekday - 1; -1 when the weekday is outside 1..7
};

// The clock register S99 as the listing shows it, split at "/": the date
// part "d.m.yyyy.w" and the time part "h:m:s" (day, month, hours, minutes,
// seconds with one or two digits). Nothing when there is no time part, the
// time is no time of day, the date part has not its four fields or the
// weekday is no number.
std::optional<ClockTexts> clockTextsFromS99(const QList<QByteArray>& items);

// The PC clock in the edits' forms.
ClockTexts clockTextsOf(const QDateTime& now);

// The values of the edits ("_" counts as "0"); nothing for a text that is
// not a date or a time of day of the calendar.
std::optional<QDate> dateOfText(const QString& text);
std::optional<QTime> timeOfText(const QString& text);

// The setting of the gateway's clock: "AT%S99=dd.mm.yyyy.w/hh:mm:ss" CR LF.
QByteArray clockCommand(const QDate& date, int weekday, const QTime& time);

} // namespace rz
