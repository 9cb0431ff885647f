/*
 * Translates an autorouting row between its three forms: a line of the gateway's listing, the
 * value in a gateway command, and the comma-joined record text. The service letter is written out
 * only for R, I, T and D; dialling and callback are told apart by which of number and limit is
 * filled. Reading and writing must therefore keep to the same rules.
 */
#include "pages/routing/autorows.h"

#include "link/commandtext.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/tablelisting.h"

namespace rz
{

namespace
{

bool isServiceLetter(const QByteArray& field)
{
    // 'A' and 'C' are left out because they never stand in the number's place as letters.
    return field == "R" || field == "I" || field == "T" || field == "D";
}

} // namespace

int autoTypeLabel(char letter)
{
    switch (letter) {
    case 'C':
        return routinglabel::AutoCallback;
    case 'R':
        return routinglabel::AutoReject;
    case 'I':
        return routinglabel::AutoIgnore;
    case 'T':
        return routinglabel::AutoTone;
    case 'D':
        return routinglabel::AutoDisa;
    default:
        return routinglabel::AutoDial;
    }
}

std::optional<QList<AutoRow>> parseAutoListing(const QByteArray& listing)
{
    const qsizetype idx = listing.indexOf("idx");
    const qsizetype clip = listing.indexOf("gsm.dial");
    const qsizetype dial = listing.indexOf("isdn/voip");
    const qsizetype limit = listing.indexOf("limit");
    if (idx < 0 || clip < 0 || dial < 0 || limit < 0)
        return std::nullopt;
    QList<AutoRow> rows;
    for (int i = 0; i < autoRows; ++i) {
        const qsizetype r = listing.indexOf(rowRegister('A', i));
        if (r < 0)
            break;
        AutoRow row;
        // Columns are found by their distance from "idx" in the header: with "idx" at 10 and
        // "gsm.dial" at 16, a register found at 100 has its CLIP at 106.
        row.clip = fieldAt(listing, r + clip - idx);
        // An empty CLIP ends the table.
        if (row.clip.isEmpty())
            break;
        row.number = fieldAt(listing, r + dial - idx);
        row.limit = fieldAt(listing, r + limit - idx);
        row.letter = 'A';
        row.listedDial = true;
        // The order of these tests matters, as later ones override earlier ones. Number 55 with
        // limit 3 stays 'A' with listedDial set; no number with limit 5 gives 'C'; number 55
        // without a limit gives a normal 'A'. "R" without a limit is first taken as 'A', then the
        // last test makes it 'R' and clears the number.
        if (row.number.isEmpty()) {
            row.letter = 'C';
            row.listedDial = false;
        }
        if (row.limit.isEmpty()) {
            row.letter = 'A';
            row.listedDial = false;
        }
        if (isServiceLetter(row.number)) {
            row.letter = row.number[0];
            row.number.clear();
            row.listedDial = false;
        }
        rows.append(row);
    }
    return rows;
}

QByteArray autoRowValue(const AutoRow& row)
{
    switch (row.letter) {
    case 'A':
        return row.clip + "," + row.number;
    case 'C':
        return row.clip + ",," + row.limit;
    default:
        return row.clip + "," + QByteArray(1, row.letter);
    }
}

QByteArray autoRowCommand(int i, const AutoRow& row)
{
    return "AT%" + rowRegister('A', i) + "=" + autoRowValue(row) + "\r\n";
}

QByteArray autoRecordText(const AutoRow& row)
{
    const QByteArray second = row.letter == 'A'   ? row.number
                              : row.letter == 'C' ? QByteArray()
                                                  : QByteArray(1, row.letter);
    return row.clip + "," + second + "," + row.limit;
}

AutoRow autoRowOfRecord(const QByteArray& text)
{
    // value() gives an empty text past the end of the list, so a short record reads as one with
    // empty fields.
    const QList<QByteArray> f = text.isEmpty() ? QList<QByteArray>{} : text.split(',');
    AutoRow row;
    row.clip = f.value(0);
    const QByteArray second = f.value(1);
    if (isServiceLetter(second))
        row.letter = second[0];
    else {
        row.letter = second.isEmpty() ? 'C' : 'A';
        row.number = second;
    }
    row.limit = f.value(2);
    return row;
}

bool autoRowFitsCommand(const AutoRow& row)
{
    // A CLIP of "12,3" with number 55 would make the record "12,3,55,", which reads back as CLIP
    // 12, number 3 and limit 55.
    for (const QByteArray& value : {row.clip, row.number, row.limit})
        if (!fitsCommand(value, ","))
            return false;
    return true;
}

} // namespace rz
