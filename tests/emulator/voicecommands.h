#pragma once

namespace rz::emu
{

class CommandTable;

// The voice-message commands of the serial console: "AT!M<n>=view", "=READ",
// "=WRITE", "=ERASE" and "=RECORD" for the slots 0 to 4 and 9.
void installVoiceCommands(CommandTable& table);

} // namespace rz::emu
