#include "monitor/core/listingendmessages.h"

#include <array>

namespace rz
{

namespace
{

using namespace listinglabel;

constexpr ListingMessage kLoaded{loaded, false};
constexpr ListingMessage kFailed{failed, true};
constexpr ListingMessage kNotComplete{notComplete, true};
constexpr ListingMessage kBound{boundReached, true};
constexpr ListingMessage kTextLost{textLost, true};
constexpr ListingMessage kHungUp{hungUp, true};

// One row per end, one column per listing in the order of ListingKind: the
// LOG, the call data records, the statistics, the dynamic CLIP table.
struct EndRow {
    ListingEnd end;
    std::array<QList<ListingMessage>, 4> said;
};

const EndRow kRows[] = {
    {ListingEnd::Loaded, {{{kLoaded}, {kLoaded}, {kLoaded}, {}}}},
    {ListingEnd::Silent, {{{kFailed}, {kNotComplete}, {kNotComplete}, {kNotComplete}}}},
    // The statistics' download says its own failure, then the load's.
    {ListingEnd::WriteFailed, {{{kFailed}, {kFailed}, {kFailed, kNotComplete}, {kFailed}}}},
    {ListingEnd::Cancelled, {}},
    // Only the statistics had a link to ask for; no link, no words.
    {ListingEnd::NotConnected, {{{}, {}, {kNotComplete}, {}}}},
    {ListingEnd::Busy, {{{}, {}, {kNotComplete}, {}}}},
    {ListingEnd::ErrorAnswer, {{{kFailed}, {kNotComplete}, {kNotComplete}, {}}}},
    // The statistics report a bound as a block cut short.
    {ListingEnd::Incomplete, {{{kBound}, {kBound}, {kNotComplete}, {kBound}}}},
    {ListingEnd::TextLost, {{{kTextLost}, {kTextLost}, {kTextLost}, {kTextLost}}}},
    {ListingEnd::HungUp, {{{kHungUp}, {kHungUp}, {kHungUp}, {kHungUp}}}},
    {ListingEnd::Disconnected, {}},
};

} // namespace

QList<ListingMessage> listingEndMessages(ListingKind kind, ListingEnd end)
{
    for (const EndRow& row : kRows)
        if (row.end == end)
            return row.said[size_t(kind)];
    return {};
}

bool listingWhole(ListingEnd end)
{
    return end == ListingEnd::Loaded;
}

} // namespace rz
