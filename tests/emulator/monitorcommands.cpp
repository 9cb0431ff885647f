#include "emulator/monitorcommands.h"

#include "emulator/callrecordpeer.h"
#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

namespace rz::emu
{

void installMonitorCommands(CommandTable& table)
{
    table.add(CommandPattern::exact("AT&L", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        return Reply::paged(session.state().monitor().logPages());
    });
    table.add(CommandPattern::exact("AT&C", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        return Reply::paged(session.state().monitor().callPages());
    });
    table.add(CommandPattern::exact("AT&CR", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        startCallRecordListing(session, session.state().monitor());
        return Reply::none();
    });
}

} // namespace rz::emu
