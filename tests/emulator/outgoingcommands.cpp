/*
 * Checks and stores the settings of the eight outgoing groups and fills their registers with
 * starting values. Each register gets a prefix command of its own, whose handler passes the
 * register's name and last digit to setting(). That picks the regular expression for the value and
 * writes the register only when the whole value fits. The starting values go straight into the
 * store, without this check.
 */
#include "emulator/outgoingcommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/registerstore.h"
#include "emulator/session.h"

#include <QRegularExpression>

namespace rz::emu
{

namespace
{

const QString kNumber = QStringLiteral("-?\\d+");
const QString kWindow = QStringLiteral("\\d\\d:\\d\\d/\\d\\d:\\d\\d(/w[+-])?");

// The last digit of the register name picks the form. Callers pass 0 to 9, so the final return
// serves 5 to 8.
QString formOf(int last)
{
    if (last == 0)
        return QStringLiteral("^%1,%1$").arg(kNumber);
    // In "1,0,0,0,0,0,,0" six numbers with their commas come first, then an empty separator, then
    // the last number.
    if (last == 9)
        return QStringLiteral("^(%1,){6}[^,\\x00-\\x1f]?,%1$").arg(kNumber);
    if (last >= 1 && last <= 4)
        return QStringLiteral("^[0-9xX]{0,7}(,%1){7}(,%1)?$").arg(kNumber);
    return QStringLiteral("^%1,%1$").arg(kWindow);
}

QString freeMinutesForm(bool older)
{
    // A tariff is "0/0/0", or "0/0" in the older form. Four of them and two numbers make
    // "0/0/0,0/0/0,0/0/0,0/0/0,0,1".
    const QString tariff =
        older ? QStringLiteral("%1/%1").arg(kNumber) : QStringLiteral("%1/%1/%1").arg(kNumber);
    return QStringLiteral("^(%1,){4}%2,%2$").arg(tariff, kNumber);
}

Reply setting(Session& session, const QByteArray& line, const QByteArray& name, bool freeMinutes, int last)
{
    // Read anew for each setting, so a change of the configuration counts from the next command
    // on. With freeMinutes set, last is not looked at.
    const bool older = session.state().config().olderFreeMinutes;
    const QRegularExpression form(freeMinutes ? freeMinutesForm(older) : formOf(last));
    const QByteArray value = line.mid(line.indexOf('=') + 1);
    if (!form.match(QString::fromLatin1(value)).hasMatch())
        return Reply::error();
    session.state().registers().set(name, value);
    return Reply::ok();
}

} // namespace

void installOutgoingCommands(CommandTable& table)
{
    for (int n = 1; n <= 8; ++n) {
        const QByteArray group = QByteArray::number(n);
        for (int last = 0; last <= 9; ++last) {
            // Group 2 with last digit 5 gives register "G25" and the command "AT%G25=".
            const QByteArray name = "G" + group + QByteArray::number(last);
            // Name and digit are captured by value, because the handler runs long after the loop's
            // variables are gone.
            table.add(CommandPattern::prefix("AT%" + name + "="),
                      [name, last](Session& session, const QByteArray& line) {
                          return setting(session, line, name, false, last);
                      });
        }
        for (int k = 1; k <= 4; ++k) {
            const QByteArray name = "H" + group + QByteArray::number(k);
            table.add(CommandPattern::prefix("AT%" + name + "="),
                      [name](Session& session, const QByteArray& line) {
                          return setting(session, line, name, true, 0);
                      });
        }
    }
}

void seedOutgoingRegisters(RegisterStore& registers)
{
    for (int n = 1; n <= 8; ++n) {
        const QByteArray group = QByteArray::number(n);
        QList<QPair<QByteArray, QByteArray>> values{{"G" + group + "0", "0,8"},
                                                    {"G" + group + "9", "1,0,0,0,0,0,,0"}};
        for (int k = 1; k <= 4; ++k)
            values.append({"G" + group + QByteArray::number(k), "0,0,0,0,0,1,1,0"});
        // k + 4 leads to the digits 5 to 8, next to the SIM registers 1 to 4.
        for (int k = 1; k <= 4; ++k)
            values.append({"G" + group + QByteArray::number(k + 4), "00:00/24:00"});
        for (int k = 1; k <= 4; ++k)
            values.append({"H" + group + QByteArray::number(k), "0/0/0,0/0/0,0/0/0,0/0/0,0,1"});
        // Collected in the order of values, which is the order handed to the listing: G<n>0,
        // G<n>9, then the rest.
        QList<QByteArray> names;
        for (const auto& [name, value] : values) {
            registers.set(name, value);
            names.append(name);
        }
        registers.addToListing("AT&V" + group + "=", names);
    }
}

} // namespace rz::emu
