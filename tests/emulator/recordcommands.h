#pragma once

namespace rz::emu
{

class CommandTable;

// The LOG ("AT&L", paged), the call data records ("AT&C", paged) and the
// call records read and deleted one by one ("AT&CR", each acknowledged
// with "#").
void installRecordCommands(CommandTable& table);

} // namespace rz::emu
