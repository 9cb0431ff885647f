#pragma once

namespace rz::emu
{

class CommandTable;

// The commands every emulated gateway knows: "AT", "AT&M0", the identification
// "ATI3" and "ATI4", the listings "AT&V...", the settings "AT%NAME=values",
// the restart "AT&BSYS=RESET" and the factory reset "AT&FRES".
void installStandardCommands(CommandTable& table);

} // namespace rz::emu
