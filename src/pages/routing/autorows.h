#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace rz
{

// One row of the autorouting table: the calling number (CLIP), the service
// letter (A dial, C callback, R reject, I ignore, T tone dial-in, D DISA),
// the number to dial (A only) and the limit cell (C; otherwise as read).
struct AutoRow {
    QByteArray clip;
    char letter = 'A';
    QByteArray number;
    QByteArray limit;
    // A gateway row with both a number and a limit: shown as the plain "Dial".
    bool listedDial = false;
    bool operator==(const AutoRow&) const = default;
};

// Registers the gateway holds (A00 to A95); the page takes as many.
constexpr int autoRows = 96;
// The longest CLIP and number the row dialog takes.
constexpr int autoClipLength = 47;
constexpr int autoNumberLength = 14;

// The label of a service letter's display text (851 to 856).
int autoTypeLabel(char letter);

// The rows of an "AT&A" listing, read by the columns of its header; empty
// optional when a header word is missing.
std::optional<QList<AutoRow>> parseAutoListing(const QByteArray& listing);

// The gateway value of a row: CLIP "," number; CLIP ",," limit; CLIP "," letter.
QByteArray autoRowValue(const AutoRow& row);
QByteArray autoRowCommand(int i, const AutoRow& row);

// The record's form: CLIP, number or letter (empty for callback), limit.
QByteArray autoRecordText(const AutoRow& row);
AutoRow autoRowOfRecord(const QByteArray& text);

// A value that would break the command or the record line.
bool autoRowFitsCommand(const AutoRow& row);

} // namespace rz
