#pragma once

#include "link/hayesmodem.h"
#include "link/ui/addnumberdialog.h"
#include "link/ui/isdnconfigdialog.h"
#include "link/ui/isdnmodemsdialog.h"
#include "link/ui/modemwindows.h"

namespace rz
{

class ConnectRoutine;
class ConnectUi;
class Link;
class CommSettingsDialog;
class DialingWindow;
class MainFrame;
struct ShellState;

// The modem links' dialogs and the dial-up modem, created once and alive as
// long as the main window.
struct ModemDialogs {
    ModemDialogs(Link& link, ConnectUi& connectUi, ShellState& state, DialingWindow& dialing,
                 const QString& appDataFolder);

    // Gives the connect routine the dial-up and ISDN-modem branches and
    // their hang-ups, opens the ISDN modem list from the menu item "ISDN
    // modems...", puts the dialogs' texts on (steps 10 and 24 of the label
    // application) and lets the communication settings list the modems.
    void install(MainFrame& main, ConnectRoutine& routine, CommSettingsDialog* commSettings = nullptr);

    AddNumberDialog addNumberDialog;
    IsdnConfigDialog isdnConfigDialog;
    IsdnModemsDialog isdnModemsDialog;
    ModemWindows windows;
    HayesModem modem;
};

} // namespace rz
