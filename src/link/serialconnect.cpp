// The serial branch of the connect: port search, login, identification.
#include "link/connectroutine.h"

#include "link/connectui.h"
#include "link/currentgateway.h"
#include "link/link.h"
#include "link/login.h"
#include "link/portsearch.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QScopeGuard>

namespace rz
{

namespace
{
// A failure after the search: the port closes and the windows come back.
BranchOutcome giveUp(ConnectRoutine& r, QObject* caller)
{
    r.link().closePort();
    r.ui().setCallerEnabled(caller, true);
    r.ui().hideConnecting();
    r.ui().hideBusy(caller);
    return BranchOutcome::done();
}

// Login and identification on the port the search left open. A failure shows
// its message and `failurePanel` in status panel 1 and closes the port.
std::optional<QByteArray> loginAndIdentify(ConnectRoutine& r, int mode, QObject* caller,
                                           const QByteArray& failurePanel)
{
    ConnectUi& ui = r.ui();
    ui.showBusy(2, caller);
    if (loginSerial(r.link(), r.link().record(), r.gateways().currentGateway()) != LoginResult::LoggedIn) {
        ui.msgBox(ui.label(50), ui.labelOrDefault(47, "Error"), 16);
        giveUp(r, caller);
        return std::nullopt;
    }
    sleepProcessing(100);
    const std::optional<QByteArray> identification = r.identify(mode);
    if (!identification) {
        ui.msgBox(ui.label(51), ui.labelOrDefault(47, "Error"), 16);
        ui.setStatusPanel(1, failurePanel);
        giveUp(r, caller);
    }
    return identification;
}
} // namespace

BranchOutcome connectSerial(ConnectRoutine& r, int mode, QObject* caller)
{
    Link& link = r.link();
    ConnectUi& ui = r.ui();
    QByteArray sectionErrors;
    SearchFlags flags;
    link.takeFoundPort(searchSerialPorts(link, link.record(), flags, ui, caller, sectionErrors));

    if (flags.cancelled) {
        link.releasePort();
        return BranchOutcome::done();
    }
    if (flags.bootLoader) {
        const bool accepted = ui.msgBox(ui.label(205), ui.label(54), 4 | 32) == 6;
        link.closePort();
        if (accepted)
            ui.startSerialFirmwareUpgrade(link.record().portName, caller);
        return BranchOutcome::done();
    }
    if (flags.notFound) {
        ui.msgBox(sectionErrors, ui.labelOrDefault(47, "Error"), 16);
        ui.showCommSettings(caller);
        ui.setCallerEnabled(caller, false);
        link.setConnected(false);
        return BranchOutcome::done();
    }
    if (!link.record().handle) {
        ui.msgBox(sectionErrors, ui.labelOrDefault(47, "Error"), 16);
        link.setConnected(false);
        return BranchOutcome::done();
    }

    const std::optional<QByteArray> identification = loginAndIdentify(r, mode, caller, ui.label(51));
    if (!identification)
        return BranchOutcome::done();
    link.setConnected(true);
    return BranchOutcome::connected("[" + link.record().portName.toLocal8Bit() + "] " + ui.label(213),
                                    *identification);
}

QString findSerialGateway(ConnectRoutine& r, QObject* caller)
{
    Link& link = r.link();
    ConnectUi& ui = r.ui();
    QByteArray sectionErrors;
    SearchFlags flags;
    link.takeFoundPort(searchSerialPorts(link, link.record(), flags, ui, caller, sectionErrors));
    link.setConnected(false);
    if (flags.cancelled) {
        link.releasePort();
        return {};
    }
    if (!link.record().handle) {
        ui.msgBox(sectionErrors, ui.labelOrDefault(47, "Error"), 16);
        return {};
    }
    // A unit found in its boot loader goes on like any other: only a login
    // and an identification make the port one to flash. Whatever link the
    // settings name, these exchanges run on the port found.
    const quint8 configured = link.record().linkType;
    link.setLinkType(LinkSerial);
    const auto configuredAgain = qScopeGuard([&link, configured] { link.setLinkType(configured); });
    if (!loginAndIdentify(r, ConnectRoutine::Quiet, caller, ui.label(216)))
        return {};
    ui.hideBusy(caller);
    link.closePort();
    return link.record().portName;
}

} // namespace rz
