/*
 * Translates between the gateway's text answers and IncomingRecord, in both directions and without
 * keeping state. Reading splits the list after a key into values by position, and a missing or
 * unreadable number falls back to a default. The command builders write the values in the
 * positions the readers expect, so both sides must change together. They check nothing themselves;
 * the fit functions have to be asked before a command with texts is sent.
 */
#include "pages/gsm/incomingregisters.h"

#include "link/commandtext.h"
#include "link/errorlines.h"
#include "link/parsers.h"
#include "params/replyitems.h"

#include <optional>

namespace rz
{

namespace
{

// Groups 1 to 4 use G91 to G94 for settings and G95 to G98 for called numbers, which leaves G99
// free for the common values.
QByteArray keyOf(const char* name, int n)
{
    return QByteArray(name) + QByteArray::number(n) + '=';
}

// Empty, non-numeric and overflowing items give nothing, so a real 0 stays distinct from a missing
// value.
std::optional<qint32> decimal(const QList<QByteArray>& values, int index)
{
    if (index >= values.size())
        return std::nullopt;
    bool ok = false;
    const qint32 value = values.at(index).trimmed().toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Only readability is checked: a number outside the expected range is passed on as it came.
qint32 numberOr(const QList<QByteArray>& values, int index, qint32 fallback, const QByteArray& line,
                QByteArray& errors)
{
    const std::optional<qint32> value = decimal(values, index);
    if (value)
        return *value;
    appendOnce(errors, line);
    return fallback;
}

} // namespace

void readIncomingGroup(const QByteArray& answer, int n, IncomingRecord& group, QByteArray& errors)
{
    // With "G91=2,4" the mode is 2 and the minimum 4; the maximum, timeout and day become 3, 10
    // and 1, each adding its line.
    const QList<QByteArray> g9 = listAfterKey(keyOf("G9", n), answer, ',');
    group.mode = numberOr(g9, 0, 0, incomingline::mode, errors);
    group.minDtmfDigits = numberOr(g9, 1, 3, incomingline::minDigits, errors);
    group.maxDtmfDigits = numberOr(g9, 2, 3, incomingline::maxDigits, errors);
    group.dtmfTimeout = numberOr(g9, 3, 10, incomingline::tour, errors);
    group.statisticsDay = numberOr(g9, 4, 1, incomingline::day, errors);
    group.disaPrefix = itemOrDefault(g9, 5, incomingline::prefix, errors, {});
    group.clip = itemOrDefault(g9, 6, incomingline::clip, errors, {});

    // Cleared first, or a second load would append to the old list.
    group.calledNumbers.clear();
    for (const QByteArray& number : listAfterKey(keyOf("G9", n + 4), answer, ','))
        if (!number.isEmpty())
            group.calledNumbers.append(number);

    // The key has no group number, so each group's record receives the same values. Flags of 3 set
    // both options, 2 only deleteConnected.
    const QList<QByteArray> g99 = listAfterKey("G99=", answer, ',');
    group.clipKeepTime = numberOr(g99, 0, 0, incomingline::keepClip, errors);
    const qint32 flags = decimal(g99, 1).value_or(0);
    group.addOnlyUnconnected = (flags & addUnconnectedBit) != 0;
    group.deleteConnected = (flags & deleteConnectedBit) != 0;

    const QList<QByteArray> g19 = listAfterKey(keyOf("G19", n), answer, ',');
    // The separator is taken only when the looping number is readable, and only its first byte is
    // kept.
    if (const std::optional<qint32> looping = decimal(g19, 0)) {
        group.messageLooping = *looping;
        group.cdnSeparator = g19.size() >= 2 && !g19.at(1).isEmpty() ? g19.at(1).at(0) : 0;
    } else {
        group.messageLooping = 0;
        group.cdnSeparator = 0;
        appendOnce(errors, incomingline::looping);
    }
}

void readDirectRouting(const QByteArray& answer, std::array<QByteArray, directModules>& numbers)
{
    for (int k = 0; k < directModules; ++k) {
        const QByteArray key = QByteArray::number(k).rightJustified(2, '0') + '=';
        const qsizetype at = answer.indexOf(key);
        if (at < 0)
            continue;
        const qsizetype start = at + key.size();
        const qsizetype end = answer.indexOf(' ', start);
        if (end < 0)
            continue;
        // For "00=371 01= " module 0 gets "371" and module 1 an empty number, which replaces its
        // old one.
        numbers[std::size_t(k)] = answer.mid(start, end - start);
    }
}

QByteArray groupSettingCommand(int n, const IncomingRecord& g)
{
    return "AT%G9" + QByteArray::number(n) + '=' + QByteArray::number(g.mode) + ',' +
           QByteArray::number(g.minDtmfDigits) + ',' + QByteArray::number(g.maxDtmfDigits) + ',' +
           QByteArray::number(g.dtmfTimeout) + ',' + QByteArray::number(g.statisticsDay) + ',' +
           g.disaPrefix + ',' + g.clip + "\r\n";
}

// Separator 0 leaves nothing after the comma, as in "AT%G191=1,", and reads back as 0.
QByteArray loopingCommand(int n, const IncomingRecord& g)
{
    QByteArray command = "AT%G19" + QByteArray::number(n) + '=' + QByteArray::number(g.messageLooping) + ',';
    if (g.cdnSeparator != 0)
        command += g.cdnSeparator;
    return command + "\r\n";
}

// Group 2 writes to G96; an empty list still sends the bare key.
QByteArray calledNumbersCommand(int n, const IncomingRecord& g)
{
    return "AT%G9" + QByteArray::number(n + 4) + '=' + g.calledNumbers.join(',') + "\r\n";
}

QByteArray commonCommand(const IncomingRecord& g)
{
    const int flags =
        (g.addOnlyUnconnected ? addUnconnectedBit : 0) + (g.deleteConnected ? deleteConnectedBit : 0);
    return "AT%G99=" + QByteArray::number(g.clipKeepTime) + ',' + QByteArray::number(flags) + "\r\n";
}

// The module number goes out unpadded, 5 as "5", although the listing is searched for "05=".
QByteArray directRoutingCommand(int module, const QByteArray& number)
{
    return "AT%D" + QByteArray::number(module) + '=' + number + "\r\n";
}

// A comma inside disaPrefix would push clip one position further.
bool groupTextsFit(const IncomingRecord& g)
{
    return fitsCommand(g.disaPrefix, ",") && fitsCommand(g.clip, ",");
}

bool loopingFits(const IncomingRecord& g)
{
    // A "," as the separator would be read back as an empty value.
    return g.cdnSeparator == 0 || fitsCommand(QByteArray(1, g.cdnSeparator), ",");
}

// The numbers share one command, so a single unfit number rejects the whole list; an empty list
// fits.
bool calledNumbersFit(const IncomingRecord& g)
{
    for (const QByteArray& number : g.calledNumbers)
        if (!fitsCommand(number, ","))
            return false;
    return true;
}

bool directNumberFits(const QByteArray& number)
{
    // The listing closes each number with a blank.
    return fitsCommand(number, " ");
}

} // namespace rz
