#pragma once

namespace rz
{

class SerialPort;

// A modem's data call on `port` (a dial-up modem's, an ISDN terminal
// adapter's) ends the link when the call ends: the carrier drops where the
// port reports it, or the modem says "NO CARRIER" on a line of its own and
// is back in command mode. What the modem says after that is its own, never
// the gateway's, and is not read.
void watchModemCall(SerialPort& port);

} // namespace rz
