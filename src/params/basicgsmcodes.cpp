/*
 * Translates between the codes in the gateway's registers and what a page shows for them, largely
 * in pairs of opposite functions. Small constant tables hold the volume, network and tone slot
 * mappings, searched backwards where the other direction is needed. No state changes between
 * calls, so they may come in any order.
 */
#include "params/basicgsmcodes.h"

#include "link/parsers.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <span>

namespace rz
{

namespace
{

// Track position by code.
constexpr std::array<int, 5> kFiveStepPositions = {2, 3, 1, 4, 0};
// Each position stands in its table exactly once, so volumeCode can search backwards and find a
// single code. Here code 3 is position 5 and code 6 is position 0.
constexpr std::array<int, 7> kSevenStepPositions = {3, 4, 2, 5, 1, 6, 0};

std::span<const int> positionsOf(VolumeScale scale)
{
    if (scale == VolumeScale::FiveSteps)
        return kFiveStepPositions;
    return kSevenStepPositions;
}

// By item: 0 "Automatically", 1 "only 3G", 2 "only GSM", 3 "3G, then GSM", 4 "GSM, then 3G".
constexpr std::array<SierraNetworks, sierraChoices> kSierra = {{{2, 0}, {14, 2}, {13, 2}, {2, 2}, {2, 1}}};

constexpr int kOnly3gMode = 14;
constexpr int kOnlyGsmMode = 13;

constexpr char kSlotLetters[toneSlots] = {'R', 'S', 'T', 'U'};

} // namespace

std::optional<int> volumePosition(int code, VolumeScale scale)
{
    const auto positions = positionsOf(scale);
    if (code < 0 || code >= int(positions.size()))
        return std::nullopt;
    return positions[code];
}

int volumeCode(int position, VolumeScale scale)
{
    const auto positions = positionsOf(scale);
    // Clamping first guarantees that the search hits: on seven steps position 9 becomes 6, which
    // stands at code 5.
    position = std::clamp(position, 0, int(positions.size()) - 1);
    return int(std::find(positions.begin(), positions.end(), position) - positions.begin());
}

SierraNetworks sierraNetworksOf(int item)
{
    if (item < 0 || item >= sierraChoices)
        return kSierra[0];
    return kSierra[item];
}

int sierraItemOf(int networkMode, int searchOrder)
{
    // The mode is tested before the search order because both "only" choices carry order 2 as
    // well: {14, 2} would otherwise come out as item 3.
    if (networkMode == kOnly3gMode)
        return 1;
    if (networkMode == kOnlyGsmMode)
        return 2;
    if (searchOrder == 2)
        return 3;
    if (searchOrder == 1)
        return 4;
    return 0;
}

int disconnectToneCode(int item)
{
    return item == disconnectToneDisabledItem ? disconnectToneDisabledCode : item;
}

int disconnectToneItem(int code)
{
    if (code == disconnectToneDisabledCode)
        return disconnectToneDisabledItem;
    if (code >= 0 && code < disconnectToneDisabledItem)
        return code;
    // Code 5 lands here too: 5 is the item for 255, not a tone.
    return 0;
}

int wavecomBandCode(int item)
{
    return item == 1 ? 5 : 4;
}

std::optional<int> wavecomBandItem(int code)
{
    if (code == 4)
        return 0;
    if (code == 5)
        return 1;
    return std::nullopt;
}

std::optional<int> decimalNumber(QByteArrayView text)
{
    const QByteArrayView digits = text.startsWith('-') ? text.sliced(1) : text;
    // Nine digits fit an int, so a longer run is refused before the conversion; a lone "-" leaves
    // no digits and is refused too.
    if (digits.isEmpty() || digits.size() > 9 || !isAllDigits(digits))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<int> decimalItem(const QList<QByteArray>& items, int index)
{
    if (index < 0 || index >= items.size())
        return std::nullopt;
    return decimalNumber(items.at(index));
}

std::optional<QByteArray> holidayOfGatewayItem(const QByteArray& item)
{
    if (item.size() <= 3)
        return std::nullopt;
    return item.mid(2, 2) + '.' + item.left(2);
}

bool isHolidayText(QByteArrayView text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(text));
    if (!m.hasMatch())
        return false;
    // toInt gives 0 for a number too large for int, and the lower bounds below then reject it.
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

QByteArray holidayRegisterValue(const QList<QByteArray>& holidays, int first)
{
    QList<QByteArray> parts;
    // With 15 holidays, first = 12 yields entries 12 to 14; with 12 or fewer it yields an empty
    // value.
    for (int i = first; i < holidays.size() && i < first + holidaysPerRegister; ++i)
        parts.append(dottedToMmdd(holidays.at(i)));
    return parts.join(',');
}

char toneSlotLetter(int slot)
{
    return slot >= 0 && slot < toneSlots ? kSlotLetters[slot] : '\0';
}

std::optional<int> toneSlotOfLetter(char letter)
{
    for (int slot = 0; slot < toneSlots; ++slot) {
        if (kSlotLetters[slot] == letter)
            return slot;
    }
    return std::nullopt;
}

} // namespace rz
