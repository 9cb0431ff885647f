#include "link/connectroutine.h"

#include "link/commlog.h"
#include "link/connectui.h"
#include "link/currentgateway.h"
#include "link/gatewayname.h"
#include "link/identification.h"
#include "link/link.h"
#include "link/telnetconnector.h"
#include "platform/serialport.h"
#include "platform/telnetclient.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace rz
{

ConnectRoutine::ConnectRoutine(Link& link, CurrentGateway& gateways, ConnectUi& ui, QObject* parent)
    : QObject(parent), link_(link), gateways_(gateways), ui_(ui), telnet_(new TelnetConnector(link, this))
{
    branches_[LinkSerial] = connectSerial;
    branches_[LinkLan] = connectTelnet;
    branches_[LinkModem] = [](ConnectRoutine& r, int, QObject*) {
        return r.notBuilt("Connecting through a dial-up modem is not available in this version.");
    };
    branches_[LinkIsdnModem] = [](ConnectRoutine& r, int, QObject*) {
        return r.notBuilt("Connecting through an ISDN modem is not available in this version.");
    };
    connect(telnet_, &TelnetConnector::abandonedAttemptsEnded, this, [this] { ui_.setConnectCancelTime(0); });
}

ConnectRoutine::~ConnectRoutine() = default;

BranchOutcome ConnectRoutine::notBuilt(const QByteArray& what)
{
    ui_.msgBox(what, ui_.labelOrDefault(47, "Error"), 16);
    return BranchOutcome::failed();
}

bool ConnectRoutine::connectLink(int mode, QObject* caller)
{
    // A connect already under way (a click that slipped through one of its
    // waits) gets the link as it stands.
    if (link_.record().hasOpenPort() || link_.record().connected || connecting_)
        return link_.record().connected;
    connecting_ = true;
    // The login, the identification and what follows are one run: once one
    // of them gave up on the rest of an answer, the others fail at once.
    const Link::CommandRun commands(link_);
    // The connecting window's Cancel ends the link's waits at once, the
    // login's included.
    link_.setCancelCheck([this] { return ui_.connectCancelRequested(); });
    const auto noCancel = qScopeGuard([this] { link_.setCancelCheck({}); });
    const bool asUnnamed = !gateways_.useSelectedGateway() && !reconnecting_;
    if (asUnnamed)
        gateways_.beginUnnamedConnection();
    link_.setConnected(false);

    BranchOutcome outcome = BranchOutcome::failed();
    const auto branch = branches_.find(link_.record().linkType);
    if (branch != branches_.end() && branch->second)
        outcome = branch->second(*this, mode, caller);

    if (asUnnamed)
        gateways_.endUnnamedConnection(outcome.kind == BranchOutcome::Connected);
    if (outcome.kind == BranchOutcome::Connected)
        successTail(outcome, caller);
    else if (outcome.kind == BranchOutcome::FailureTail)
        failureTail(caller);
    connecting_ = false;
    return link_.record().connected;
}

bool ConnectRoutine::reconnect(QObject* caller)
{
    const QScopedValueRollback again(reconnecting_, true);
    return connectLink(Quiet, caller);
}

std::optional<QByteArray> ConnectRoutine::identify(int mode)
{
    int gatewayType = ui_.gatewayType();
    const Identification id = identifyGateway(link_, ui_, mode == Interactive, gatewayType);
    ui_.identified(id, gatewayType);
    if (id.outcome == IdentifyOutcome::NoDeviceType || id.outcome == IdentifyOutcome::LinkLost)
        return std::nullopt;
    return id.text;
}

void ConnectRoutine::successTail(const BranchOutcome& outcome, QObject* caller)
{
    ui_.hideBusy(caller);
    ui_.setStatusPanel(0, CurrentGateway::statusTextOf(gateways_.currentGateway().name, outcome.statusText));
    ui_.setStatusPanel(1, outcome.identification);
    ui_.showConnected();
    if (link_.record().logEnabled)
        openCommLog();
    noteMissingKeepAlive();
    QByteArray answer;
    link_.sendCommand("AT&M0\r\n", answer, 32);
}

void ConnectRoutine::noteMissingKeepAlive()
{
    // The socket's keep-alive is what finds a Telnet gateway gone while the
    // operator's line in the Terminal holds the probe back.
    const TelnetClient* client = link_.telnetClient();
    if (link_.record().linkType == LinkLan && client && !client->keepAliveArmed())
        link_.logNote("the system refused the TCP keep-alive: a gateway that goes away while a line typed in "
                      "the Terminal is unfinished is not found");
}

void ConnectRoutine::failureTail(QObject* caller)
{
    link_.setConnected(false);
    // A modem branch that gave up leaves no port or call open behind it.
    const quint8 type = link_.record().linkType;
    if ((type == LinkModem || type == LinkIsdnModem) && link_.record().handle)
        link_.closePort();
    ui_.setCallerEnabled(caller, true);
    ui_.hideConnecting();
    ui_.setStatusPanel(0, CurrentGateway::statusTextOf(gateways_.currentGateway().name, ui_.label(214)));
}

QString ConnectRoutine::commLogPath(const QString& documentsFolder, const QByteArray& gatewayName,
                                    bool append, const QDateTime& now)
{
    // The name becomes a folder: only a name that stays inside the
    // documents folder does.
    const bool named =
        gatewayName != unnamedGatewayName && gatewayNameProblem(gatewayName) == GatewayNameProblem::None;
    const QString folder = named ? QDir(documentsFolder).filePath(toUi(gatewayName)) : documentsFolder;
    const QString file = append ? QStringLiteral("log.txt") : now.toString("yyyyMMddHHmmss") + ".txt";
    return QDir(folder).filePath(file);
}

void ConnectRoutine::openCommLog()
{
    const QString path = commLogPath(gateways_.documentsFolder(), gateways_.currentGateway().name,
                                     link_.record().logAppend, QDateTime::currentDateTime());
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Appending: a connect never empties a LOG written before.
    auto log = std::make_shared<CommLog>();
    link_.setLogFile(log->open(path) ? log : nullptr);
}

void ConnectRoutine::closeLink()
{
    // Nothing reads the link any more, also not the rest of an answer: a
    // modem's hang-up talks to the port itself.
    link_.stopReadingOff();
    switch (link_.record().linkType) {
    case LinkSerial:
        link_.closePort();
        break;
    case LinkLan:
        link_.releasePort();
        telnet_->closeClient();
        break;
    default: {
        const auto closer = closers_.find(link_.record().linkType);
        if (closer != closers_.end() && closer->second)
            closer->second(*this);
        link_.releasePort();
        break;
    }
    }
}

} // namespace rz
