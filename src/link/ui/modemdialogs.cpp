/*
 * Builds the modem dialogs together with the dial-up modem and ties them to the menu, the connect
 * routine and the label steps. The settings dialog, if given, reaches the modem through callbacks.
 */
#include "link/ui/modemdialogs.h"

#include "link/dialup.h"
#include "link/serialportorder.h"
#include "link/ui/commsettingsdialog.h"
#include "windows/mainframe.h"
#include "windows/prompts.h"
#include "windows/shellstate.h"

#include <QAction>

namespace rz
{

// Members are built in the order of their declaration, not of this list: each object handed on
// here, such as isdnConfigDialog or windows, must be declared before the member that takes it.
ModemDialogs::ModemDialogs(Link& link, ConnectUi& connectUi, ShellState& state, DialingWindow& dialing,
                           const QString& appDataFolder)
    : isdnConfigDialog(state.labels), isdnModemsDialog(isdnConfigDialog, state.labels),
      windows(dialing, addNumberDialog, state), modem(link, connectUi, windows)
{
    isdnModemsDialog.dataFolder = appDataFolder;
}

void ModemDialogs::install(MainFrame& main, ConnectRoutine& routine, CommSettingsDialog* commSettings)
{
    installModemLinks(routine, modem, windows, main.frameWidget());
    if (QAction* menu = main.action("mIsdnModems"))
        QObject::connect(menu, &QAction::triggered, &isdnModemsDialog,
                         [this] { showModal(isdnModemsDialog); });
    main.addLabelStep(10, [this](const Labels& labels) {
        isdnConfigDialog.applyLabels(labels);
        isdnModemsDialog.applyLabels(labels);
    });
    main.addLabelStep(24, [this](const Labels& labels) { addNumberDialog.applyLabels(labels); });
    if (commSettings) {
        // The ports are asked for at each call, not once at installation.
        commSettings->setModemLister([this] { return modem.refreshModems(presentSerialPorts()); });
        commSettings->setModemProber([this](int index) { return modem.probeModem(index); },
                                     [this](int index) { return modem.modemPort(index); });
    }
}

} // namespace rz
