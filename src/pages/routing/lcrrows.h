#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace rz
{

// One row of the LCR table as the page shows it: network list (with its
// network ID after "/" for display), time window, groups, tarifs, limit.
struct LcrRow {
    QByteArray caption;
    QByteArray time;
    QByteArray groups;
    QByteArray tarifs;
    QByteArray limit;
    bool operator==(const LcrRow&) const = default;
};

// Rows of the table: the gateway's registers R00 to R63. Load, save and
// Add agree on it, so no row lives only in the page; a full table ends
// without an empty register.
constexpr int lcrGatewayRows = 64;

// The rows of an "AT&R" listing, read by the columns of its header; empty
// optional when a header word is missing (`limitMissing` tells which line).
struct LcrListing {
    std::optional<QList<LcrRow>> rows;
    bool limitMissing = false;
};
LcrListing parseLcrListing(const QByteArray& listing, const QList<QByteArray>& networkIds);

// The network list number of a caption: the part before its "/".
QByteArray lcrNetwork(const QByteArray& caption);
// The caption of network `net` with its ID when there is one.
QByteArray lcrCaption(const QByteArray& net, const QList<QByteArray>& networkIds);

// A caption on entering the page: one that begins with a network list
// number 1 to 8 takes that list's current network ID; others stay.
QByteArray lcrCaptionOnEntry(const QByteArray& caption, const QList<QByteArray>& networkIds);

// The setting command of row i.
QByteArray lcrRowCommand(int i, const LcrRow& row);

// The record's form: net, time, groups, limit, tarifs joined by ",".
QByteArray lcrRecordText(const LcrRow& row);
LcrRow lcrRowOfRecord(const QByteArray& text, const QList<QByteArray>& networkIds);

// A row value that would break the command or the record line.
bool lcrRowFitsCommand(const LcrRow& row);

} // namespace rz
