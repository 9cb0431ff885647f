/*
 * Stores the four incoming groups and the 32 direct routing entries in one section and reads them
 * back. Each group is spread over three keys of its own, while the CLIP keep time and the two
 * record flags share the single key G99. Reading copies G99 into every group before the groups'
 * own keys are handled, which keeps the shared setting equal in all four.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

namespace rz
{

namespace
{

const QByteArray kSection = "Incoming groups";
constexpr int kAddOnlyUnconnected = 1;
constexpr int kDeleteConnected = 2;

} // namespace

void writeIncomingSection(IniFile& ini, const Parametres& p)
{
    SectionWriter w(ini, kSection);
    // G99 is one gateway-wide setting held in every group; group 1's copy is
    // the one stored.
    const IncomingRecord& first = p.incoming[0];
    // The two flags are packed as bits, so both set gives 1 + 2 = 3.
    const qint32 flags =
        (first.addOnlyUnconnected ? kAddOnlyUnconnected : 0) + (first.deleteConnected ? kDeleteConnected : 0);
    for (int i = 1; i <= 4; ++i) {
        const IncomingRecord& g = p.incoming[i - 1];
        w.list(keyOf("G9", i), {QByteArray::number(g.mode), QByteArray::number(g.minDtmfDigits),
                                QByteArray::number(g.maxDtmfDigits), QByteArray::number(g.dtmfTimeout),
                                QByteArray::number(g.statisticsDay), g.disaPrefix, g.clip});
        // Called numbers use the key number i + 4, behind the four settings keys: group 2 has its
        // settings under 2 and its numbers under 6.
        w.list(keyOf("G9", i + 4), g.calledNumbers);
        w.list(keyOf("G19", i), {QByteArray::number(g.messageLooping), characterField(g.cdnSeparator)});
        w.numbers("G99", {first.clipKeepTime, flags});
    }
    for (int k = 0; k < 32; ++k)
        w.text(keyOf("D", k), p.directRouting[k]);
}

void readIncomingSection(const IniFile& ini, Parametres& p)
{
    const SectionReader r(ini, kSection);

    const ValueFields g99 = r.fields("G99", "0,0");
    const qint32 keepTime = g99.integer(0);
    for (IncomingRecord& g : p.incoming)
        g.clipKeepTime = keepTime;
    // Just the two known bits are taken over; others in the stored number are ignored and so are
    // lost at the next write.
    const qint32 flags = g99.integer(1);
    for (IncomingRecord& g : p.incoming) {
        g.addOnlyUnconnected = (flags & kAddOnlyUnconnected) != 0;
        g.deleteConnected = (flags & kDeleteConnected) != 0;
    }

    for (int i = 1; i <= 4; ++i) {
        IncomingRecord& g = p.incoming[i - 1];
        // The default ends in two empty fields so that positions 5 and 6 exist for the prefix and
        // the CLIP.
        const ValueFields v = r.fields(keyOf("G9", i), "0,3,3,10,1,,");
        g.mode = v.integer(0);
        g.minDtmfDigits = v.integer(1);
        g.maxDtmfDigits = v.integer(2);
        g.dtmfTimeout = v.integer(3);
        g.statisticsDay = v.integer(4);
        g.disaPrefix = v.text(5);
        g.clip = v.text(6);

        g.calledNumbers = r.fields(keyOf("G9", i + 4), "").pieces();

        const ValueFields loop = r.fields(keyOf("G19", i), "0,");
        g.messageLooping = loop.integer(0);
        g.cdnSeparator = loop.characterOrNone(1);
    }

    for (int k = 0; k < 32; ++k)
        p.directRouting[k] = r.value(keyOf("D", k), "");
}

} // namespace rz
