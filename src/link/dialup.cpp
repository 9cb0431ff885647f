/*
 * Connects over a dial-up modem and gives the connect routine the branches and hang-ups of both
 * modem link types. A dial-up connect finds a number, dials it, logs in over the serial line and
 * identifies the other end; the link is marked connected only after that last step. Failing to get
 * or dial a number returns failed at once, while a later failure shows a message and goes through
 * endCall, which hangs up.
 */
#include "link/dialup.h"

#include "link/connectui.h"
#include "link/currentgateway.h"
#include "link/hayesmodem.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "link/login.h"
#include "link/modemui.h"
#include "platform/waits.h"

namespace rz
{

namespace
{

constexpr int kErrorIcon = 16;

// A failure after the call was made: the call ends and the windows come back.
BranchOutcome endCall(ConnectRoutine& r, QObject* caller, HayesModem& modem)
{
    ConnectUi& ui = r.ui();
    r.link().setConnected(false);
    ui.setCallerEnabled(caller, true);
    ui.hideConnecting();
    ui.hideBusy(caller);
    modem.hangUp();
    return BranchOutcome::done();
}

} // namespace

BranchOutcome connectDialUp(ConnectRoutine& r, int mode, QObject* caller, HayesModem& modem, ModemUi& windows)
{
    Link& link = r.link();
    ConnectUi& ui = r.ui();
    // Held by reference, so a login that takeLogin stores below is the one loginSerial uses.
    const Gateway& gateway = r.gateways().currentGateway();

    QByteArray number = gateway.phoneNumber;
    if (number.isEmpty()) {
        // The number is for this call only; the login is kept for it.
        if (const auto entry = windows.askNumber()) {
            number = entry->number;
            r.gateways().takeLogin(entry->username, entry->password);
        }
    }
    // Still empty when the dialog gave no entry or an entry without a number; dialModem is then
    // not called.
    if (number.isEmpty() || !modem.dialModem(number))
        return BranchOutcome::failed();

    ui.showBusy(2, caller);
    if (loginSerial(link, link.record(), gateway) != LoginResult::LoggedIn) {
        ui.msgBox(ui.label(50), ui.labelOrDefault(47, "Error"), kErrorIcon);
        return endCall(r, caller, modem);
    }
    sleepProcessing(100);
    const std::optional<QByteArray> identification = r.identify(mode);
    if (!identification) {
        ui.msgBox(ui.label(51), ui.labelOrDefault(47, "Error"), kErrorIcon);
        ui.setStatusPanel(1, ui.label(51));
        return endCall(r, caller, modem);
    }
    link.setConnected(true);
    return BranchOutcome::connected(ui.label(213) + ", " + link.record().modemName, *identification);
}

void installModemLinks(ConnectRoutine& routine, HayesModem& modem, ModemUi& windows, QObject* mainWindow,
                       ComPortResolver resolve)
{
    // The modem and windows are captured by reference and used at each connect, long after this
    // function returned.
    routine.setBranch(LinkModem, [&modem, &windows](ConnectRoutine& r, int mode, QObject* caller) {
        return connectDialUp(r, mode, caller, modem, windows);
    });
    routine.setBranch(LinkIsdnModem, [&windows, resolve](ConnectRoutine& r, int mode, QObject* caller) {
        return connectIsdnModem(r, mode, caller, windows, resolve);
    });
    routine.setCloser(LinkModem, [&modem](ConnectRoutine&) { modem.hangUp(); });
    routine.setCloser(LinkIsdnModem, [mainWindow](ConnectRoutine& r) {
        Link& link = r.link();
        // The modem name is read from the link record at hang-up, not at installation, so it names
        // the modem in use then.
        hangUpIsdnModem(link, isdnModemFile(r.gateways().appDataFolder()), link.record().isdnModemName,
                        r.ui(), mainWindow);
    });
}

} // namespace rz
