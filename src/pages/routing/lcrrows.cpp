/*
 * Converts LCR rows between the gateway's listing, the gateway's setting command, the record's
 * comma-separated line and the caption shown to the operator. A caption such as "3/ABC" carries
 * the network number and its ID, and the ID is cut off again whenever a row goes out. The
 * functions keep no state, so callers pass in the network IDs, where network n is at index n - 1.
 * The command, the record line and LcrRow order their fields differently, which matters whenever a
 * field is added.
 */
#include "pages/routing/lcrrows.h"

#include "link/commandtext.h"
#include "pages/routing/tablelisting.h"

namespace rz
{

namespace
{

// The text at `at` up to the first blank or line end; empty when it starts
// with a blank or lies past the end.
QByteArray padHour(const QByteArray& part)
{
    // Four characters mean a one-digit hour: "8:00" becomes "08:00", while "17:30" stays as it is.
    return part.size() == 4 ? "0" + part : part;
}

QList<QByteArray> splitText(const QByteArray& text)
{
    // Splitting an empty QByteArray would give one empty element; here it gives no fields.
    return text.isEmpty() ? QList<QByteArray>{} : text.split(',');
}

} // namespace

QByteArray lcrNetwork(const QByteArray& caption)
{
    const qsizetype slash = caption.indexOf('/');
    return slash < 0 ? caption : caption.left(slash);
}

QByteArray lcrCaption(const QByteArray& net, const QList<QByteArray>& networkIds)
{
    bool isNumber = false;
    const int n = net.toInt(&isNumber);
    // Text that is no number, or a number without an entry in the list, keeps its plain form. With
    // eight IDs, "3" takes networkIds[2], and an empty ID there gives "3/".
    if (!isNumber || n < 1 || n > networkIds.size())
        return net;
    return net + "/" + networkIds[n - 1];
}

QByteArray lcrCaptionOnEntry(const QByteArray& caption, const QList<QByteArray>& networkIds)
{
    if (caption.isEmpty() || caption[0] < '1' || caption[0] > '8')
        return caption;
    const int n = caption[0] - '0';
    return caption.left(1) + "/" + (n <= networkIds.size() ? networkIds[n - 1] : QByteArray());
}

LcrListing parseLcrListing(const QByteArray& listing, const QList<QByteArray>& networkIds)
{
    LcrListing result;
    const qsizetype idx = listing.indexOf("idx");
    const qsizetype netw = listing.indexOf("netw");
    const qsizetype time = listing.indexOf("from/to/wend");
    const qsizetype groups = listing.indexOf("groups");
    if (idx < 0 || netw < 0 || time < 0 || groups < 0)
        return result;
    const qsizetype limit = listing.indexOf("limit");
    if (limit < 0) {
        // The rows stay unset and the flag is raised, so the caller can report this case with a
        // line of its own.
        result.limitMissing = true;
        return result;
    }
    // A listing without the tarifs column has no tarifs.
    const qsizetype tarifs = listing.indexOf("tarifs");
    QList<LcrRow> rows;
    for (int i = 0; i < lcrGatewayRows; ++i) {
        // Reading stops at the first register that is not listed, so the rows are always the
        // unbroken run from index 0.
        const qsizetype r = listing.indexOf(rowRegister('R', i));
        if (r < 0)
            break;
        LcrRow row;
        // The distance from "idx" to a header word is added to the register's position. With idx
        // at 0, netw at 5 and the register at 200, the field is read at 205.
        row.caption = lcrCaption(fieldAt(listing, r + netw - idx), networkIds);
        const QByteArray window = fieldAt(listing, r + time - idx);
        const qsizetype slash = window.indexOf('/');
        // Both ends of the window are padded separately: "8:00/9:30" becomes "08:00/09:30".
        row.time =
            slash < 0 ? padHour(window) : padHour(window.left(slash)) + "/" + padHour(window.mid(slash + 1));
        // A 'G' in the listing is held as '9' in the row, and that form then goes into commands
        // and the record.
        row.groups = fieldAt(listing, r + groups - idx).replace('G', '9');
        row.tarifs = tarifs < 0 ? QByteArray() : fieldAt(listing, r + tarifs - idx);
        // The limit is read three characters right of the start of its header word; if nothing
        // stands there, one character further is tried.
        const qsizetype at = r + limit - idx + 3;
        row.limit = fieldAt(listing, at);
        if (row.limit.isEmpty())
            row.limit = fieldAt(listing, at + 1);
        rows.append(row);
    }
    // A listing with a full header but no registers gives an empty list, which differs from the
    // unset optional of a missing header word.
    result.rows = rows;
    return result;
}

QByteArray lcrRowCommand(int i, const LcrRow& row)
{
    QByteArray command = "AT%" + rowRegister('R', i) + "=" + lcrNetwork(row.caption) + "," + row.time + "," +
                         row.groups + "," + row.limit;
    // Tarifs come last so that they can be left out together with their comma; the record line
    // keeps the comma even when they are empty.
    if (!row.tarifs.isEmpty())
        command += "," + row.tarifs;
    return command + "\r\n";
}

QByteArray lcrRecordText(const LcrRow& row)
{
    return lcrNetwork(row.caption) + "," + row.time + "," + row.groups + "," + row.limit + "," + row.tarifs;
}

LcrRow lcrRowOfRecord(const QByteArray& text, const QList<QByteArray>& networkIds)
{
    const QList<QByteArray> f = splitText(text);
    auto field = [&f](int k) { return k < f.size() ? f[k] : QByteArray(); };
    // The record has the limit before the tarifs and LcrRow has them the other way round, hence 4
    // before 3. For "1,08:00/17:00,2,30,5" the limit is 30 and the tarifs are 5. Fields that a
    // short line lacks become empty.
    return {lcrCaption(field(0), networkIds), field(1), field(2), field(4), field(3)};
}

bool lcrRowFitsCommand(const LcrRow& row)
{
    // The caption is tested without its ID, because only the network number leaves the page.
    for (const QByteArray& value : {lcrNetwork(row.caption), row.time, row.groups, row.tarifs, row.limit})
        if (!fitsCommand(value, ","))
            return false;
    return true;
}

} // namespace rz
