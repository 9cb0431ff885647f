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
// - the clock S99: taken only in its "dd.mm.yyyy.w/hh:mm:ss" form;
// - the SIP options E08: option bits and dial tone, or the bits alone; older
//   firmware (oneValueE08) refuses the two-value form;
// - the SIP credentials E80 (write-only): "user/password", kept in the store.
void installPageCommands(CommandTable& table);

} // namespace rz::emu
