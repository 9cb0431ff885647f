/*
 * Adds three record commands to the table, matched in upper or lower case; two answer with
 * finished pages, while the third starts a listing on the session.
 */
#include "emulator/recordcommands.h"

#include "emulator/callrecordpeer.h"
#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

namespace rz::emu
{

void installRecordCommands(CommandTable& table)
{
    table.add(CommandPattern::exact("AT&L", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        return Reply::paged(session.state().records().logPages());
    });
    table.add(CommandPattern::exact("AT&C", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        return Reply::paged(session.state().records().callPages());
    });
    table.add(CommandPattern::exact("AT&CR", Qt::CaseInsensitive), [](Session& session, const QByteArray&) {
        // The listing runs on the session itself, so the handler's own reply carries no text.
        startCallRecordListing(session, session.state().records());
        return Reply::none();
    });
}

} // namespace rz::emu
