#pragma once

#include "params/groupdigits.h"
#include "params/incomingrecord.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <functional>

namespace rz
{

// Lines of the Incoming groups page in sectionErrors.
namespace incomingline
{
inline const QByteArray all = "Incoming groups - All parametres\n";
inline const QByteArray mode = "Incoming groups - Mode incoming calls\n";
inline const QByteArray minDigits = "Incoming groups - Min numbers in DTMF\n";
inline const QByteArray maxDigits = "Incoming groups - Max numbers in DTMF\n";
inline const QByteArray tour = "Incoming groups - Tour for entering\n";
inline const QByteArray day = "Incoming groups - Day of deleting\n";
inline const QByteArray prefix = "Incoming groups - Prefix before DISA";
inline const QByteArray clip = "Incoming groups - Clip";
inline const QByteArray keepClip = "Incoming groups - Time to keep clip\n";
inline const QByteArray looping = "Incoming groups - Looping of voice mess, CDN recognition in clip\n";
inline const QByteArray direct = "Incoming groups - Direct routing\n";
inline const QByteArray settings =
    "Incoming groups - Mode, min digits in DTMF, max digits in DTMF, tour for entering DTMF digits, day of "
    "deleting incoming stats, clip, prefix before DISA\n";
inline const QByteArray loopingShort = "Incoming groups - Looping of voice mess., CDN recognition in clipr\n";
inline const QByteArray loopingNoOk = "Incoming groups - Looping of voice mess., CDN recognition in clip\n";
inline const QByteArray loopingSeen = "Incoming groups - Looping of voice mess., CDN recognition in clip";
inline const QByteArray calledNumbers = "Incoming groups - List of called numbers\n";
inline const QByteArray common =
    "Incoming groups - Add record only for unconnected call, delete record for connected answer\n";
} // namespace incomingline

constexpr int directModules = 32;
constexpr int addUnconnectedBit = 1;
constexpr int deleteConnectedBit = 2;

// Reads incoming group n (1..4) from the answer of "AT&V9". `errors` is
// sectionErrors: most lines are added once, the two text lines once per
// group that lacks them.
void readIncomingGroup(const QByteArray& answer, int n, IncomingRecord& group, QByteArray& errors);

// The direct-routing numbers of an "AT&VD" answer ("00=371 01= 02=60 ...").
// A module whose key is missing, or whose number is not closed by a blank,
// keeps its number.
void readDirectRouting(const QByteArray& answer, std::array<QByteArray, directModules>& numbers);

// The setting commands of group n (1..4) and the common settings.
QByteArray groupSettingCommand(int n, const IncomingRecord& group);
QByteArray loopingCommand(int n, const IncomingRecord& group);
QByteArray calledNumbersCommand(int n, const IncomingRecord& group);
QByteArray commonCommand(const IncomingRecord& group);
QByteArray directRoutingCommand(int module, const QByteArray& number);

// Whether the texts that go into a group's commands can be sent without
// breaking the command or shifting its values.
bool groupTextsFit(const IncomingRecord& group);
bool loopingFits(const IncomingRecord& group);
bool calledNumbersFit(const IncomingRecord& group);
bool directNumberFits(const QByteArray& number);

} // namespace rz
