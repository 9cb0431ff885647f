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
        {"AT&V9", incomingGroups()},
        // The direct routing is listed by "AT&VD" in a form of its own.
        {{}, directRouting()},
    };
    return table;
}

} // namespace

void seedDefaultRegisters(RegisterStore& registers)
{
    for (const ListingDefaults& listing : defaults()) {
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
