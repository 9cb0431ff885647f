#pragma once

#include "platform/tcpkeepalive.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

namespace rz
{

class Link;
class ConnectUi;
class TelnetClient;

// The Telnet client of the LAN link and its connect attempts. An attempt
// runs without blocking the window while the connecting window offers
// Cancel. A cancelled attempt is left to finish on its own and its client is
// then thrown away; nothing of it outlives this object.
class TelnetConnector : public QObject
{
    Q_OBJECT
  public:
    enum class Outcome { Connected, Failed, Cancelled };

    explicit TelnetConnector(Link& link, QObject* parent = nullptr);
    ~TelnetConnector() override;

    // Creates a new client for the link and connects it to host:port.
    Outcome connectClient(const QByteArray& host, quint16 port, ConnectUi& ui);
    // Disconnects and destroys the client of the link (errors are ignored).
    void closeClient();
    TelnetClient* client() const { return client_; }
    // The socket's keep-alive of the clients to come.
    void setKeepAlive(const TcpKeepAlive& numbers) { keepAlive_ = numbers; }

    // A cancelled attempt whose connect has not ended yet.
    bool abandonedAttemptRunning() const { return !abandoned_.isEmpty(); }

  signals:
    // The last cancelled attempt has ended.
    void abandonedAttemptsEnded();

  private:
    void abandon(TelnetClient* client);
    void forget(TelnetClient* client);

    Link& link_;
    QPointer<TelnetClient> client_;
    QList<TelnetClient*> abandoned_;
    TcpKeepAlive keepAlive_ = telnetKeepAlive;
};

} // namespace rz
