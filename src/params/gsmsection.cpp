/*
 * Copies the GSM settings of a BasicRecord to and from one section, with related settings packed
 * as comma-separated fields under a register key. The fields carry no names, so a change of order
 * in the writer needs the same change in the reader. The reader assigns straight into the record,
 * so when a field fails, the values read before it stay changed.
 */
#include "params/paramsections.h"
#include "params/sectionio.h"

#include <algorithm>

namespace rz
{

namespace
{
const QByteArray kSection = "Gsm parametres";
}

void writeGsmSection(IniFile& ini, const BasicRecord& b)
{
    SectionWriter w(ini, kSection);
    w.numbers("G01", {b.ericssonTransmitVolume, b.ericssonReceiveVolume});
    // The leading 0 is a placeholder that keeps the volumes at positions 1 and 2, where the reader
    // takes them.
    w.numbers("G02", {0, b.siemensTransmitVolume, b.siemensReceiveVolume});
    w.numbers("G03", {b.motorolaHangupDelay, b.motorolaKeyDuration, b.motorolaDigitTimeout});
    w.numbers("G04", {b.wavecomEcho, b.wavecomTransmitVolume, b.wavecomReceiveVolume, b.wavecomBand});
    w.integer("G05", b.dtmfDelay);
    // The count bounds an iterator range, so it is clamped first: -1 writes no holidays, and a
    // count above the array size writes the whole array.
    const int used = std::clamp(b.holidayCount, 0, int(b.holidays.size()));
    w.list("G06", QList<QByteArray>(b.holidays.begin(), b.holidays.begin() + used));
    w.numbers("G08", {b.callDelay, b.minDigits, b.maxDigits, b.digitWait, b.ringTimeoutToGsm});
    w.numbers("G09", {b.gsmOptions, b.dialTone, b.ringToneGsm, b.disconnectToneToGsm});
    w.text("S85", b.noAnswerSmsText);
    // Network code 2 stands before code 1, and the reader takes them from positions 3 and 4 in
    // that order.
    w.numbers("G103",
              {0, b.sierraTransmitVolume, b.sierraReceiveVolume, b.sierraNetworkCode2, b.sierraNetworkCode1});
    w.numbers("I40",
              {b.toneFrequencies[0], b.toneFrequencies[1], b.toneFrequencies[2], b.toneFrequencies[3]});
    w.text("I41", b.toneSequence);
}

void readGsmSection(const IniFile& ini, BasicRecord& b)
{
    const SectionReader r(ini, kSection);

    const ValueFields g08 = r.fields("G08", "2,9,9,3,120");
    b.callDelay = g08.integer(0);
    b.minDigits = g08.integer(1);
    b.maxDigits = g08.integer(2);
    b.digitWait = g08.integer(3);
    // A G08 with four fields is accepted; the timeout then gets the same 120 as in the default
    // text.
    b.ringTimeoutToGsm = g08.has(4) ? g08.integer(4) : 120;

    const ValueFields g09 = r.fields("G09", "0,0,0,0");
    b.gsmOptions = g09.integer(0);
    b.dialTone = g09.integer(1);
    b.ringToneGsm = g09.integer(2);
    b.disconnectToneToGsm = g09.integer(3);

    // The first field of G02 and G103 must be there but is not used.
    const ValueFields g02 = r.fields("G02", "0,2,2");
    g02.text(0);
    b.siemensTransmitVolume = g02.integer(1);
    b.siemensReceiveVolume = g02.integer(2);

    const ValueFields g04 = r.fields("G04", "0,3,3");
    b.wavecomEcho = g04.integer(0);
    b.wavecomTransmitVolume = g04.integer(1);
    b.wavecomReceiveVolume = g04.integer(2);
    // The default text has three fields, so without a fourth one the band keeps the value the
    // record already had.
    if (g04.has(3))
        b.wavecomBand = g04.integer(3);

    const ValueFields g06 = r.fields("G06", "");
    // Entries beyond the array are dropped. Slots from this count upward keep their old text, so
    // holidayCount decides which ones are valid.
    const int stored = std::min(g06.count(), int(b.holidays.size()));
    for (int i = 0; i < stored; ++i)
        b.holidays[i] = g06.text(i);
    b.holidayCount = stored;

    b.noAnswerSmsText = r.value("S85", "");
    b.dtmfDelay = r.lenientInteger("G05", 1);

    const ValueFields g03 = r.fields("G03", "1,0,1");
    b.motorolaHangupDelay = g03.integer(0);
    b.motorolaKeyDuration = g03.integer(1);
    b.motorolaDigitTimeout = g03.integer(2);

    const ValueFields g01 = r.fields("G01", "2,2");
    b.ericssonTransmitVolume = g01.integer(0);
    b.ericssonReceiveVolume = g01.integer(1);

    const ValueFields g103 = r.fields("G103", "0,2,2,2,0");
    g103.text(0);
    b.sierraTransmitVolume = g103.integer(1);
    b.sierraReceiveVolume = g103.integer(2);
    b.sierraNetworkCode2 = g103.integer(3);
    b.sierraNetworkCode1 = g103.integer(4);

    const ValueFields i40 = r.fields("I40", "0,0,0,0");
    for (int i = 0; i < 4; ++i)
        b.toneFrequencies[i] = i40.integer(i);

    b.toneSequence = r.value("I41", "");
}

} // namespace rz
