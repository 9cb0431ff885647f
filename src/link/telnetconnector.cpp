#include "link/telnetconnector.h"

#include "link/connectui.h"
#include "link/link.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"

#include <memory>

namespace rz
{

namespace
{
struct Attempt {
    bool busy = true;
    bool ok = false;
};
} // namespace

TelnetConnector::TelnetConnector(Link& link, QObject* parent) : QObject(parent), link_(link) {}

TelnetConnector::~TelnetConnector()
{
    closeClient();
    // Abandoned clients are our children and go with us.
}

TelnetConnector::Outcome TelnetConnector::connectClient(const QByteArray& host, quint16 port, ConnectUi& ui)
{
    closeClient();
    auto* client = new TelnetClient(this);
    client->setKeepAlive(keepAlive_);
    auto attempt = std::make_shared<Attempt>();
    const auto onConnected = connect(client, &TelnetClient::connected, this, [attempt] {
        attempt->ok = true;
        attempt->busy = false;
    });
    const auto onFailed = connect(client, &TelnetClient::failed, this, [attempt] {
        attempt->ok = false;
        attempt->busy = false;
    });
    // The gateway may greet at once: its text must reach the link's buffer.
    link_.record().telnetBuffer->clear();
    link_.attachTelnetClient(client);
    client->connectToHost(QString::fromLatin1(host), port);

    // The connect ends by itself (connected, refused, or the system's
    // time-out); Cancel leaves it to do so.
    while (attempt->busy && !ui.connectCancelRequested())
        waitFor([&] { return !attempt->busy || ui.connectCancelRequested(); }, 1000);
    disconnect(onConnected);
    disconnect(onFailed);

    if (attempt->busy) {
        link_.attachTelnetClient(nullptr);
        abandon(client);
        return Outcome::Cancelled;
    }
    if (!attempt->ok) {
        link_.attachTelnetClient(nullptr);
        client->deleteLater();
        return Outcome::Failed;
    }
    client_ = client;
    return Outcome::Connected;
}

void TelnetConnector::abandon(TelnetClient* client)
{
    abandoned_.append(client);
    connect(client, &TelnetClient::connected, this, [this, client] {
        client->disconnectFromHost();
        forget(client);
    });
    connect(client, &TelnetClient::failed, this, [this, client] { forget(client); });
}

void TelnetConnector::forget(TelnetClient* client)
{
    if (!abandoned_.removeOne(client))
        return;
    client->disconnect(this);
    client->deleteLater();
    if (abandoned_.isEmpty())
        emit abandonedAttemptsEnded();
}

void TelnetConnector::closeClient()
{
    if (!client_)
        return;
    TelnetClient* client = client_;
    client_ = nullptr;
    if (link_.telnetClient() == client)
        link_.attachTelnetClient(nullptr);
    // The close may start inside the client's own data delivery: destroy it
    // once that has returned.
    client->disconnectFromHost();
    client->deleteLater();
}

} // namespace rz
