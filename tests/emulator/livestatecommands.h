#pragma once

namespace rz::emu
{

class CommandTable;

// The statistics blocks ("AT&T", "AT&TALL", "AT&TPR", "AT&TIN", "AT&TOUT",
// "AT&T<m>", "AT&T<m>F", each ending with OK) and their five resets
// ("at%tgall=..." ...); the calls in progress ("AT&XP", "AT&XG", "AT&XE",
// "AT&XC"); the port table ("AT&U"); a GSM module's information
// ("AT&I<m>", "BUSY" while the module is busy); the dynamic CLIP routing
// table ("AT&AD", paged).
void installLiveStateCommands(CommandTable& table);

} // namespace rz::emu
