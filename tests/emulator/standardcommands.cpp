/*
 * Holds the handlers of the basic console commands, each of which turns a command line into a
 * Reply. installStandardCommands() enters them in the table in which the session looks up its
 * lines. They work on the registers and configuration reached through the session but send nothing
 * themselves: a restart is only requested in the Reply, and the session triggers it after sending
 * the text.
 */
#include "emulator/standardcommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

#include <QRegularExpression>

namespace rz::emu
{

namespace
{

Reply identification3(Session& session, const QByteArray&)
{
    const EmulatorConfig config = session.state().config();
    return Reply::ok(config.identity.ati3Body(config.kind));
}

Reply identification4(Session& session, const QByteArray&)
{
    const EmulatorConfig config = session.state().config();
    return Reply::ok(config.identity.ati4Body(config.kind));
}

Reply listing(Session& session, const QByteArray& line)
{
    const std::optional<QByteArray> body = session.state().registers().listingBody(line);
    return body ? Reply::ok(*body) : Reply::error();
}

Reply setting(Session& session, const QByteArray& line)
{
    // The name ends at the first "=", while the value may hold more of them or be empty:
    // "AT%AB=1=2" sets AB to "1=2".
    static const QRegularExpression form("^AT%([A-Za-z0-9]+)=(.*)$");
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return Reply::error();
    const QByteArray name = match.captured(1).toLatin1();
    RegisterStore& registers = session.state().registers();
    // Under strictRegisters only names already in the store can be set; otherwise any name of
    // letters and digits goes through.
    if (session.state().config().strictRegisters && !registers.contains(name))
        return Reply::error();
    registers.set(name, match.captured(2).toLatin1());
    return Reply::ok();
}

Reply restart(Session&, const QByteArray&)
{
    Reply reply = Reply::ok();
    reply.after = Reply::After::Restart;
    return reply;
}

Reply factoryReset(Session& session, const QByteArray&)
{
    // The registers are reset at once, before the answer goes out; only the restart waits for it.
    session.state().registers().restoreFactoryDefaults();
    Reply reply = Reply::ok();
    reply.after = Reply::After::Restart;
    return reply;
}

} // namespace

void installStandardCommands(CommandTable& table)
{
    table.add(CommandPattern::exact("AT", Qt::CaseInsensitive),
              [](Session&, const QByteArray&) { return Reply::ok(); });
    table.add(CommandPattern::exact("AT&M0", Qt::CaseInsensitive),
              [](Session&, const QByteArray&) { return Reply::ok(); });
    table.add(CommandPattern::exact("ATI3", Qt::CaseInsensitive), identification3);
    table.add(CommandPattern::exact("ATI4", Qt::CaseInsensitive), identification4);
    // The prefix patterns let in whatever follows, so these handlers must refuse malformed lines
    // themselves.
    table.add(CommandPattern::prefix("AT&V"), listing);
    table.add(CommandPattern::prefix("AT&N"), listing);
    table.add(CommandPattern::prefix("AT%"), setting);
    table.add(CommandPattern::exact("AT&BSYS=RESET"), restart);
    table.add(CommandPattern::exact("AT&FRES"), factoryReset);
}

} // namespace rz::emu
