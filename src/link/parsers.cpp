/*
 * Cuts values, lists, lines and table cells out of answers by position. For the key functions
 * afterKey finds the key, valueStart skips the blanks behind it, and each function scans on from
 * there to its own end mark. A position of -1 stands for a missing key and becomes an empty
 * result. The scans work on views; cut then copies the piece out under a length limit, so a result
 * outlives the answer it came from.
 */
#include "link/parsers.h"

#include <algorithm>

namespace rz
{

namespace
{

// Position just after the key, or -1 when the key is missing.
qsizetype afterKey(QByteArrayView key, QByteArrayView answer)
{
    const qsizetype at = answer.indexOf(key);
    return at < 0 ? -1 : at + key.size();
}

// The result is at most text.size(), so callers can slice there even when only blanks were left.
qsizetype skipBlanks(QByteArrayView text, qsizetype pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

// Where the value after the key begins, past its blanks; -1 when the key is
// missing.
qsizetype valueStart(QByteArrayView key, QByteArrayView answer)
{
    const qsizetype after = afterKey(key, answer);
    return after < 0 ? -1 : skipBlanks(answer, after);
}

QByteArray cut(QByteArrayView text, qsizetype limit = maxValueLength)
{
    return text.first(std::min(text.size(), limit)).toByteArray();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads "%d" as scanf does: white space, an optional sign, digits. Saturates
// instead of overflowing; returns false when no digit follows.
bool scanInteger(QByteArrayView text, qsizetype* pos, long long* value)
{
    qsizetype i = *pos;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // On failure neither pos nor value has been written, so the caller's starting values stand.
    if (i >= text.size() || !isDigit(text[i]))
        return false;
    long long number = 0;
    // The clamp keeps number * 10 far below the overflow limit while all remaining digits are
    // still consumed.
    for (; i < text.size() && isDigit(text[i]); ++i)
        number = std::min(number * 10 + (text[i] - '0'), 1000000000LL);
    *value = negative ? -number : number;
    *pos = i;
    return true;
}

QByteArray twoDigits(long long number)
{
    if (number < 0 || number > 99)
        number = 0;
    return QByteArray::number(number).rightJustified(2, '0');
}

} // namespace

QByteArray valueAfterKey(QByteArrayView key, QByteArrayView answer)
{
    const qsizetype start = valueStart(key, answer);
    if (start < 0)
        return {};
    qsizetype end = answer.indexOf('\r', start);
    if (end < 0)
        end = answer.size();
    return cut(answer.sliced(start, end - start));
}

QByteArray wordAfterKey(QByteArrayView key, QByteArrayView answer)
{
    const qsizetype start = valueStart(key, answer);
    if (start < 0)
        return {};
    qsizetype end = start;
    while (end < answer.size() && answer[end] != '\r' && answer[end] != ' ')
        ++end;
    return cut(answer.sliced(start, end - start));
}

QList<QByteArray> listAfterKey(QByteArrayView key, QByteArrayView answer, char separator)
{
    QList<QByteArray> items;
    qsizetype start = valueStart(key, answer);
    if (start < 0)
        return items;
    // An item is taken at each separator, so "K=a,,b" and a CR give "a", "" and "b" for the key
    // "K=".
    for (qsizetype pos = start; pos < answer.size(); ++pos) {
        const char c = answer[pos];
        if (c != separator && c != '\r')
            continue;
        items.append(cut(answer.sliced(start, pos - start)));
        if (c == '\r')
            break;
        start = pos + 1;
    }
    return items;
}

QList<QByteArray> wordsAfterKey(QByteArrayView key, QByteArrayView answer)
{
    QList<QByteArray> items;
    qsizetype start = valueStart(key, answer);
    if (start < 0)
        return items;
    for (qsizetype pos = start; pos < answer.size(); ++pos) {
        const char c = answer[pos];
        // Only a blank or CR right behind a word ends an item. The further blanks of a run, and a
        // CR after trailing blanks, therefore add no empty ones.
        const bool afterBlank = pos > 0 && answer[pos - 1] == ' ';
        if ((c == ' ' || c == '\r') && !afterBlank) {
            // After an item, start stands just past one blank. Skipping the rest of the run here
            // makes "a", two blanks and "b" give exactly two items.
            start = std::min(skipBlanks(answer, start), pos);
            items.append(cut(answer.sliced(start, pos - start)));
            start = pos + 1;
        }
        if (c == '\r')
            break;
    }
    return items;
}

QByteArray lineWithKey(QByteArrayView key, QByteArrayView answer)
{
    const qsizetype keyEnd = afterKey(key, answer);
    if (keyEnd < 0)
        return {};
    // Without an LF before the key this is -1, so start becomes 0 and the answer's first line is
    // found too.
    const qsizetype lf = keyEnd > 0 ? answer.first(keyEnd).lastIndexOf('\n') : -1;
    const qsizetype start = lf + 1;
    const qsizetype cr = answer.indexOf('\r', keyEnd);
    // The cap is needed when the CR is the answer's last character, as cr + 2 would then lie past
    // the end.
    const qsizetype end = cr < 0 ? answer.size() : std::min(cr + 2, answer.size());
    return cut(answer.sliced(start, end - start), maxLineLength);
}

// Leading blanks are not skipped: a text that starts with one gives an empty word, and so
// tableCell gives an empty cell there.
QByteArray firstWord(QByteArrayView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\r')
        ++end;
    return cut(text.first(end));
}

// Column offsets count from the header key, not from the start of its line. For the header "ID
// NAME" they are 0 and 4, so column 1 of a row "7   Bob" gives "Bob". If the key stands two
// characters into its line, a shift of -2 lines the cells up again.
QByteArray tableCell(QByteArrayView answer, int column, int row, QByteArrayView headerKey, int shift)
{
    const qsizetype header = answer.indexOf(headerKey);
    if (header < 0)
        return "ERROR";
    QList<qsizetype> columns{0};
    for (qsizetype pos = header + 1; pos < answer.size() && answer[pos] != '\r' && columns.size() < 10;
         ++pos) {
        if (answer[pos] != ' ' && answer[pos - 1] == ' ')
            columns.append(pos - header);
    }
    if (column < 0 || column >= columns.size() || row < 0)
        return {};
    qsizetype rowStart = header;
    // Runs row + 1 times, because the first LF found is the one that ends the header line.
    for (int line = 0; line <= row; ++line) {
        const qsizetype lf = answer.indexOf('\n', rowStart);
        if (lf < 0)
            return {};
        rowStart = lf + 1;
    }
    const qsizetype cell = rowStart + columns[column] - shift;
    if (cell < 0 || cell >= answer.size())
        return {};
    return firstWord(answer.sliced(cell));
}

QByteArray stripOk(QByteArrayView answer)
{
    const qsizetype ok = answer.indexOf(QByteArrayView("\r\nOK\r\n"));
    // This covers a missing OK line (-1) as well as too little text before it. With "12", two line
    // breaks and OK, ok is 4 and the first 2 characters remain.
    if (ok < 2)
        return {};
    return answer.first(ok - 2).toByteArray();
}

QByteArray& stripOk(QByteArray& buffer)
{
    // The explicit view selects the other overload; passing buffer itself would make this function
    // call itself without end.
    buffer = stripOk(QByteArrayView(buffer));
    return buffer;
}

QByteArray dottedToMmdd(QByteArrayView text)
{
    long long day = 0;
    long long month = 0;
    qsizetype pos = 0;
    // Without a dot the month stays 0: "24.12" gives "1224", "24" gives "0024" and "5." gives
    // "0005".
    if (scanInteger(text, &pos, &day) && pos < text.size() && text[pos] == '.') {
        ++pos;
        scanInteger(text, &pos, &month);
    }
    return twoDigits(month) + twoDigits(day);
}

bool isBlank(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

bool isAllDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool isValidIpv4(QByteArrayView text)
{
    if (text.isEmpty())
        return true;
    qsizetype pos = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part runs to the end, so a fourth dot makes it fail.
        qsizetype end = part < 3 ? text.indexOf('.', pos) : text.size();
        if (end < 0)
            return false;
        qsizetype i = skipBlanks(text, pos);
        // Catches an empty or blank part, as in "1..3.4", and the end of "1.2.3.", where pos
        // equals text.size().
        if (i == end)
            return false;
        int number = 0;
        for (; i < end; ++i) {
            if (!isDigit(text[i]))
                return false;
            // Held at 1000, an overlong number stays above 255 and is refused instead of
            // overflowing.
            number = std::min(number * 10 + (text[i] - '0'), 1000);
        }
        if (number > 255)
            return false;
        pos = end + 1;
    }
    return true;
}

QByteArray blanksToZeros(QByteArrayView text)
{
    QByteArray result = text.toByteArray();
    result.replace(' ', '0');
    return result;
}

} // namespace rz
