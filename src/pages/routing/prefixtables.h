#pragma once

#include <QByteArray>
#include <QList>

namespace rz
{

// The gateway holds a network list's prefix table in packed lines: a line,
// with its trailing comma, holds at most tableLineLimit characters.
constexpr int tableLineLimit = 63;
// Lines the packing may fill.
constexpr int tableLineCount = 8;
// Lines the gateway is listed and set at (N<n>1 to N<n>7). The dialog's
// check uses this count, so that no entry is accepted that no command sends.
constexpr int prefixLinesSent = 7;
// The summed length of a replaced-prefix table, separators not counted.
constexpr int replacedTableLimit = 46;

// The prefix table packed into lines in their order. Every line but the last
// keeps its trailing ","; entries past `lineCount` lines are left out.
struct PackedPrefixes {
    QList<QByteArray> lines;
    int leftOut = 0; // entries that fell past the last line
};
PackedPrefixes packPrefixLines(const QList<QByteArray>& entries, int lineCount = tableLineCount);

// True when the entries pack into at most `lineCount` lines.
bool fitsTableLimits(const QList<QByteArray>& entries, int lineCount = prefixLinesSent);

// The summed length of the entries but the one at `skip` (-1 skips none),
// plus the length of `text`.
int netListLength(const QList<QByteArray>& entries, const QByteArray& text, int skip);

// An entry's characters as the entry dialog takes them: digits, "+", "*", "#".
bool isPrefixText(const QByteArray& text);

} // namespace rz
