#pragma once

#include "params/groupdigits.h"
#include "params/outgoingrecords.h"

#include <QByteArray>

namespace rz
{

// Lines of the Outgoing groups page in sectionErrors.
namespace outgoingline
{
inline const QByteArray switching = "Outgoing groups - mode of switching SIM card\n";
inline const QByteArray lastSearched = "Outgoing groups - last searched SIM\n";
inline const QByteArray delayAlerting = "Outgoing groups - Delay alerting\n";
inline const QByteArray delayConnect = "Outgoing groups - Delay connect\n";
inline const QByteArray disconnect = "Outgoing groups - Disconnect call\n";
inline const QByteArray dayStats = "Outgoing groups - Day stats\n";
inline const QByteArray simSettings = "Outgoing groups - SIM settings\n";
inline const QByteArray smsTimeout = "Outgoing groups - Timeout for SMS at no answer\n";
inline const QByteArray tarifBlocking = "Outgoing groups - SIM tariff blocking\n";
inline const QByteArray roaming = "Outgoing groups - Roaming enabled for network\n";
inline const QByteArray clir = "Outgoing groups - CLIR\n";
inline const QByteArray maxCalls = "Outgoing groups - Max. of calls\n";
inline const QByteArray smsCount = "Outgoing groups - Number of SMS messages\n";
inline const QByteArray restoreDay = "Outgoing groups - Day of restore call limit\n";
inline const QByteArray firstCount = "Outgoing groups - First count\n";
inline const QByteArray nextCount = "Outgoing groups - Next count\n";
inline const QByteArray freeMinutes = "Outgoing groups - Free minutes\n";
inline const QByteArray all = "Outgoing groups - All parametres\n";
// Lines of the save.
inline const QByteArray saveSwitching = "Outgoing groups - Mode of switching SIM card, last searched SIM\n";
inline const QByteArray saveGroup = "Outgoing groups - Delay for send CONNECT, timeout for send ALERTING, "
                                    "timeout for SMS at no answer, day of "
                                    "delete statistics in group, SIM settings, disconnect call\n";
inline const QByteArray saveSim =
    "Outgoing groups - Roaming enabled for network, clir, max. of calls, number of SMS messages, day of "
    "restore call limit, first count, next count \n";
inline const QByteArray saveFreeMinutes = "Outgoing groups - Free minutes settings \n";
inline const QByteArray windows = "Outgoing groups - Time to switch to another SIM\n";
} // namespace outgoingline

constexpr int simTabs = 4;

// simSettings bits.
namespace simbit
{
constexpr qint32 fiveToEightAreOneToFour = 1;
constexpr qint32 countCalls = 2;
constexpr qint32 toneDetectorOff = 4;
constexpr qint32 simFiveToEight = 8;
constexpr qint32 callLengthMinutes = 16;
constexpr qint32 virtualRingTone = 32;
} // namespace simbit

// The listing command of group n (1..8) and the line of its failure.
QByteArray outgoingListingCommand(int n);
QByteArray outgoingGroupLine(int n);

// Reads group n from the answer of its listing into `group`. A value that is
// missing or unreadable gets its fallback and its line in `errors` (each
// line once); a missing time-window register gives the whole day and a
// tariff-blocking value that is no number gives 0, each with its line.
void readOutgoingGroup(const QByteArray& answer, int n, OutgoingRecord& group, QByteArray& errors);

// The setting commands of group n, SIM tab k (1..4).
QByteArray switchingCommand(int n, const OutgoingRecord& group);
QByteArray groupOptionsCommand(int n, const OutgoingRecord& group);
QByteArray simCommand(int n, int k, const SimRecord& sim);
QByteArray freeMinutesCommand(int n, int k, const FreeMinutesRecord& minutes);
// The older form without the AoC intervals.
QByteArray olderFreeMinutesCommand(int n, int k, const FreeMinutesRecord& minutes);
QByteArray windowsCommand(int n, int k, const SimRecord& sim);

// A time window as its controls show it: from, to, whether the SIM is used
// at the weekend and, if so, for the whole weekend.
struct WindowControls {
    QByteArray from;
    QByteArray to;
    bool weekend = true;
    bool wholeWeekend = false;

    bool operator==(const WindowControls&) const = default;
};
// "8:00/16:30/w+" shows 08:00, 16:30, weekend, whole weekend; a time of
// four characters gets its leading "0".
WindowControls parseWindow(const QByteArray& window);
// from "/" to, then "/w-" without the weekend, "/w+" with the whole weekend.
QByteArray buildWindow(const WindowControls& controls);

// Whether the texts of a command can be sent without breaking the command
// or shifting its values.
bool groupOptionsFit(const OutgoingRecord& group);
bool simFits(const SimRecord& sim);
bool windowsFit(const SimRecord& sim);

} // namespace rz
