/*
 * Carries the firmware page's requests to the connect commands, the link record and the address
 * dialog, and owns the serial and board upgrades. Both upgrades borrow a window from the shell and
 * get a callback that opens the link again through the connect commands. The shell, the link and
 * the connect commands are held by reference and must outlive this object.
 */
#include "shell/mainfirmwarehost.h"

#include "firmware/ui/boardupgrade.h"
#include "firmware/ui/serialupgrade.h"
#include "link/connectroutine.h"
#include "link/currentgateway.h"
#include "link/link.h"
#include "link/ui/insertipdialog.h"
#include "shell/connectcommands.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "windows/dialingwindow.h"

#include <QAction>
#include <QScopedValueRollback>

namespace rz
{

MainFirmwareHost::MainFirmwareHost(Shell& shell, Link& link, ConnectCommands& connect)
    : shell_(shell), link_(link), connect_(connect),
      upgrade_(std::make_unique<SerialUpgrade>(*shell.windows().transferProgress, shell.mainWindow(),
                                               shell.state().labels)),
      boardUpgrade_(std::make_unique<BoardUpgrade>(*shell.windows().dialingWindow, shell.mainWindow(),
                                                   shell.state().labels))
{
    upgrade_->reconnect = [this] { connect_.connectLink(0); };
    boardUpgrade_->reconnect = [this] { connect_.connectLink(0); };
}

MainFirmwareHost::~MainFirmwareHost() = default;

std::optional<QByteArray> MainFirmwareHost::identify()
{
    return connect_.routine().identify(0);
}

void MainFirmwareHost::disconnect(bool quiet)
{
    // The former value comes back at the end of the scope, so the flag covers just the handlers
    // that run directly inside the emit.
    QScopedValueRollback keep(shell_.state().quietDisconnect, quiet);
    // Emitting the signal, unlike trigger(), runs the handlers even while the action is disabled.
    emit shell_.mainWindow().action("mDisconnect")->triggered();
}

void MainFirmwareHost::disconnectKeepingGateway()
{
    connect_.disconnectKeepingGateway();
}

QString MainFirmwareHost::configuredPort()
{
    return link_.record().portName;
}

QString MainFirmwareHost::findGatewayPort()
{
    return findSerialGateway(connect_.routine(), &shell_.mainWindow());
}

const Gateway& MainFirmwareHost::currentGateway() const
{
    return connect_.gateways().currentGateway();
}

void MainFirmwareHost::takeAddressEntry(const AddressEntry& entry)
{
    connect_.gateways().takeAddressEntry(entry);
}

bool MainFirmwareHost::keepGatewayOnConnect() const
{
    return connect_.gateways().useSelectedGateway();
}

void MainFirmwareHost::setKeepGatewayOnConnect(bool keep)
{
    connect_.gateways().setUseSelectedGateway(keep);
}

std::optional<AddressEntry> MainFirmwareHost::askAddress(const Gateway& gateway)
{
    return connect_.fInsertIp().ask(gateway, true);
}

} // namespace rz
