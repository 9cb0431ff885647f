/*
 * Gives the port the modem text that marks a call's end.
 */
#include "link/modemcall.h"

#include "platform/serialport.h"

namespace rz
{

void watchModemCall(SerialPort& port)
{
    port.watchCall("NO CARRIER");
}

} // namespace rz
