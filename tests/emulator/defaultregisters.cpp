/*
 * Gives a register store its starting contents. Fixed tables and small generators describe the
 * registers in groups, each group with the command that lists it. seedDefaultRegisters() walks the
 * groups, sets each value, ties the names to their command, adds the GSM registers and at the end
 * keeps the result as factory defaults.
 */
#include "emulator/defaultregisters.h"

#include "emulator/gsmcommands.h"
#include "emulator/registerstore.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace rz::emu
{

namespace
{

struct ListingDefaults {
    // Empty: the registers are listed only by "AT&V", which lists everything.
    QByteArray command;
    // Pairs of register name and value. The names go to the listing in this order, so moving a row
    // changes the order in which they are handed over.
    QList<QPair<QByteArray, QByteArray>> registers;
};

// Builds the registers for "AT&V9": G91 to G94 hold a filled-in group, G95 to G98 are empty, G99
// holds two numbers, and G191 to G194 hold "0,".
QList<QPair<QByteArray, QByteArray>> incomingGroups()
{
    QList<QPair<QByteArray, QByteArray>> registers;
    for (int n = 1; n <= 4; ++n)
        registers.append({"G9" + QByteArray::number(n), "0,3,3,10,1,,"});
    for (int n = 5; n <= 8; ++n)
        registers.append({"G9" + QByteArray::number(n), ""});
    registers.append({QByteArray("G99"), QByteArray("0,0")});
    for (int n = 1; n <= 4; ++n)
        registers.append({"G19" + QByteArray::number(n), "0,"});
    return registers;
}

// Makes D0 to D31, all present but empty.
QList<QPair<QByteArray, QByteArray>> directRouting()
{
    QList<QPair<QByteArray, QByteArray>> registers;
    for (int k = 0; k < 32; ++k)
        registers.append({"D" + QByteArray::number(k), ""});
    return registers;
}

// One row per listing; add rows here as more pages talk to the emulator.
const QList<ListingDefaults>& defaults()
{
    // Built once, on the first call, and shared from then on; later calls return the same table.
    static const QList<ListingDefaults> table = {
        {{},
         {{"S70", "192.168.1.100"},
          {"S71", "255.255.255.0"},
          {"S72", "192.168.1.1"},
          {"S91", "0,1"},
          {"S93", "0"},
          {"S98", "1111"},
          {"X00", "0,0,10"},
          {"X20", "0000,0000"},
          {"X24", "0"},
          {"X40", "0,0,0,0"},
          {"S99", "1.1.2014.3/12:00:00"},
          {"S90", "0"}}},
        {"AT&Vi",
         {{"I00", "NT/M"},
          {"I11", ""},
          {"I21", ""},
          {"I01", "0,1"},
          {"I03", "0,0"},
          {"I04", "0,0"},
          {"I05", "102,21,41,42"},
          {"I06", "8,8,0,8"},
          {"I08", "1,1,0,0,0"},
          {"I09", "1,0,20"}}},
        {"AT&V0", {{"G101", ""}}},
        // E80 (SIP user name and password) is write-only: no listing shows it.
        {"AT&VE",
         {{"E01", "8,0,18,4"},
          {"E02", "600,10,600"},
          {"E03", "8000,8998"},
          {"E08", "0,0"},
          {"E09", "0"},
          {"E10", "0.0.0.0:5060"},
          {"E11", "0.0.0.0:5060"},
          {"E12", "0.0.0.0"},
          {"E14", "0.0.0.0:5060"},
          {"E16", "0.0.0.0"},
          {"E17", "0.0.0.0:3478"},
          {"E20", "4,0"},
          {"E23", "1,0"},
          {"E29", "2,0"},
          {"E40", "0.0.0.0"},
          {"E41", "0.0.0.0"},
          {"E42", "0.0.0.0"},
          {"E43", "0.0.0.0"},
          {"E44", "0.0.0.0"},
          {"E45", "0.0.0.0"},
          {"E46", "0.0.0.0"},
          {"E47", "0.0.0.0"},
          {"E81", ""},
          {"E82", ""}}},
        {"AT&VI", {{"I07", ""}}},
        {"AT&V9", incomingGroups()},
        // The direct routing is listed by "AT&VD" in a form of its own.
        {{}, directRouting()},
    };
    return table;
}

// Network list n: replaced prefixes N<n>0, prefix lines N<n>1 to N<n>7,
// network ID and default number of digits N<n>9.
QList<ListingDefaults> networkLists()
{
    QList<ListingDefaults> lists;
    for (int n = 1; n <= 8; ++n) {
        const QByteArray list = "N" + QByteArray::number(n);
        // For n = 2 the listing command is "AT&N2" and the first register is N20 with "/"; the
        // loop below adds N21 to N27 empty, and N29 with "0,0" closes the list. N28 is not
        // created.
        ListingDefaults listing{"AT&N" + QByteArray::number(n), {{list + "0", "/"}}};
        for (int line = 1; line <= 7; ++line)
            listing.registers.append({list + QByteArray::number(line), ""});
        listing.registers.append({list + "9", "0,0"});
        lists.append(listing);
    }
    return lists;
}

} // namespace

void seedDefaultRegisters(RegisterStore& registers)
{
    for (const ListingDefaults& listing : defaults() + networkLists()) {
        QList<QByteArray> names;
        for (const auto& [name, value] : listing.registers) {
            registers.set(name, value);
            names.append(name);
        }
        // A group without a command still has its values set above; only the listing entry is left
        // out.
        if (!listing.command.isEmpty())
            registers.addToListing(listing.command, names);
    }
    seedGsmRegisters(registers);
    // Must stay last: registers set after this call, the GSM ones included, would not be part of
    // the kept defaults.
    registers.keepAsFactoryDefaults();
}

} // namespace rz::emu
