#pragma once

#include "link/connectroutine.h"
#include "link/isdnlink.h"

#include <QObject>

namespace rz
{

class HayesModem;
class ModemUi;

// The connect branches of the dial-up modem (link type 3) and of the ISDN
// modem (link type 4): the number, the call, the login and the
// identification over it. The number dialog is asked when the current
// gateway has no phone number; its user and password count only on OK.
BranchOutcome connectDialUp(ConnectRoutine& routine, int mode, QObject* caller, HayesModem& modem,
                            ModemUi& windows);
BranchOutcome connectIsdnModem(ConnectRoutine& routine, int mode, QObject* caller, ModemUi& windows,
                               const ComPortResolver& resolve = comPortDevice);

// Gives the connect routine both branches and their hang-ups. `modem`,
// `windows` and `mainWindow` (disabled during the ISDN hang-up) must
// outlive the routine.
void installModemLinks(ConnectRoutine& routine, HayesModem& modem, ModemUi& windows,
                       QObject* mainWindow = nullptr, ComPortResolver resolve = comPortDevice);

} // namespace rz
