/*
 * Translates between the text of a device's register listing and the OutgoingRecord of one GSM
 * group. On the way in, readOutgoingGroup picks comma-separated values out of the answer by
 * register key, stores them by position, and collects a line in the caller's errors text for many
 * of the values it can't read. On the way out, the command builders write the same positions back
 * as AT% lines, so a reader and its builder must change together. parseWindow and buildWindow
 * convert a time window between register text and control values. The Fit checks tell whether the
 * free text in a record can go into a command without breaking its comma-separated form.
 */
#include "pages/gsm/outgoingregisters.h"

#include "link/commandtext.h"
#include "link/errorlines.h"
#include "link/parsers.h"

#include <optional>

namespace rz
{

namespace
{

const QByteArray kWholeDay = "00:00/24:00";
// A free-minute item is split in a line of 100 characters with "i=" and CR.
constexpr qsizetype kLongestTariffItem = 96;

// The last digit selects the register: for group 3 and SIM 2, "G32=" holds the SIM settings,
// "G36=" its windows and "H32=" its free minutes, while "G30=" and "G39=" belong to the whole
// group.
QByteArray keyOf(char letter, int n, int last)
{
    return QByteArray(1, letter) + QByteArray::number(n) + QByteArray::number(last) + '=';
}

QByteArray numberText(qint32 value)
{
    return QByteArray::number(value);
}

// Spaces around the number are accepted; empty text, trailing letters or a value beyond 32 bits
// give nothing, which keeps a bad value distinct from a real 0.
std::optional<qint32> decimal(const QByteArray& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// A position past the end of the list gives the same result as unreadable text, so short answers
// need no check by the caller.
std::optional<qint32> decimal(const QList<QByteArray>& values, int index)
{
    if (index >= values.size())
        return std::nullopt;
    return decimal(values.at(index));
}

// A line counts as held when the list holds it without its closing break.
void recordLine(QByteArray& errors, const QByteArray& line)
{
    appendOnce(errors, line, line.chopped(1));
}

// Both a missing and an unreadable value yield the fallback and record the line; reading goes on,
// so one bad value doesn't cost the ones after it.
qint32 numberOr(const QList<QByteArray>& values, int index, qint32 fallback, const QByteArray& line,
                QByteArray& errors)
{
    if (const std::optional<qint32> value = decimal(values, index))
        return *value;
    recordLine(errors, line);
    return fallback;
}

void readGroupRegisters(const QByteArray& answer, int n, OutgoingRecord& g, QByteArray& errors)
{
    const QList<QByteArray> g0 = listAfterKey(keyOf('G', n, 0), answer, ',');
    g.switchingMode = numberOr(g0, 0, 0, outgoingline::switching, errors);
    g.lastSearchedSim = numberOr(g0, 1, 0, outgoingline::lastSearched, errors);

    // Positions here must match groupOptionsCommand. The alerting delay falls back to 1, the other
    // numbers to 0.
    const QList<QByteArray> g9 = listAfterKey(keyOf('G', n, 9), answer, ',');
    g.alertingDelay = numberOr(g9, 0, 1, outgoingline::delayAlerting, errors);
    g.connectDelay = numberOr(g9, 1, 0, outgoingline::delayConnect, errors);
    g.disconnectFlags = numberOr(g9, 2, 0, outgoingline::disconnect, errors);
    g.statisticsDay = numberOr(g9, 3, 0, outgoingline::dayStats, errors);
    g.simSettings = numberOr(g9, 4, 0, outgoingline::simSettings, errors);
    g.smsTimeout = numberOr(g9, 5, 0, outgoingline::smsTimeout, errors);
    // Only the first byte of the value is kept; 0 stands for no separator.
    g.clipSeparator = g9.size() > 6 && !g9[6].isEmpty() ? g9[6].at(0) : 0;
    // A blocking value that is no number gives no blocking and goes on.
    g.tarifBlockMask = g9.size() > 7 ? numberOr(g9, 7, 0, outgoingline::tarifBlocking, errors) : 0;
}

// The record is filled completely even when both registers are missing, because each field has a
// fallback.
void readSim(const QByteArray& answer, int n, int k, SimRecord& sim, QByteArray& errors)
{
    const QList<QByteArray> v = listAfterKey(keyOf('G', n, k), answer, ',');
    if (v.isEmpty()) {
        sim.roamingNetwork = "0";
        recordLine(errors, outgoingline::roaming);
    } else {
        sim.roamingNetwork = v[0];
    }
    sim.clir = numberOr(v, 1, 0, outgoingline::clir, errors);
    sim.maxCalls = numberOr(v, 2, 0, outgoingline::maxCalls, errors);
    sim.smsCount = numberOr(v, 3, 0, outgoingline::smsCount, errors);
    sim.restoreDay = numberOr(v, 4, 0, outgoingline::restoreDay, errors);
    sim.firstCount = numberOr(v, 5, 0, outgoingline::firstCount, errors);
    sim.nextCount = numberOr(v, 6, 0, outgoingline::nextCount, errors);
    // This value and the day limit fall back to 0 without recording an error line.
    sim.extraValue = decimal(v, 7).value_or(0);
    // A ninth value that is present but empty becomes -1, which simCommand answers by leaving the
    // value out; an absent or unreadable one becomes 0.
    if (v.size() > 8 && v[8].isEmpty())
        sim.dayLimit = -1;
    else
        sim.dayLimit = decimal(v, 8).value_or(0);

    const QList<QByteArray> w = listAfterKey(keyOf('G', n, k + 4), answer, ',');
    if (w.isEmpty()) {
        // No windows listed: the SIM may switch all day.
        sim.window1 = kWholeDay;
        recordLine(errors, outgoingline::windows);
    } else {
        sim.window1 = w[0];
    }
    // The flag alone tells whether a second window exists; window2 gets the whole day as filler so
    // that it still holds a well-formed window.
    sim.secondWindow = w.size() >= 2;
    sim.window2 = sim.secondWindow ? w[1] : kWholeDay;
}

// Only a register of exactly six values is read; a part that is no number
// ends the record's reading, what was stored before it stays.
void readFreeMinutes(const QByteArray& answer, int n, int k, FreeMinutesRecord& m, QByteArray& errors)
{
    const QList<QByteArray> items = listAfterKey(keyOf('H', n, k), answer, ',');
    // A register with another number of values is skipped without an error line, and the record
    // keeps what it held.
    if (items.size() != 6)
        return;
    for (int t = 0; t < 4; ++t) {
        if (items[t].size() > kLongestTariffItem) {
            recordLine(errors, outgoingline::freeMinutes);
            return;
        }
        // The item is dressed up as a register line of its own so the same list reader can split
        // it at the slashes: "100/20/60" becomes "i=100/20/60" and yields 100, 20 and 60.
        const QList<QByteArray> parts = listAfterKey("i=", "i=" + items[t] + '\r', '/');
        const int into[3] = {0, 1, 2};
        for (const int part : into) {
            // An item with only two parts, as olderFreeMinutesCommand writes, is valid and leaves
            // aocInterval unchanged.
            if (part >= parts.size())
                break;
            const std::optional<qint32> value = decimal(parts[part]);
            if (!value) {
                recordLine(errors, outgoingline::freeMinutes);
                return;
            }
            if (part == 0)
                m.minutes[t] = *value;
            else if (part == 1)
                m.transferred[transferredIndexOfTariff(t)] = *value;
            else
                m.aocInterval[t] = *value;
        }
    }
    const std::optional<qint32> day = decimal(items, 4);
    if (!day) {
        recordLine(errors, outgoingline::freeMinutes);
        return;
    }
    m.restoreDay = *day;
    const std::optional<qint32> week = decimal(items, 5);
    if (!week) {
        recordLine(errors, outgoingline::freeMinutes);
        return;
    }
    m.restoreWeek = *week;
}

bool isControl(char c)
{
    // The cast matters where char is signed: byte 0xE9 would otherwise compare as -23 and count as
    // a control character.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

} // namespace

QByteArray outgoingListingCommand(int n)
{
    return "AT&V" + QByteArray::number(n) + "=\r\n";
}

QByteArray outgoingGroupLine(int n)
{
    return "Outgoing groups  - GSM group " + QByteArray::number(n) + "\n";
}

// Errors are added to what the caller's text already holds, and a line already there isn't
// repeated, so the same fault in several SIMs shows once.
void readOutgoingGroup(const QByteArray& answer, int n, OutgoingRecord& group, QByteArray& errors)
{
    readGroupRegisters(answer, n, group, errors);
    for (int k = 1; k <= simTabs; ++k) {
        readSim(answer, n, k, group.sims[k - 1], errors);
        readFreeMinutes(answer, n, k, group.freeMinutes[k - 1], errors);
    }
}

QByteArray switchingCommand(int n, const OutgoingRecord& g)
{
    return "AT%G" + QByteArray::number(n) + "0=" + numberText(g.switchingMode) + ',' +
           numberText(g.lastSearchedSim) + "\r\n";
}

QByteArray groupOptionsCommand(int n, const OutgoingRecord& g)
{
    // Without a separator the value is sent empty but its comma stays, as in "30,,5", so the
    // blocking mask keeps its eighth position.
    const QByteArray separator = g.clipSeparator == 0 ? QByteArray() : QByteArray(1, g.clipSeparator);
    return "AT%G" + QByteArray::number(n) + "9=" +
           QList<QByteArray>{numberText(g.alertingDelay),
                             numberText(g.connectDelay),
                             numberText(g.disconnectFlags),
                             numberText(g.statisticsDay),
                             numberText(g.simSettings),
                             numberText(g.smsTimeout),
                             separator,
                             numberText(g.tarifBlockMask)}
               .join(',') +
           "\r\n";
}

QByteArray simCommand(int n, int k, const SimRecord& s)
{
    QList<QByteArray> values{s.roamingNetwork,        numberText(s.clir),       numberText(s.maxCalls),
                             numberText(s.smsCount),  numberText(s.restoreDay), numberText(s.firstCount),
                             numberText(s.nextCount), numberText(s.extraValue)};
    // A day limit of -1 is never sent as a number; the command then ends after eight values. A
    // limit of 0 is sent.
    if (s.dayLimit > -1)
        values << numberText(s.dayLimit);
    return "AT%G" + QByteArray::number(n) + QByteArray::number(k) + '=' + values.join(',') + "\r\n";
}

// Each tariff becomes one item of three parts, such as "100/20/60"; four of these plus the restore
// day and week make the six values readFreeMinutes insists on.
QByteArray freeMinutesCommand(int n, int k, const FreeMinutesRecord& m)
{
    QList<QByteArray> values;
    for (int t = 0; t < 4; ++t)
        values << numberText(m.minutes[t]) + '/' + numberText(m.transferred[transferredIndexOfTariff(t)]) +
                      '/' + numberText(m.aocInterval[t]);
    values << numberText(m.restoreDay) << numberText(m.restoreWeek);
    return "AT%H" + QByteArray::number(n) + QByteArray::number(k) + '=' + values.join(',') + "\r\n";
}

// Same register and order as freeMinutesCommand, but without the aocInterval part, so that setting
// isn't transmitted.
QByteArray olderFreeMinutesCommand(int n, int k, const FreeMinutesRecord& m)
{
    QList<QByteArray> values;
    for (int t = 0; t < 4; ++t)
        values << numberText(m.minutes[t]) + '/' + numberText(m.transferred[transferredIndexOfTariff(t)]);
    values << numberText(m.restoreDay) << numberText(m.restoreWeek);
    return "AT%H" + QByteArray::number(n) + QByteArray::number(k) + '=' + values.join(',') + "\r\n";
}

// Two windows are always sent. With the second one off, "00:00/00:00" goes out in place of
// whatever window2 holds.
QByteArray windowsCommand(int n, int k, const SimRecord& s)
{
    return "AT%G" + QByteArray::number(n) + QByteArray::number(k + 4) + '=' + s.window1 + ',' +
           (s.secondWindow ? s.window2 : QByteArray("00:00/00:00")) + "\r\n";
}

// For "8:00/16:00/w+" the slashes are at 4 and 10, giving from "08:00" and to "16:00" with both
// weekend flags set. Text without a slash leaves from empty and goes whole into to.
WindowControls parseWindow(const QByteArray& w)
{
    auto padded = [](const QByteArray& time) { return time.size() == 4 ? "0" + time : time; };
    const qsizetype p1 = w.indexOf('/');
    const qsizetype p2 = p1 < 0 ? -1 : w.indexOf('/', p1 + 1);
    WindowControls c;
    c.from = padded(p1 < 0 ? QByteArray() : w.left(p1));
    c.to = padded(p2 > p1 ? w.mid(p1 + 1, p2 - p1 - 1) : w.mid(p1 + 1));
    if (w.contains("w-")) {
        c.weekend = false;
        c.wholeWeekend = true;
    }
    // Tested after "w-", so "w+" wins if a text holds both.
    if (w.contains("w+")) {
        c.weekend = true;
        c.wholeWeekend = true;
    }
    if (!w.contains("w-") && !w.contains("w+")) {
        c.weekend = true;
        c.wholeWeekend = false;
    }
    return c;
}

// The reverse of parseWindow: weekend off writes "/w-" whatever wholeWeekend says, and weekend on
// without wholeWeekend writes no mark.
QByteArray buildWindow(const WindowControls& c)
{
    QByteArray w = c.from + '/' + c.to;
    if (!c.weekend)
        w += "/w-";
    else if (c.wholeWeekend)
        w += "/w+";
    return w;
}

bool groupOptionsFit(const OutgoingRecord& g)
{
    // A comma would split into an extra value and shift the blocking mask behind it, and a
    // carriage return would end the command early. No separator at all is fine.
    return g.clipSeparator == 0 || (!isControl(g.clipSeparator) && g.clipSeparator != ',');
}

bool simFits(const SimRecord& s)
{
    return fitsCommand(s.roamingNetwork, ",");
}

bool windowsFit(const SimRecord& s)
{
    // The second window is checked only when it is on, since windowsCommand doesn't send its text
    // otherwise.
    return fitsCommand(s.window1, ",") && (!s.secondWindow || fitsCommand(s.window2, ","));
}

} // namespace rz
