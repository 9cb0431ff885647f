#pragma once

namespace rz::emu
{

class CommandTable;

// The boot firmware's commands on the gateway's console: "AT!ERAS" (any
// case) erases the flash, answers "\r\nBoot: Erase done.\r\nBoot: Ready\r\n"
// and hands the serial line to the boot loader. A slow unit (eraseMs in the
// configuration) answers only after its erase time, printing "Boot: Erasing
// flash ..." every progressLineMs meanwhile.
void installBootCommands(CommandTable& table);

} // namespace rz::emu
