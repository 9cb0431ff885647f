/*
 * Stores the eight outgoing groups, each with four SIM slots and their free-minute settings, and
 * reads them back. The value builders at the top and the readers below them share field positions,
 * so they must be changed in pairs. A bad number in a group or SIM value leaves readGroup as an
 * exception, so later groups keep their old values, while a bad free-minutes value stops just its
 * own reading.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{

const QByteArray kSection = "Outgoing groups";
const QByteArray kWholeDay = "00:00/24:00";
// A single bit of simSettings. Loading clears it, so a stored 36 becomes 4, while groupValue
// writes the number as it stands.
constexpr qint32 kVirtualRingTone = 32;

// Group 2 with last digit 5 under letter 'G' gives "G25".
QByteArray groupKey(char letter, int group, int last)
{
    return QByteArray(1, letter) + QByteArray::number(group) + QByteArray::number(last);
}

QByteArray simValue(const SimRecord& s)
{
    QList<QByteArray> f{s.roamingNetwork,
                        QByteArray::number(s.clir),
                        QByteArray::number(s.maxCalls),
                        QByteArray::number(s.smsCount),
                        QByteArray::number(s.restoreDay),
                        QByteArray::number(s.firstCount),
                        QByteArray::number(s.nextCount),
                        QByteArray::number(s.extraValue)};
    // A negative limit means off and leaves out the ninth field; the reader turns the missing
    // field back into -1.
    if (s.dayLimit >= 0)
        f << QByteArray::number(s.dayLimit);
    return f.join(',');
}

QByteArray freeMinutesValue(const FreeMinutesRecord& m)
{
    QList<QByteArray> f;
    // The loop runs by tariff, but the transferred values are held in another order. Tariff 0
    // takes its middle number from element 3 and tariff 3 from element 0; the reader uses the same
    // mapping.
    for (int t = 0; t < 4; ++t)
        f << QByteArray::number(m.minutes[t]) + '/' +
                 QByteArray::number(m.transferred[transferredIndexOfTariff(t)]) + '/' +
                 QByteArray::number(m.aocInterval[t]);
    f << QByteArray::number(m.restoreDay) << QByteArray::number(m.restoreWeek);
    return f.join(',');
}

// The alerting delay goes before the connect delay, the reverse of the record's order. The reader
// expects it at position 0.
QByteArray groupValue(const OutgoingRecord& g)
{
    return QList<QByteArray>{QByteArray::number(g.alertingDelay),   QByteArray::number(g.connectDelay),
                             QByteArray::number(g.disconnectFlags), QByteArray::number(g.statisticsDay),
                             QByteArray::number(g.simSettings),     QByteArray::number(g.smsTimeout),
                             characterField(g.clipSeparator),       QByteArray::number(g.tarifBlockMask)}
        .join(',');
}

// A free-minutes value that cannot be read ends only its own reading,
// silently: what was stored stays, the rest keeps its old values.
void readFreeMinutes(const SectionReader& r, const QByteArray& key, FreeMinutesRecord& m)
{
    const ValueFields f = r.fields(key, "0/0/0,0/0/0,0/0/0,0/0/0,0,0");
    try {
        for (int t = 0; t < 4; ++t) {
            // Each tariff is a field of its own, split a second time at "/" into minutes,
            // transferred and interval.
            const ValueFields parts(f.text(t), '/');
            m.minutes[t] = parts.integer(0);
            m.transferred[transferredIndexOfTariff(t)] = parts.integer(1);
            m.aocInterval[t] = parts.integer(2);
        }
        m.restoreDay = f.integer(4);
        m.restoreWeek = f.integer(5);
    } catch (const FieldError&) {
    }
}

// The last key digit divides up a group's values: 0 and 9 hold group settings, 1 to 4 the SIM
// slots and 5 to 8 the time windows of those slots. Free minutes reuse 1 to 4 under the letter H.
void readGroup(const SectionReader& r, int n, OutgoingRecord& g)
{
    const ValueFields g9 = r.fields(groupKey('G', n, 9), "5,0,0,1,4,0,,0");
    g.alertingDelay = g9.integer(0);
    g.connectDelay = g9.integer(1);
    g.disconnectFlags = g9.integer(2);
    g.statisticsDay = g9.integer(3);
    g.simSettings = g9.integer(4);
    g.smsTimeout = g9.integer(5);
    // The virtual ring tone is never switched on from a file.
    g.simSettings &= ~kVirtualRingTone;
    g.clipSeparator = g9.characterOrNone(6);
    // The block mask may be missing from the value and is then 0, meaning no bit set.
    g.tarifBlockMask = g9.count() > 7 ? g9.integer(7) : 0;

    const ValueFields g0 = r.fields(groupKey('G', n, 0), "1,8");
    g.switchingMode = g0.integer(0);
    g.lastSearchedSim = g0.integer(1);

    for (int s = 1; s <= 4; ++s) {
        SimRecord& sim = g.sims[s - 1];
        const ValueFields v = r.fields(groupKey('G', n, s), ",2,0,0,1,1,1,0,0");
        sim.roamingNetwork = v.text(0);
        sim.clir = v.integer(1);
        sim.maxCalls = v.integer(2);
        sim.smsCount = v.integer(3);
        sim.restoreDay = v.integer(4);
        sim.firstCount = v.integer(5);
        sim.nextCount = v.integer(6);
        sim.extraValue = v.integer(7);
        // A missing or empty ninth field switches the limit off. The default text does have a
        // ninth field, so an absent key gives a limit of 0 and not -1.
        sim.dayLimit = v.count() > 8 && !v.text(8).isEmpty() ? v.integer(8) : -1;

        const ValueFields w = r.fields(groupKey('G', n, s + 4), kWholeDay);
        sim.window1 = w.text(0).isEmpty() ? kWholeDay : w.text(0);
        // The number of fields decides whether a second window is in use, matching the writer,
        // which adds the comma just when secondWindow is set. Otherwise window2 is filled with the
        // whole day but is not written back.
        if (w.count() >= 2) {
            sim.window2 = w.text(1);
            sim.secondWindow = true;
        } else {
            sim.window2 = kWholeDay;
            sim.secondWindow = false;
        }

        readFreeMinutes(r, groupKey('H', n, s), g.freeMinutes[s - 1]);
    }
}

} // namespace

void writeOutgoingSection(IniFile& ini, const std::array<OutgoingRecord, 8>& outgoing)
{
    SectionWriter w(ini, kSection);
    for (int n = 1; n <= 8; ++n) {
        const OutgoingRecord& g = outgoing[n - 1];
        w.numbers(groupKey('G', n, 0), {g.switchingMode, g.lastSearchedSim});
        for (int s = 1; s <= 4; ++s)
            w.text(groupKey('G', n, s), simValue(g.sims[s - 1]));
        for (int s = 1; s <= 4; ++s) {
            const SimRecord& sim = g.sims[s - 1];
            // Writing window2 while it is off would make the next load switch it on.
            w.text(groupKey('G', n, s + 4), sim.secondWindow ? sim.window1 + ',' + sim.window2 : sim.window1);
        }
        for (int s = 1; s <= 4; ++s)
            w.text(groupKey('H', n, s), freeMinutesValue(g.freeMinutes[s - 1]));
        w.text(groupKey('G', n, 9), groupValue(g));
    }
}

void readOutgoingSection(const IniFile& ini, std::array<OutgoingRecord, 8>& outgoing)
{
    const SectionReader r(ini, kSection);
    for (int n = 1; n <= 8; ++n)
        readGroup(r, n, outgoing[n - 1]);
}

} // namespace rz
