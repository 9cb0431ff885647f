/*
 * Answers the commands that list the routing, autorouting and extension tables, whose rows are
 * registers named by a letter and a two-digit index. A handler reads the registers at the moment
 * of the command, splits each value at its commas and lays the fields out in fixed columns. Two of
 * the tables go through pagedTable(), which stops at the first empty row and cuts the listing into
 * pages; the extension table is sent whole and skips its gaps.
 */
#include "emulator/routingcommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

namespace rz::emu
{

namespace
{

constexpr int kLcrRows = 64;
constexpr int kAutoRows = 96;

// Columns of the listing: idx 0, netw 5, from/to/wend 10, groups 27,
// limit 36 (values end at column 40), tarifs 43.
const QByteArray kLcrHeader = "idx  netw from/to/wend     groups   limit  tarifs\r\n";

// Pads but never cuts: a text longer than the width pushes the later columns to the right.
QByteArray column(QByteArray text, int width)
{
    return text.leftJustified(width, ' ');
}

// Drops the leading zero of an hour: "08:00" becomes "8:00" and "00:30" becomes "0:30". Other
// texts, such as "18:00" or an empty one, pass unchanged.
QByteArray gatewayHour(const QByteArray& time)
{
    return time.startsWith('0') && time.size() == 5 && time[2] == ':' ? time.mid(1) : time;
}

QByteArray lcrLine(const QByteArray& name, const QByteArray& value)
{
    const QList<QByteArray> f = value.split(',');
    // A field missing at the end of the value reads as empty, so short rows still give a full
    // line.
    auto field = [&f](int k) { return k < f.size() ? f[k] : QByteArray(); };
    QList<QByteArray> window = field(1).split('/');
    // Only the from and to parts are times; a third part stays as set. "08:00/18:00/1" is shown as
    // "8:00/18:00/1".
    for (int k = 0; k < window.size() && k < 2; ++k)
        window[k] = gatewayHour(window[k]);
    QByteArray groups = field(2);
    // The listing shows each 9 in the groups as G, so "019" appears as "01G".
    groups.replace('9', 'G');
    // The first four columns take 5 + 5 + 17 + 9 = 36 characters; the limit is right-justified in
    // the next five, and two blanks bring the tariffs to column 43.
    return column(name, 5) + column(field(0), 5) + column(window.join('/'), 17) + column(groups, 9) +
           field(3).rightJustified(5, ' ') + "  " + field(4) + "\r\n";
}

// Columns of the extension listing: idx 0, name/user/password 5, dial 56,
// cfgbits 73.
const QByteArray kExtHeader =
    column("idx", 5) + column("name/user/password", 51) + column("dial", 17) + "cfgbits\r\n";

// A row set as "name/user/password,clip,follow,sms"; the gateway shows the
// functions as the letters A and S.
QByteArray extLine(const QByteArray& name, const QByteArray& value)
{
    const QList<QByteArray> f = value.split(',');
    auto field = [&f](int k) { return k < f.size() ? f[k] : QByteArray(); };
    // Only an exact "1" counts as on: with both fields set the row shows "AS", with just the last
    // one "S".
    const QByteArray bits = QByteArray(field(2) == "1" ? "A" : "") + (field(3) == "1" ? "S" : "");
    return column(name, 5) + column(field(0), 51) + column(field(1), 17) + bits + "\r\n";
}

// Columns of the autorouting listing: idx 0, gsm.dial 5, isdn/voip 53,
// limit 69.
const QByteArray kAutoHeader =
    column("idx", 5) + column("gsm.dial", 48) + column("isdn/voip", 16) + "limit\r\n";

// A row set as "clip,number", "clip,,limit" or "clip,letter".
QByteArray autoLine(const QByteArray& name, const QByteArray& value)
{
    const QList<QByteArray> f = value.split(',');
    auto field = [&f](int k) { return k < f.size() ? f[k] : QByteArray(); };
    return column(name, 5) + column(field(0), 48) + column(field(1), 16) + field(2) + "\r\n";
}

// The rows of a table up to its first empty register, `perPage` a page.
QList<QByteArray> pagedTable(RegisterStore& registers, char table, int rows, int perPage,
                             const QByteArray& header,
                             QByteArray (*line)(const QByteArray&, const QByteArray&))
{
    // The header opens the first page and does not count as a row, so an empty table still gives
    // one page.
    QList<QByteArray> pages{header};
    int onPage = 0;
    for (int i = 0; i < rows; ++i) {
        // The index is padded to two digits, as in "R07", to match the register names.
        const QByteArray name = QByteArray(1, table) + (i < 10 ? "0" : "") + QByteArray::number(i);
        const QByteArray value = registers.value(name).value_or(QByteArray());
        // A missing register and an empty one both end the table: with R02 empty, R03 is not shown
        // even if it is set.
        if (value.isEmpty())
            break;
        // A page is opened only when another row needs it, so no empty page follows a full one. At
        // 20 a page, 45 rows give pages of 20, 20 and 5.
        if (onPage == perPage) {
            pages.append(QByteArray());
            onPage = 0;
        }
        pages.last() += line(name, value);
        ++onPage;
    }
    return pages;
}

} // namespace

void installRoutingCommands(CommandTable& table, int rowsPerPage)
{
    // The page size is captured by value, since the handler runs after this function has returned.
    table.add(CommandPattern::exact("AT&R"), [rowsPerPage](Session& session, const QByteArray&) {
        return Reply::paged(
            pagedTable(session.state().registers(), 'R', kLcrRows, rowsPerPage, kLcrHeader, lcrLine));
    });
    table.add(CommandPattern::exact("AT&A"), [rowsPerPage](Session& session, const QByteArray&) {
        return Reply::paged(
            pagedTable(session.state().registers(), 'A', kAutoRows, rowsPerPage, kAutoHeader, autoLine));
    });
    table.add(CommandPattern::exact("AT&M"), [](Session& session, const QByteArray&) {
        RegisterStore& registers = session.state().registers();
        QByteArray body = kExtHeader;
        for (int r = 0; r < 32; ++r) {
            const QByteArray name = (r < 10 ? "M0" : "M") + QByteArray::number(r);
            const QByteArray value = registers.value(name).value_or(QByteArray());
            // An empty row is skipped here rather than ending the listing, so extensions after a
            // gap still show.
            if (!value.isEmpty())
                body += extLine(name, value);
        }
        return Reply::ok(body);
    });
}

} // namespace rz::emu
