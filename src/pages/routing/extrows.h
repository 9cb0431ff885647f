#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace rz
{

// One row of the mobility extension table.
struct ExtRow {
    QByteArray name;
    QByteArray user;
    QByteArray password;
    QByteArray clip;
    bool follow = false;
    bool sms = false;
    bool registered = false;
    bool operator==(const ExtRow&) const = default;
};

constexpr int extRows = 32;

// The rows of an "AT&M" listing, read by the columns of its header; empty
// optional when a header word is missing.
std::optional<QList<ExtRow>> parseExtListing(const QByteArray& listing);

// The setting command of row r, and the one that empties it.
QByteArray extRowCommand(int r, const ExtRow& row);
QByteArray extClearCommand(int r);

// The record's form: the seven fields joined by ",", the flags as "1"/"0".
QByteArray extRecordText(const ExtRow& row);
ExtRow extRowOfRecord(const QByteArray& text);

// A field that would break the command or the record line.
bool extRowFitsCommand(const ExtRow& row);

} // namespace rz
