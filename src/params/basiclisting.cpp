/*
 * Turns the gateway's listing answers into the values the Basic GSM page shows. Each register is
 * cut at its commas once, and small helpers then read the items, differing in what a bad one
 * leaves behind: a default or an empty optional, with or without an error line. Error lines pile
 * up in the caller's byte array in reading order, and a bad item does not stop the later ones from
 * being read. Tone detection is stricter: one bad frequency discards the whole result.
 */
#include "params/basiclisting.h"

#include "link/parsers.h"
#include "params/basicgsmcodes.h"
#include "params/replyitems.h"

#include <climits>

namespace rz
{

namespace
{

QList<QByteArray> listOf(const char* key, const QByteArray& answer)
{
    return listAfterKey(key, answer, ',');
}

// A number that must lie within [low, high] to be shown; nothing otherwise.
std::optional<int> itemInRange(const QList<QByteArray>& items, int index, int low, int high)
{
    // Both bounds are inclusive. A number outside them looks the same to the caller as an
    // unreadable one, so the two are reported alike.
    const std::optional<int> value = decimalItem(items, index);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// The number, or the default and the line.
int itemOr(const std::optional<int>& value, int fallback, const char* line, QByteArray& errors)
{
    if (value)
        return *value;
    // The line is appended as it stands, so the caller's text must bring its own newline.
    errors += line;
    return fallback;
}

// A track position from a volume code. An unreadable item appends its line;
// a code off the scale leaves the track as it is without one.
std::optional<int> trackOf(const QList<QByteArray>& items, int index, VolumeScale scale, const char* line,
                           QByteArray& errors)
{
    const std::optional<int> code = decimalItem(items, index);
    if (!code) {
        errors += line;
        return std::nullopt;
    }
    // Code 7 on five steps therefore gives an empty result and no error, while "x" gives an empty
    // result and the line.
    return volumePosition(*code, scale);
}

constexpr int kToneItems = 5;
constexpr int kEchoItems = 3;

} // namespace

BasicListing readBasicListing(const QByteArray& answer, QByteArray& errors)
{
    BasicListing l;

    const QList<QByteArray> g08 = listOf("G08=", answer);
    l.callDelay = itemOrDefault(g08, 0, "Basic settings - Call delay", errors, "2");
    l.minDigits = itemOrDefault(g08, 1, "Basic settings - Min numbers from voip", errors, "9");
    l.maxDigits = itemOrDefault(g08, 2, "Basic settings - Max numbers from voip", errors, "9");
    l.digitWait = itemOrDefault(g08, 3, "Basic settings - Wait for next digit", errors, "3");
    l.ringTimeoutToGsm =
        itemOr(decimalItem(g08, 4), 120, "Basic settings - Timeout for ringing to GSM\n", errors);

    const QList<QByteArray> g09 = listOf("G09=", answer);
    l.gsmOptions = decimalItem(g09, 0);
    if (!l.gsmOptions)
        errors += "Basic settings - SIM card number, Disable CLIP from GSM to ISDN, Init module after call, "
                  "Siemens tone\n";
    // A tone number the lists do not have would leave them without a choice.
    l.dialTone = itemOr(itemInRange(g09, 1, 0, kToneItems - 1), 0, "Basic settings - Dial tone\n", errors);
    l.ringTone = itemOr(itemInRange(g09, 2, 0, kToneItems - 1), 0, "Basic settings - Ring tone\n", errors);
    // Just a negative or unreadable code is an error here: 255 becomes the "Disabled" item 5, and
    // an unlisted code such as 7 becomes item 0 without a line.
    const std::optional<int> disconnect = itemInRange(g09, 3, 0, INT_MAX);
    l.disconnectToneItem = disconnect ? disconnectToneItem(*disconnect) : 0;
    if (!disconnect)
        errors += "Basic settings - Generate disconnect tone to GSM\n";

    const QList<QByteArray> g02 = listOf("G02=", answer);
    l.siemensTx =
        trackOf(g02, 1, VolumeScale::FiveSteps, "Basic settings - Siemens transmission volume\n", errors);
    l.siemensRx =
        trackOf(g02, 2, VolumeScale::FiveSteps, "Basic settings - Siemens reception volume\n", errors);

    const QList<QByteArray> g04 = listOf("G04=", answer);
    // Unlike the tones, an echo value outside 0..2 stays empty instead of falling back to 0, so
    // the line is added separately.
    l.wavecomEcho = itemInRange(g04, 0, 0, kEchoItems - 1);
    if (!l.wavecomEcho)
        errors += "Basic settings - Wavecom echo cancelling\n";
    l.wavecomTx =
        trackOf(g04, 1, VolumeScale::SevenSteps, "Basic settings - Wavecom transmission volume\n", errors);
    l.wavecomRx =
        trackOf(g04, 2, VolumeScale::SevenSteps, "Basic settings - Wavecom reception volume\n", errors);
    // A readable number other than 4 or 5 leaves the item empty without a line; an unreadable one
    // is reported.
    const std::optional<int> band = decimalItem(g04, 3);
    if (band)
        l.wavecomBandItem = wavecomBandItem(*band);
    else
        errors += "Basic settings - Wavecom frequency bandwidths\n";

    const QList<QByteArray> g01 = listOf("G01=", answer);
    l.ericssonTx =
        trackOf(g01, 1, VolumeScale::FiveSteps, "Basic settings - Ericsson transmission volume\n", errors);
    l.ericssonRx =
        trackOf(g01, 2, VolumeScale::FiveSteps, "Basic settings - Ericsson reception volume\n", errors);

    const QList<QByteArray> g103 = listOf("G103=", answer);
    l.sierraTx =
        trackOf(g103, 1, VolumeScale::FiveSteps, "Basic settings - Sierra transmission volume\n", errors);
    l.sierraRx =
        trackOf(g103, 2, VolumeScale::FiveSteps, "Basic settings - Sierra reception volume\n", errors);
    // Items 3 and 4 choose together: when either cannot be read, "Automatically".
    const std::optional<int> networkMode = decimalItem(g103, 3);
    // Mode 2 with order 1 gives item 4. A missing number here adds no error line.
    const std::optional<int> searchOrder = decimalItem(g103, 4);
    l.sierraItem = networkMode && searchOrder ? sierraItemOf(*networkMode, *searchOrder) : 0;

    const QList<QByteArray> g03 = listOf("G03=", answer);
    l.motorolaDelay =
        itemOr(decimalItem(g03, 0), 1, "Basic settings - Delay between hang up and dial\n", errors);
    l.motorolaDuration = itemOr(decimalItem(g03, 1), 0, "Basic settings - Duration of keystroke\n", errors);
    l.motorolaTimeout =
        itemOr(decimalItem(g03, 2), 1, "Basic settings - Timeout between two dialed digits\n", errors);

    // The key order sets the order of the list: the days of G06 come first, so when the two
    // registers hold more than 24 together, the later ones are dropped.
    for (const char* key : {"G06=", "G07="}) {
        for (const QByteArray& item : listOf(key, answer)) {
            const std::optional<QByteArray> holiday = holidayOfGatewayItem(item);
            // The list holds 24 days; a gateway that lists more keeps the rest.
            if (holiday && l.holidays.size() < maxHolidays)
                l.holidays.append(*holiday);
        }
    }

    // An unreadable delay becomes 1 without an error line, unlike the G03 delay above.
    l.dtmfDelay = decimalNumber(valueAfterKey("G05=", answer)).value_or(1);
    return l;
}

ToneDetection readToneDetection(const QByteArray& answer)
{
    ToneDetection t;
    const QList<QByteArray> i40 = listOf("I40=", answer);
    for (int slot = 0; slot < toneSlots; ++slot) {
        const std::optional<int> frequency = decimalItem(i40, slot);
        // Returning a fresh value drops the frequencies already stored: "400,450,x,0" gives four
        // zeros and an empty sequence, not a half-read set.
        if (!frequency)
            return {};
        t.frequencies[slot] = *frequency;
    }
    t.sequence = valueAfterKey("I41=", answer);
    return t;
}

} // namespace rz
