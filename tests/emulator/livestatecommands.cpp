/*
 * Binds the gateway's status commands to the live state store: a handler cuts its argument, if it
 * has one, out of the matched command line, asks the session's store and wraps the answer in a
 * Reply. The handlers keep no state of their own, so whatever is set in the store shows in the
 * next answer.
 */
#include "emulator/livestatecommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

#include <QRegularExpression>

namespace rz::emu
{

void installLiveStateCommands(CommandTable& table)
{
    auto statistics = [](Session& session, const QByteArray& line) {
        // "AT&Tall" gives "TALL": the exact patterns match in either case, while the store's keys
        // are upper case.
        return Reply::ok(session.state().liveState().statistics(line.mid(3).toUpper()));
    };
    for (const char* block : {"AT&T", "AT&TALL", "AT&TPR", "AT&TIN", "AT&TOUT"})
        table.add(CommandPattern::exact(block, Qt::CaseInsensitive), statistics);
    table.add(CommandPattern::regex("^AT&T([0-9]|[12][0-9]|3[01])F?$"), statistics);
    table.add(CommandPattern::prefix("at%t"), [](Session& session, const QByteArray& line) {
        return session.state().liveState().resetStatistics(line) ? Reply::ok() : Reply::error();
    });
    table.add(CommandPattern::regex("^AT&X[PGEC]$"), [](Session& session, const QByteArray& line) {
        // In "AT&XP" index 4 is the P; the pattern guarantees that it is there.
        return Reply::ok(session.state().liveState().actualCalls(line.at(4)));
    });
    table.add(CommandPattern::exact("AT&U", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        return Reply::ok(session.state().liveState().portTable());
    });
    table.add(CommandPattern::regex("^AT&I([0-9]|[12][0-9]|3[01])$"), [](Session& session,
                                                                         const QByteArray& line) {
        // The pattern admits 0 to 31 only, so toInt cannot fail here: "AT&I12" gives 12.
        const int module = line.mid(4).toInt();
        LiveStateStore& store = session.state().liveState();
        return store.moduleBusy(module) ? Reply::raw("\r\nBUSY\r\n") : Reply::ok(store.moduleInfo(module));
    });
    table.add(CommandPattern::exact("AT&AD", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        return Reply::paged(session.state().liveState().dynamicClipPages());
    });
}

} // namespace rz::emu
