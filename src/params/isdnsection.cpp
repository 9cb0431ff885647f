/*
 * Copies the ISDN PRI settings between an IsdnRecord and its section, several numbers to a key.
 * Position alone tells the fields of a key apart, so the lists in the writer and the indexes in
 * the reader must change together. Keys missing from the file take the default text given at each
 * read, which is not always zero, as the cause codes show. Values go into the record as they are
 * read, so a failure part way leaves a mix of new and old settings.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

#include <algorithm>

namespace rz
{

namespace
{

const QByteArray kSection = "ISDN parametres";

} // namespace

void writeIsdnSection(IniFile& ini, const IsdnRecord& d)
{
    SectionWriter w(ini, kSection);
    w.numbers("I00", {d.pri1Type, d.pri1Sync});
    w.numbers("I01", {d.tei, d.crc});
    w.numbers("I03", {d.cdnValue, d.cgnValue});
    w.numbers("I04", {d.pri1Channel, d.pri2Channel});
    w.numbers("I05",
              {d.causeLackOfDigits, d.causeRestrictedPrefix, d.causeSelectedNotReady, d.causeNoneReady});
    w.numbers("I06", {d.setupAckProgress, d.callProceedingProgress, d.progressProgress, d.alertingProgress});
    w.numbers("I08", {d.dialToneOnEmptySetup, d.ringTone, d.disconnectTonePri1, d.disconnectTonePri2,
                      d.ringToneToPri2});
    // The options stand before the setup digits here, unlike in the record; the reader's positions
    // 1 and 2 follow this order.
    w.numbers("I09", {d.statisticsDeleteDayPri, d.priOptions, d.setupDigits});
    w.integer("S90", d.gsmChannelAssignment);
    // Clamping keeps the range inside the array: a negative count writes an empty list, and a
    // count of 12 writes the 9 entries there are.
    const int used = std::clamp(d.causeCount, 0, int(d.causes.size()));
    w.list("G101", QList<QByteArray>(d.causes.begin(), d.causes.begin() + used));
}

void readIsdnSection(const IniFile& ini, IsdnRecord& d)
{
    const SectionReader r(ini, kSection);

    const ValueFields i00 = r.fields("I00", "0,0");
    d.pri1Type = i00.integer(0);
    d.pri1Sync = i00.integer(1);

    // The writer keeps TEI and CRC; reading them back lets them survive a
    // round trip through the file.
    const ValueFields i01 = r.fields("I01", "0,0");
    d.tei = i01.integer(0);
    d.crc = i01.integer(1);

    const ValueFields i03 = r.fields("I03", "0,0");
    d.cdnValue = i03.integer(0);
    d.cgnValue = i03.integer(1);

    const ValueFields i04 = r.fields("I04", "0,0");
    d.pri1Channel = i04.integer(0);
    d.pri2Channel = i04.integer(1);

    const ValueFields i05 = r.fields("I05", "102,21,41,42");
    d.causeLackOfDigits = i05.integer(0);
    d.causeRestrictedPrefix = i05.integer(1);
    d.causeSelectedNotReady = i05.integer(2);
    d.causeNoneReady = i05.integer(3);

    const ValueFields i06 = r.fields("I06", "8,8,0,8");
    d.setupAckProgress = i06.integer(0);
    d.callProceedingProgress = i06.integer(1);
    d.progressProgress = i06.integer(2);
    d.alertingProgress = i06.integer(3);

    const ValueFields i08 = r.fields("I08", "0,0,0,0,0");
    d.dialToneOnEmptySetup = i08.integer(0);
    d.ringTone = i08.integer(1);
    d.disconnectTonePri1 = i08.integer(2);
    d.disconnectTonePri2 = i08.integer(3);
    // This field may be missing or hold no number. Both cases give 0 instead of failing the
    // section, as a bad value in the fields before it would.
    d.ringToneToPri2 = i08.has(4) ? parseInteger(i08.text(4)).value_or(0) : 0;

    const ValueFields i09 = r.fields("I09", "1,0,20");
    d.statisticsDeleteDayPri = i09.integer(0);
    d.priOptions = i09.integer(1);
    d.setupDigits = i09.integer(2);

    const ValueFields g101 = r.fields("G101", "");
    // Surplus entries are dropped, which keeps causeCount within 0..maxCauses. Slots above the
    // count are not cleared.
    const int stored = std::min(g101.count(), int(d.causes.size()));
    for (int i = 0; i < stored; ++i)
        d.causes[i] = g101.text(i);
    d.causeCount = stored;

    d.gsmChannelAssignment = r.integer("S90", "0");
}

} // namespace rz
