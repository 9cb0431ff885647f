#include "shell/mainvoicehost.h"

#include "link/currentgateway.h"
#include "link/link.h"
#include "link/portsearch.h"
#include "link/ui/connectwindows.h"
#include "pages/firmware/firmwarehost.h"
#include "platform/serialport.h"
#include "shell/connectcommands.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"

#include <QDir>
#include <QFileInfo>

namespace rz
{

MainVoiceHost::MainVoiceHost(Shell& shell, Link& link, ConnectCommands& connect, FirmwareHost& firmware)
    : shell_(shell), link_(link), connect_(connect), firmware_(firmware)
{
}

void MainVoiceHost::disconnect()
{
    firmware_.disconnect(false);
}

VoicePortResult MainVoiceHost::openVoicePort()
{
    SearchFlags flags;
    QByteArray errors;
    TComm found =
        searchSerialPortsVoice(link_, link_.comm, flags, connect_.ui(), &shell_.mainWindow(), errors);
    link_.comm = found;
    if (flags.bootLoader)
        return VoicePortResult::BootLoader;
    if (link_.comm.handle && link_.comm.handle->isOpen())
        return VoicePortResult::Open;
    return flags.notFound ? VoicePortResult::OpenFailed : VoicePortResult::NotFound;
}

QString MainVoiceHost::gatewayFolder() const
{
    const QString file = filePathOf(connect_.gateways().currentGateway);
    return QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator();
}

TfFirm& MainVoiceHost::transferWindow()
{
    return *shell_.windows().fFirm;
}

} // namespace rz
