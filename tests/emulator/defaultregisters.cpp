#include "emulator/defaultregisters.h"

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
    QList<QPair<QByteArray, QByteArray>> registers;
};

// One row per listing; add rows here as more pages talk to the emulator.
const QList<ListingDefaults>& defaults()
{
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
          {"S99", "1.1.2014.3/12:00:00"}}},
        {"AT&Vi", {{"I00", "NT/M"}, {"I11", ""}, {"I21", ""}}},
        {"AT&VI", {{"I07", ""}}},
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
        if (!listing.command.isEmpty())
            registers.setListing(listing.command, names);
    }
    registers.keepAsFactoryDefaults();
}

} // namespace rz::emu
