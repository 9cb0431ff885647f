#pragma once

#include "monitor/core/downloadhooks.h"

#include <QList>

namespace rz
{

// The labels of the listing pages' buttons and messages, and the kind of
// their busy box.
namespace listinglabel
{
constexpr int captionError = 47;
constexpr int captionInformation = 54;
constexpr int failed = 56;
constexpr int notSaved = 60;
constexpr int loaded = 61;
constexpr int notComplete = 62;
// The load reached a bound of its own, not a fault of the gateway.
constexpr int boundReached = 1140;
// The gateway sent faster than the program read, and text was dropped.
constexpr int textLost = 1141;
// The gateway or the network ended the connection during the load.
constexpr int hungUp = 1171;
// The export's last line for a listing that did not load whole.
constexpr int exportNotWhole = 1172;
constexpr int saved = 75;
constexpr int loadFromGate = 128;
constexpr int saveToFile = 156;
constexpr int loadAndDelete = 162;
constexpr int busyLoading = 3;
} // namespace listinglabel

// The four listings, each with its own words for how a load ended.
enum class ListingKind { Log, CallRecords, Statistics, DynamicClip };

// One message box of a load's end.
struct ListingMessage {
    int text;
    bool error; // the error caption and icon, else the information ones
    bool operator==(const ListingMessage&) const = default;
};

// What the operator is told, in order, when a load of `kind` ends with
// `end`. Nothing for a Cancel or the operator's own Disconnect, nor for the
// ends that say nothing on a page; a gateway that hung up is said on every
// page. The statistics' "loaded" is the download having run to its end:
// whether every block came whole is the page's to judge.
QList<ListingMessage> listingEndMessages(ListingKind kind, ListingEnd end);

// The listing shown is the whole one: only a load that ran to its end.
bool listingWhole(ListingEnd end);

} // namespace rz
