#pragma once

namespace rz::emu
{

class CommandTable;

// Settings with effects beyond the register store:
// - the protocol I00: a change restarts the gateway's telephony part; the
//   serial console boots again ("Init: OK"), a Telnet session is dropped
//   while the network stays up;
// - the login account X80 (write-only): "user/password" becomes the login of
//   the next session, "/" alone switches the login off;
// - the clock S99: taken only in its "dd.mm.yyyy.w/hh:mm:ss" form.
void installPageCommands(CommandTable& table);

} // namespace rz::emu
