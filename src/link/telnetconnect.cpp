// The LAN branch of the connect: address, Telnet connect, first answer,
// login, identification.
#include "link/connectroutine.h"

#include "link/connectui.h"
#include "link/currentgateway.h"
#include "link/link.h"
#include "link/login.h"
#include "link/telnetconnector.h"
#include "platform/waits.h"

namespace rz
{

namespace
{
const int kFirstAnswerSeconds = 5;

bool hasNoAddress(const QByteArray& host)
{
    // The match is on exact text, so another spelling of a zero address counts as an address.
    return host.isEmpty() || host == "0.0.0.0" || host == "000.000.000.000" || host == "__0.__0.__0.__0";
}

// Replaces the label's one "%s" by the value, literally.
QByteArray withHost(const QByteArray& pattern, const QByteArray& host)
{
    // With "Host %s?" the marker is at 5, so the text before it, the host and the text from 7 on
    // are joined. A pattern without a marker comes back unchanged.
    const qsizetype at = pattern.indexOf("%s");
    return at < 0 ? pattern : pattern.left(at) + host + pattern.mid(at + 2);
}

// For exits where no client is held: it resets the connected flag and the windows but leaves the
// connector alone.
BranchOutcome leaveWindows(ConnectRoutine& r, QObject* caller)
{
    r.link().setConnected(false);
    r.ui().setCallerEnabled(caller, true);
    r.ui().hideConnecting();
    r.ui().hideBusy(caller);
    return BranchOutcome::failed();
}

// For exits after connectClient has reported Connected, when the connector holds a client that
// must be closed as well.
BranchOutcome dropClient(ConnectRoutine& r, QObject* caller)
{
    r.telnet().closeClient();
    return leaveWindows(r, caller);
}

// What the gateway says once the connection is open.
QByteArray firstAnswer(Link& link)
{
    link.commWrite("\r\n");
    if (!link.pause(1000))
        return {};
    const qint64 start = secondsClock();
    QByteArray text;
    do
        text = link.commRead(1024);
    // The time is checked only between reads: from a start of 100 another read begins at 105 but
    // not at 106. A cancel or a closed buffer ends the loop earlier, and the text may then be
    // empty.
    while (text.isEmpty() && !link.waitCancelled() && !link.record().telnetBuffer->isClosed() &&
           secondsClock() - start <= kFirstAnswerSeconds);
    return text;
}
} // namespace

BranchOutcome connectTelnet(ConnectRoutine& r, int mode, QObject* caller)
{
    Link& link = r.link();
    ConnectUi& ui = r.ui();
    CurrentGateway& gateways = r.gateways();
    // The current gateway as the dialogs below leave it.
    const Gateway& gateway = gateways.currentGateway();

    // A reconnect skips both dialogs and uses the current gateway as it stands.
    if (!r.reconnecting() && gateway.name == unnamedGatewayName && !gateways.useSelectedGateway()) {
        const std::optional<AddressEntry> entry = ui.askAddress(gateway, true);
        if (!entry)
            return leaveWindows(r, caller);
        if (entry->host.isEmpty() || entry->username.isEmpty() || entry->password.isEmpty())
            return BranchOutcome::failed();
        gateways.takeAddressEntry(*entry);
    } else if (!r.reconnecting() && hasNoAddress(gateway.host)) {
        const std::optional<QByteArray> name = ui.askNewGateway();
        if (!name)
            return leaveWindows(r, caller);
        gateways.selectGateway(*name);
    }

    // Built only after the dialogs, because either of them can change which host and port
    // `gateway` refers to.
    const QByteArray target = gateway.host + ":" + QByteArray::number(gateway.port) + " " +
                              ui.labelOrDefault(107, "Trying to connect...");
    ui.showConnecting();
    ui.setConnectingText(target, target);
    ui.setCallerEnabled(caller, false);

    // On Cancelled and Failed the connector has already detached its client from the link, so
    // leaveWindows is enough. From Connected on, every failure has to go through dropClient.
    switch (r.telnet().connectClient(gateway.host, quint16(gateway.port), ui)) {
    case TelnetConnector::Outcome::Cancelled:
        ui.setConnectCancelTime(secondsClock());
        return leaveWindows(r, caller);
    case TelnetConnector::Outcome::Failed:
        ui.msgBox(withHost(ui.label(52), gateway.host), ui.labelOrDefault(47, "Error"), 16);
        return leaveWindows(r, caller);
    case TelnetConnector::Outcome::Connected:
        break;
    }

    // Waiting for the greeting can take several seconds, so Cancel is checked again before any
    // login starts.
    const QByteArray first = firstAnswer(link);
    // The connecting window offers Cancel until the link is ready.
    if (ui.connectCancelRequested())
        return dropClient(r, caller);
    AddressTaker takeAddress;
    // On a reconnect the taker stays empty, so the login gets no way to change the stored gateway
    // entry.
    if (!r.reconnecting())
        takeAddress = [&gateways](const AddressEntry& entry) { gateways.takeAddressEntry(entry); };
    const LoginResult login = loginTelnet(link, link.record(), gateway, first, ui, takeAddress);
    // Cancel is tested before the refusal, so an operator who cancelled gets no error message
    // about the login.
    if (login == LoginResult::Cancelled || ui.connectCancelRequested())
        return dropClient(r, caller);
    if (login == LoginResult::Refused) {
        ui.msgBox(ui.label(50), ui.labelOrDefault(47, "Error"), 16);
        return dropClient(r, caller);
    }

    sleepProcessing(100);
    // A login alone is not enough: without an identification the client is dropped and status
    // panel 1 shows label 216.
    const std::optional<QByteArray> identification = r.identify(mode);
    if (!identification) {
        ui.msgBox(ui.label(51), ui.labelOrDefault(47, "Error"), 16);
        ui.setStatusPanel(1, ui.label(216));
        return dropClient(r, caller);
    }
    // The link counts as connected only from here, after login and identification have both
    // succeeded; the failure exits through leaveWindows set the flag to false.
    link.setConnected(true);
    ui.setCallerEnabled(caller, true);
    ui.hideConnecting();
    ui.hideBusy(caller);
    return BranchOutcome::connected("[" + gateway.host + "] " + ui.label(213), *identification);
}

} // namespace rz
