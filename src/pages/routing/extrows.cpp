/*
 * Translates mobility extension rows between three texts: the gateway's listing, its setting
 * commands and the comma-separated record. None of the writers escapes a value, so
 * extRowFitsCommand has to be asked before a row is sent.
 */
#include "pages/routing/extrows.h"

#include "link/commandtext.h"
#include "pages/routing/tablelisting.h"

namespace rz
{

namespace
{

QByteArray flag(bool on)
{
    return on ? "1" : "0";
}

} // namespace

std::optional<QList<ExtRow>> parseExtListing(const QByteArray& listing)
{
    // The header words give column offsets relative to "idx". With "idx" at 10, "dial" at 40 and a
    // row starting at 100, its CLIP is read at 130.
    const qsizetype idx = listing.indexOf("idx");
    const qsizetype names = listing.indexOf("name/user/password");
    const qsizetype dial = listing.indexOf("dial");
    const qsizetype bits = listing.indexOf("cfgbits");
    if (idx < 0 || names < 0 || dial < 0 || bits < 0)
        return std::nullopt;
    QList<ExtRow> rows;
    for (int r = 0; r < extRows; ++r) {
        const qsizetype at = listing.indexOf(rowRegister('M', r));
        // The first missing register ends the table, so the rows are taken without gaps from 0.
        if (at < 0)
            break;
        // Missing parts become empty texts through value().
        const QList<QByteArray> parts = fieldAt(listing, at + names - idx).split('/');
        const QByteArray cfg = fieldAt(listing, at + bits - idx);
        rows.append({parts.value(0), parts.value(1), parts.value(2), fieldAt(listing, at + dial - idx),
                     cfg.contains('A'), cfg.contains('S'), cfg.contains('R')});
    }
    return rows;
}

QByteArray extRowCommand(int r, const ExtRow& row)
{
    // The registered flag is not sent; the listing reports it.
    return "AT%" + rowRegister('M', r) + "=" + row.name + "/" + row.user + "/" + row.password + "," +
           row.clip + "," + flag(row.follow) + "," + flag(row.sms) + "\r\n";
}

QByteArray extClearCommand(int r)
{
    return emptyRowCommand('M', r);
}

QByteArray extRecordText(const ExtRow& row)
{
    return row.name + "," + row.user + "," + row.password + "," + row.clip + "," + flag(row.follow) + "," +
           flag(row.sms) + "," + flag(row.registered);
}

ExtRow extRowOfRecord(const QByteArray& text)
{
    // A short record gives empty texts and false flags for the missing fields.
    const QList<QByteArray> f = text.isEmpty() ? QList<QByteArray>{} : text.split(',');
    return {f.value(0),        f.value(1),        f.value(2),       f.value(3),
            f.value(4) == "1", f.value(5) == "1", f.value(6) == "1"};
}

bool extRowFitsCommand(const ExtRow& row)
{
    // "," separates fields in both forms, and "/" separates name, user and password in the
    // command.
    for (const QByteArray& value : {row.name, row.user, row.password, row.clip})
        if (!fitsCommand(value, ",/"))
            return false;
    return true;
}

} // namespace rz
