#pragma once

#include "link/comm.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace rz
{

class Link;
class ConnectUi;
class CurrentGateway;
class TelnetConnector;

// How a link-type branch of the connect ended.
struct BranchOutcome {
    enum Kind {
        Connected,   // logged in and identified: the success tail follows
        FailureTail, // not connected: the common failure tail follows
        Done,        // the branch cleaned up and reported on its own
    };
    Kind kind = FailureTail;
    QByteArray statusText;     // what the link is, after the gateway's name
    QByteArray identification; // status bar panel 1

    static BranchOutcome connected(QByteArray status, QByteArray id) { return {Connected, status, id}; }
    static BranchOutcome failed() { return {FailureTail, {}, {}}; }
    static BranchOutcome done() { return {Done, {}, {}}; }
};

// The one way to open a link (connectLink): returns at once when a link is
// open, otherwise opens one by the configured link type, logs in,
// identifies the gateway, opens the communication LOG and shows the
// connected state. Everything runs in the GUI thread; waits keep the window
// alive.
class ConnectRoutine : public QObject
{
    Q_OBJECT
  public:
    // mode: 1 interactive (the identification may warn about old firmware), 0 quiet.
    enum Mode { Quiet = 0, Interactive = 1 };
    using Branch = std::function<BranchOutcome(ConnectRoutine&, int mode, QObject* caller)>;
    using Closer = std::function<void(ConnectRoutine&)>;

    ConnectRoutine(Link& link, CurrentGateway& gateways, ConnectUi& ui, QObject* parent = nullptr);
    ~ConnectRoutine() override;

    // True when the link is connected afterwards.
    bool connectLink(int mode, QObject* caller);
    // Opens the link again to the current gateway as it stands, after it
    // restarted: the connect asks neither for its address nor for its login.
    bool reconnect(QObject* caller);
    bool reconnecting() const { return reconnecting_; }

    Link& link() { return link_; }
    CurrentGateway& gateways() { return gateways_; }
    ConnectUi& ui() { return ui_; }
    TelnetConnector& telnet() { return *telnet_; }

    // The branch of a link type; the serial and LAN branches are built in,
    // the dial-up (3) and ISDN-modem (4) ones are set by their module.
    void setBranch(quint8 linkType, Branch branch) { branches_[linkType] = std::move(branch); }
    // How a link of that type is closed by the disconnect (the hang-up).
    void setCloser(quint8 linkType, Closer closer) { closers_[linkType] = std::move(closer); }

    // Identifies the gateway over the open link and hands the answers to
    // the window; returns the identification text, nothing when the gateway
    // could not be identified (no device type, or the link was lost).
    std::optional<QByteArray> identify(int mode);

    // Closes the link by its type (the port, the Telnet client, the call);
    // the connected flag and the window are the disconnect's business.
    void closeLink();

    // The communication LOG file of a connect.
    static QString commLogPath(const QString& documentsFolder, const QByteArray& gatewayName, bool append,
                               const QDateTime& now);

  private:
    BranchOutcome notBuilt(const QByteArray& what);
    void successTail(const BranchOutcome& outcome, QObject* caller);
    void failureTail(QObject* caller);
    void openCommLog();
    // The LOG says when the system refused the Telnet socket its keep-alive.
    void noteMissingKeepAlive();

    Link& link_;
    CurrentGateway& gateways_;
    ConnectUi& ui_;
    TelnetConnector* telnet_;
    std::map<quint8, Branch> branches_;
    std::map<quint8, Closer> closers_;
    bool connecting_ = false;
    bool reconnecting_ = false;
};

// The built-in branches.
BranchOutcome connectSerial(ConnectRoutine& routine, int mode, QObject* caller);
BranchOutcome connectTelnet(ConnectRoutine& routine, int mode, QObject* caller);

// The serial firmware upgrade without a configured port: searches the
// candidate ports, logs in and identifies the gateway on the port found
// (whatever the link type), then closes that port again. The record keeps
// the port's name, which is returned; empty after a reported failure or a
// cancelled search. The link is not connected afterwards.
QString findSerialGateway(ConnectRoutine& routine, QObject* caller);

} // namespace rz
