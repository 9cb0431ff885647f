#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace rz
{

// The codes of the Basic GSM registers and what the page shows for them.

// Volume scales of the module makes: Siemens, Ericsson and Sierra have five
// marks, Wavecom seven. The gateway counts volume steps from the middle of
// the scale outwards, alternating up and down: code 0 is the middle mark, 1
// one step up, 2 one step down, 3 two steps up ...
enum class VolumeScale { FiveSteps, SevenSteps };

// The track position of a code; nothing for a code the scale does not have.
std::optional<int> volumePosition(int code, VolumeScale scale);
// The code of a track position (a position off the scale counts as its nearest end).
int volumeCode(int position, VolumeScale scale);

// The "Use networks" choice of the Sierra modules and the G103 items 3
// (network mode) and 4 (search priority) that stand for it.
struct SierraNetworks {
    int networkMode = 2;
    int searchOrder = 0;
};
constexpr int sierraChoices = 5;
SierraNetworks sierraNetworksOf(int item);
int sierraItemOf(int networkMode, int searchOrder);

// The disconnect tone to GSM: items 0..4 are the tones, item 5 "Disabled"
// is the gateway's 255.
constexpr int disconnectToneDisabledItem = 5;
constexpr int disconnectToneDisabledCode = 255;
int disconnectToneCode(int item);
// The item of a code: 0..4 themselves, 255 "Disabled", any other number the
// first item.
int disconnectToneItem(int code);

// The Wavecom band: 4 for the first item, 5 for the second.
int wavecomBandCode(int item);
// Nothing for a code that is neither 4 nor 5.
std::optional<int> wavecomBandItem(int code);

// The G09 option bits.
namespace gsmoption
{
constexpr int Scid = 1;
constexpr int SiemensTone = 2;
constexpr int DisableClip = 4;
constexpr int InitAfterCall = 16;
constexpr int SmsToModule = 32;
constexpr int TerminateByShup = 256;
} // namespace gsmoption

// A decimal number (an optional minus sign and digits, nothing else).
std::optional<int> decimalNumber(QByteArrayView text);
// Item `index` of a list as a decimal number; nothing when the list has no
// such item or the item is no number.
std::optional<int> decimalItem(const QList<QByteArray>& items, int index);

// Holidays. The gateway keeps each as four digits, month then day; the page
// shows day, dot, month.
constexpr int maxHolidays = 24;
constexpr int holidaysPerRegister = 12;
// "1224" as "24.12"; nothing for an item of three characters or fewer,
// which the list skips.
std::optional<QByteArray> holidayOfGatewayItem(const QByteArray& item);
// A holiday as the operator types it: day, dot, month, nothing but digits
// around the dot (a comma or a control character would break the file and
// the command values), with
// 1 <= day <= 31 and 1 <= month <= 12 (the day is not compared with the
// length of the month).
bool isHolidayText(QByteArrayView text);
// The value of G06 (first = 0) or G07 (first = 12): up to twelve holidays
// from `first` on, each as four digits, joined by ",".
QByteArray holidayRegisterValue(const QList<QByteArray>& holidays, int first);

// Tone detection: slot k is named by the letter R, S, T or U.
constexpr int toneSlots = 4;
constexpr int maxToneSequence = 15;
char toneSlotLetter(int slot);
// The slot of a letter; nothing for any other character.
std::optional<int> toneSlotOfLetter(char letter);

// The SMS text at no answer goes into "AT%S85=<text>\r\n", and a command
// line holds at most 127 characters.
constexpr int commandLineLimit = 127;
constexpr int maxSmsTextLength = commandLineLimit - 9;

} // namespace rz
