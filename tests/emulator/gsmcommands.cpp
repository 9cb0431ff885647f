/*
 * Drives the GSM registers from one table that holds each register's name, default, listing and
 * accepted form. installGsmCommands() makes a setting command of each row, and seedGsmRegisters()
 * puts the defaults and listings into the store, so a new row serves both.
 */
#include "emulator/gsmcommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

#include <QRegularExpression>

namespace rz::emu
{

namespace
{

// The command line of the gateway holds 127 characters with its CR LF.
constexpr int kLongestLine = 127 - 2;

struct Register {
    QByteArray name;
    QByteArray value;
    QByteArray listing; // empty: only in the full "AT&V" listing
    QString form;       // the values the gateway takes
};

// %1 is the highest digit allowed, and arg() fills both places: 8 gives
// "^[1-8]{2}(,[1-8]{6}){5}$", which takes 2 + 5 * 6 = 32 digits.
const QString kDigitGroups = QStringLiteral("^[1-%1]{2}(,[1-%1]{6}){5}$");

// The first number stands outside the repeated group, hence count - 1: numbers(3) repeats
// ",number" twice and takes "2,0,0".
QString numbers(int count)
{
    return QStringLiteral("^-?\\d+(,-?\\d+){%1}$").arg(count - 1);
}

const QList<Register>& gsmRegisters()
{
    static const QList<Register> table = {
        {"G00", "11,111111,111111,111111,111111,111111", "AT&V0", kDigitGroups.arg(8)},
        {"G01", "2,0,0", "AT&V0", numbers(3)},
        {"G02", "2,0,0", "AT&V0", numbers(3)},
        {"G03", "1,0,1", "AT&V0", numbers(3)},
        {"G04", "0,0,0,4", "AT&V0", numbers(4)},
        {"G05", "10", "AT&V0", numbers(1)},
        {"G06", "", "AT&V0", QStringLiteral("^(\\d{4}(,\\d{4}){0,11})?$")},
        {"G07", "", "AT&V0", QStringLiteral("^(\\d{4}(,\\d{4}){0,11})?$")},
        {"G08", "2,9,9,3,120", "AT&V0", numbers(5)},
        {"G09", "0,0,0,0", "AT&V0", numbers(4)},
        {"G100", "0", "AT&V0", numbers(1)},
        {"G103", "0,0,0,2,0", "AT&V0", numbers(5)},
        {"G90", "11,111111,111111,111111,111111,111111", "AT&V9", kDigitGroups.arg(4)},
        {"I40", "0,0,0,0", "AT&VI", numbers(4)},
        {"I41", "", "AT&VI", QStringLiteral("^[RSTU]{0,16}$")},
        {"S85", "", "", QStringLiteral("^.*$")},
    };
    return table;
}

Reply setting(Session& session, const QByteArray& line, const Register& reg)
{
    const QRegularExpression form(reg.form);
    const QByteArray value = line.mid(line.indexOf('=') + 1);
    // The limit covers the whole line, not the value: "AT%S85=" uses 7 of the 125 characters and
    // leaves 118. Both checks come before set(), so a refused line changes nothing.
    if (line.size() > kLongestLine || !form.match(QString::fromLatin1(value)).hasMatch())
        return Reply::error();
    session.state().registers().set(reg.name, value);
    return Reply::ok();
}

} // namespace

void installGsmCommands(CommandTable& table)
{
    for (const Register& reg : gsmRegisters()) {
        // With "=" in the prefix, "AT%I40=" doesn't catch a longer name such as "AT%I400=1".
        table.add(CommandPattern::prefix("AT%" + reg.name + "="),
                  [reg](Session& session, const QByteArray& line) { return setting(session, line, reg); });
    }
}

void seedGsmRegisters(RegisterStore& registers)
{
    // Defaults go in without the form check, so nothing here notices a row whose default its own
    // form would refuse.
    for (const Register& reg : gsmRegisters()) {
        registers.set(reg.name, reg.value);
        if (!reg.listing.isEmpty())
            registers.addToListing(reg.listing, {reg.name});
    }
}

} // namespace rz::emu
