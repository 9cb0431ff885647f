/*
 * Serves the voice page: its disconnect goes through the firmware host, a lost link goes to the
 * monitor host, and the voice port is opened here. openVoicePort takes the configured port when
 * there is one and searches the serial ports otherwise; either way the link receives the result.
 */
#include "shell/mainvoicehost.h"

#include "link/currentgateway.h"
#include "link/link.h"
#include "link/portsearch.h"
#include "link/serialtransport.h"
#include "link/ui/mainconnectui.h"
#include "monitor/monitorhost.h"
#include "pages/firmware/firmwarehost.h"
#include "shell/connectcommands.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"

#include <QDir>
#include <QFileInfo>

namespace rz
{

namespace
{
constexpr qint32 kVoiceSpeed = 57600;
} // namespace

MainVoiceHost::MainVoiceHost(Shell& shell, Link& link, ConnectCommands& connect, FirmwareHost& firmware,
                             MonitorHost& monitor)
    : shell_(shell), link_(link), connect_(connect), firmware_(firmware), monitor_(monitor)
{
}

void MainVoiceHost::disconnect()
{
    firmware_.disconnect(false);
}

void MainVoiceHost::linkLost()
{
    monitor_.linkLost();
}

VoicePortResult MainVoiceHost::openVoicePort()
{
    // A port set in the settings is the operator's choice: whatever answers
    // on it, the commands themselves find out.
    if (!link_.record().portName.isEmpty()) {
        link_.usePort(SerialTransport::openComPort(link_.record().portName, kVoiceSpeed), kVoiceSpeed);
        // A configured port that does not open ends here as OpenFailed; no search follows.
        return link_.record().handle ? VoicePortResult::Open : VoicePortResult::OpenFailed;
    }
    SearchFlags flags;
    QByteArray errors;
    link_.takeFoundPort(
        searchSerialPortsVoice(link_, link_.record(), flags, connect_.ui(), &shell_.mainWindow(), errors));
    // Tested before the port, so a boot loader is reported even when the search also left a port
    // open.
    if (flags.bootLoader)
        return VoicePortResult::BootLoader;
    return link_.record().hasOpenPort() ? VoicePortResult::Open : VoicePortResult::NotFound;
}

// Ends with a separator, so a file name can be appended directly.
QString MainVoiceHost::gatewayFolder() const
{
    // Where the other export files of the current gateway are proposed.
    return QDir::toNativeSeparators(QDir::cleanPath(connect_.gateways().gatewayFolder())) + QDir::separator();
}

TransferProgress& MainVoiceHost::transferWindow()
{
    return *shell_.windows().transferProgress;
}

} // namespace rz
