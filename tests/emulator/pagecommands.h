#pragma once

namespace rz::emu
{

class CommandTable;

// Settings with effects beyond the register store: the protocol I00 (a change
// restarts the gateway), the login account X80 (write-only; it changes the
// credentials of the next login, "/" alone switches the login off) and the
// clock S99 (taken only in its "dd.mm.yyyy.w/hh:mm:ss" form).
void installPageCommands(CommandTable& table);

} // namespace rz::emu
