// The ISDN-modem branch of the connect: number, adapter commands, dial,
// login and identification.
#include "link/dialup.h"

#include "link/connectui.h"
#include "link/currentgateway.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "link/login.h"
#include "link/modemcall.h"
#include "link/modemui.h"
#include "platform/serialport.h"
#include "platform/waits.h"

namespace rz
{

namespace
{

constexpr int kErrorIcon = 16;

// The windows come back; the failure tail closes the port.
BranchOutcome giveUp(ConnectUi& ui, QObject* caller)
{
    ui.setCallerEnabled(caller, true);
    ui.hideConnecting();
    ui.hideBusy(caller);
    return BranchOutcome::failed();
}

} // namespace

BranchOutcome connectIsdnModem(ConnectRoutine& r, int mode, QObject* caller, ModemUi& windows,
                               const ComPortResolver& resolve)
{
    Link& link = r.link();
    ConnectUi& ui = r.ui();
    CurrentGateway& gateways = r.gateways();
    const Gateway& gateway = gateways.currentGateway();

    // Number and login are asked for together, and only when no number is stored; a stored one is
    // dialled without a question.
    if (gateway.phoneNumber.isEmpty()) {
        if (const auto entry = windows.askNumber()) {
            gateways.takePhoneNumber(entry->number);
            gateways.takeLogin(entry->username, entry->password);
        }
    }
    // Still empty when the operator gave no number. No window has been changed and no port opened
    // yet, so there is nothing to restore.
    if (gateway.phoneNumber.isEmpty())
        return BranchOutcome::failed();

    ui.setConnectingText(ui.labelOrDefault(735, "Connecting"),
                         ui.labelOrDefault(107, "Trying to connect..."));
    ui.showConnecting();
    ui.setCallerEnabled(caller, false);
    // Stays false through dialling and login, and turns true only after the gateway has been
    // identified.
    link.setConnected(false);

    const QString file = isdnModemFile(r.gateways().appDataFolder());
    const QByteArray name = link.record().isdnModemName;
    // The link receives the port before the test, so the check below looks at its handle and later
    // steps reach the adapter through the link.
    link.usePort(openIsdnModem(file, name, resolve), 0);
    if (!link.record().handle) {
        ui.msgBox(ui.label(719), ui.label(47), kErrorIcon);
        return BranchOutcome::failed();
    }
    IsdnModemRecord record;
    // The dial sequence needs the adapter's record, looked up by the same file and name the port
    // was opened with.
    if (!isdnModemFind(file, name, record))
        return BranchOutcome::failed();

    switch (isdnDialSequence(link, record, gateway.phoneNumber, ui)) {
    case IsdnDialResult::Connected:
        // Needs the handle, which the test above has shown to be set.
        watchModemCall(*link.record().handle);
        break;
    case IsdnDialResult::NoConnection:
        // The next connect asks for a number again.
        gateways.takePhoneNumber({});
        return BranchOutcome::failed();
    // These two keep the phone number, so the next connect dials it again without asking.
    case IsdnDialResult::Refused:
    case IsdnDialResult::WriteFailed:
        return BranchOutcome::failed();
    }

    // The call only reaches the gateway; the login must succeed before identify can question it.
    if (loginSerial(link, link.record(), gateway) != LoginResult::LoggedIn) {
        ui.msgBox(ui.label(50), ui.labelOrDefault(47, "Error"), kErrorIcon);
        return giveUp(ui, caller);
    }
    sleepProcessing(100);
    const std::optional<QByteArray> identification = r.identify(mode);
    // No value means the gateway could not be identified, which fails the connect although the
    // login went through.
    if (!identification) {
        ui.msgBox(ui.label(51), ui.labelOrDefault(47, "Error"), kErrorIcon);
        ui.setStatusPanel(1, ui.label(216));
        return giveUp(ui, caller);
    }
    link.setConnected(true);
    ui.setCallerEnabled(caller, true);
    ui.hideConnecting();
    ui.hideBusy(caller);
    // The status text joins label 213 and the adapter's name, not the gateway's; the
    // identification is passed on separately.
    return BranchOutcome::connected(ui.label(213) + ", " + name, *identification);
}

} // namespace rz
