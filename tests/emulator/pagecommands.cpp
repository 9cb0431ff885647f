/*
 * Handles settings that do more than store a value, and the direct routing list. The handlers take
 * the text after the first "=", check it where a form is required, and then change the register
 * store or the emulator's configuration. A refused value returns ERROR before anything is written.
 * Only the protocol setting also asks, through the reply's after field, for a restart or a hang-up
 * once it is answered.
 */
#include "emulator/pagecommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace rz::emu
{

namespace
{

QByteArray valueOf(const QByteArray& line)
{
    return line.mid(line.indexOf('=') + 1);
}

Reply protocol(Session& session, const QByteArray& line)
{
    RegisterStore& registers = session.state().registers();
    const QByteArray value = valueOf(line);
    // Compared before the store is overwritten. A register not set yet counts as empty, and
    // writing the same value again restarts nothing.
    const bool changed = registers.value("I00").value_or(QByteArray()) != value;
    registers.set("I00", value);
    Reply reply = Reply::ok();
    // The telephony part restarts: the serial console is away for the boot
    // time, while the network stays up and only drops the Telnet session.
    if (changed)
        reply.after = session.isSerial() ? Reply::After::Restart : Reply::After::HangUp;
    return reply;
}

Reply loginAccount(Session& session, const QByteArray& line)
{
    const QByteArray value = valueOf(line);
    // Split at the first slash, so a password may contain more of them: "user/a/b" gives the
    // password "a/b".
    const qsizetype slash = value.indexOf('/');
    if (slash < 0)
        return Reply::error();
    const QByteArray user = value.left(slash);
    const QByteArray password = value.mid(slash + 1);
    // User, password and login variant change in one update. For "/" the slash is at 0, the user
    // is empty and the prompt is switched off.
    session.state().updateConfig([&](EmulatorConfig& config) {
        config.user = user;
        config.password = password;
        if (user.isEmpty())
            config.loginVariant = LoginVariant::NoPrompt;
    });
    return Reply::ok();
}

Reply sipOptions(Session& session, const QByteArray& line)
{
    static const QRegularExpression oneValue("^\\d+$");
    static const QRegularExpression twoValues("^\\d+,\\d+$");
    const QByteArray value = valueOf(line);
    const QString text = QString::fromLatin1(value);
    // "12" is taken in both cases, "12,1" only while oneValueE08 is off.
    const bool taken = session.state().config().oneValueE08
                           ? oneValue.match(text).hasMatch()
                           : oneValue.match(text).hasMatch() || twoValues.match(text).hasMatch();
    if (!taken)
        return Reply::error();
    session.state().registers().set("E08", value);
    return Reply::ok();
}

// Write-only: kept in the store for whoever looks, shown by no listing table.
Reply sipCredentials(Session& session, const QByteArray& line)
{
    const QByteArray value = valueOf(line);
    // Only the slash is required; the value is stored whole, not split.
    if (!value.contains('/'))
        return Reply::error();
    session.state().registers().set("E80", value);
    return Reply::ok();
}

Reply clock(Session& session, const QByteArray& line)
{
    static const QRegularExpression form(
        "^(\\d\\d)\\.(\\d\\d)\\.(\\d{4})\\.([1-7])/(\\d\\d):(\\d\\d):(\\d\\d)$");
    const QByteArray value = valueOf(line);
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return Reply::error();
    // The value has the day first and QDate takes the year first, hence the captures 3, 2, 1.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt());
    // The pattern checks digits only: "31.02.2024.6/10:00:00" matches it, but there is no such
    // day, so it ends here with ERROR.
    if (!date.isValid() || !time.isValid())
        return Reply::error();
    session.state().registers().set("S99", value);
    return Reply::ok();
}

// "00=number 01=number ... 31=number ": every number closed by a blank.
Reply directRouting(Session& session, const QByteArray&)
{
    const RegisterStore& registers = session.state().registers();
    QByteArray body;
    // The list shows two digits while the register name has no leading zero: k = 7 reads "D7" and
    // prints "07=". An unset register leaves the number empty but keeps its entry.
    for (int k = 0; k < 32; ++k)
        body += QByteArray::number(k).rightJustified(2, '0') + '=' +
                registers.value("D" + QByteArray::number(k)).value_or(QByteArray()) + ' ';
    return Reply::ok(body + "\r\n");
}

} // namespace

void installPageCommands(CommandTable& table)
{
    // The prefix patterns leave the value to the handler, which gets the whole line.
    table.add(CommandPattern::prefix("AT%I00="), protocol);
    table.add(CommandPattern::prefix("AT%X80="), loginAccount);
    table.add(CommandPattern::prefix("AT%S99="), clock);
    table.add(CommandPattern::prefix("AT%E08="), sipOptions);
    table.add(CommandPattern::prefix("AT%E80="), sipCredentials);
    table.add(CommandPattern::exact("AT&VD"), directRouting);
}

} // namespace rz::emu
