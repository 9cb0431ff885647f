/*
 * Registers the erase command in a command table; its handler clears the flash and describes the
 * delayed answer in a Reply.
 */
#include "emulator/bootcommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

namespace rz::emu
{

namespace
{

Reply eraseFlash(Session& session, const QByteArray&)
{
    // The flash is erased at once, before the answer's takesMs has passed.
    session.state().flash().erase();
    Reply reply = Reply::raw("\r\nBoot: Erase done.\r\nBoot: Ready\r\n");
    reply.after = Reply::After::EnterBootLoader;
    const EmulatorConfig config = session.state().config();
    reply.takesMs = config.eraseMs;
    reply.progress = "Boot: Erasing flash ...\r\n";
    reply.progressMs = config.progressLineMs;
    return reply;
}

} // namespace

void installBootCommands(CommandTable& table)
{
    table.add(CommandPattern::exact("AT!ERAS", Qt::CaseInsensitive), eraseFlash);
}

} // namespace rz::emu
