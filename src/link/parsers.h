#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace rz
{

// Small parsers for the gateway's text answers: lines ended by CR LF in which a
// value follows a key ("S70=", "Version:"), and a few tables with a header
// line. A key is found at its first occurrence anywhere in the answer; a blank
// is the space character only. All are pure functions of their arguments.

// Values and list items are cut to this many characters, a line of
// lineWithKey to maxLineLength.
inline constexpr qsizetype maxValueLength = 99;
inline constexpr qsizetype maxLineLength = 255;

// The text after the key and any blanks, up to the next CR or the answer's end.
QByteArray valueAfterKey(QByteArrayView key, QByteArrayView answer);
// Like valueAfterKey, but also ended by a blank: one word.
QByteArray wordAfterKey(QByteArrayView key, QByteArrayView answer);
// Items after the key (and its blanks), each ended by the separator or by the
// CR that ends the list; empty items count, text after the last separator
// without a CR behind it does not. Empty when the key is missing.
QList<QByteArray> listAfterKey(QByteArrayView key, QByteArrayView answer, char separator);
// Blank-separated words after the key up to the first CR; runs of blanks act
// as one. A key followed directly by CR gives one empty item, a key followed
// by blanks and CR none.
QList<QByteArray> wordsAfterKey(QByteArrayView key, QByteArrayView answer);
// The whole line holding the key, with its CR and the character after it.
QByteArray lineWithKey(QByteArrayView key, QByteArrayView answer);
// The text up to the first blank or CR.
QByteArray firstWord(QByteArrayView text);
// One cell of a listed table. Columns start where the header line (from the
// header key to its CR) has a non-blank after a blank, at most ten of them;
// row 0 is the line after the header line. The cell is the first word at the
// row's start plus the column's start minus shift. "ERROR" when the header key
// is missing; empty when the row or the column does not exist.
QByteArray tableCell(QByteArrayView answer, int column, int row, QByteArrayView headerKey, int shift = 0);
// The answer before the line break that precedes its first "\r\nOK\r\n", that
// is without its final OK line; empty when there is no OK line or fewer than
// two characters come before it. The QByteArray& form rewrites the buffer.
QByteArray stripOk(QByteArrayView answer);
QByteArray& stripOk(QByteArray& buffer);
// "day.month" to the gateway's "MMDD", each number with two digits. A number
// that cannot be read, and one outside 0 to 99, counts as 0.
QByteArray dottedToMmdd(QByteArrayView text);
// Empty, or only blanks and tabs.
bool isBlank(QByteArrayView text);
// Every character is 0 to 9; true for the empty text.
bool isAllDigits(QByteArrayView text);
// Empty, or four dot-separated decimal numbers each below 256 (blanks before
// a number are allowed, signs are not).
bool isValidIpv4(QByteArrayView text);
// Every blank replaced by "0" (masked edits leave blanks for missing digits).
QByteArray blanksToZeros(QByteArrayView text);

} // namespace rz
