/*
 * Runs the Telnet listener, its connections and the serial line of one gateway, and plays its
 * restarts. startTransports() must succeed before the rest has anything to work on. The flags
 * refusing_ and booting_ together decide whether the listener is open, and updateListening()
 * applies them after each change. A restart closes Telnet and marks the serial session as booting
 * until bootTimer_ leads to endBoot().
 */
#include "emulator/emulatorworker.h"

#include "emulator/emulatorstate.h"
#include "emulator/ptyline.h"
#include "emulator/session.h"
#include "emulator/telnetconnection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace rz::emu
{

EmulatorWorker::EmulatorWorker(EmulatorState& state, QObject* parent) : QObject(parent), state_(state) {}

EmulatorWorker::~EmulatorWorker()
{
    stopTransports();
}

bool EmulatorWorker::startTransports(quint16 port)
{
    stopTransports();
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &EmulatorWorker::acceptConnections);
    if (!server_->listen(QHostAddress::LocalHost, port)) {
        stopTransports();
        return false;
    }
    // With port 0 the system picks the number; it is kept so that the listener can reopen on the
    // same port after a restart.
    port_ = server_->serverPort();
    state_.setTelnetPort(port_);

    serial_ = new PtyLine(state_, *this, this);
    if (!serial_->open()) {
        stopTransports();
        return false;
    }
    state_.setSerialPath(serial_->path());

    bootTimer_ = new QTimer(this);
    bootTimer_->setSingleShot(true);
    connect(bootTimer_, &QTimer::timeout, this, &EmulatorWorker::endBoot);
    startUpLines_ = new QTimer(this);
    connect(startUpLines_, &QTimer::timeout, this,
            [this] { serial_->session().push("Start: loading modules ...\r\n"); });
    refusing_ = false;
    booting_ = false;
    return true;
}

void EmulatorWorker::stopTransports()
{
    // Connections go before the server, which by default is the parent of the sockets it hands
    // out. Deleting a null pointer does nothing and each pointer is reset, so this also cleans up
    // a half-finished start or a second call.
    for (TelnetConnection* connection : std::as_const(connections_))
        delete connection;
    connections_.clear();
    delete server_;
    server_ = nullptr;
    delete serial_;
    serial_ = nullptr;
    delete bootTimer_;
    bootTimer_ = nullptr;
    delete startUpLines_;
    startUpLines_ = nullptr;
}

void EmulatorWorker::acceptConnections()
{
    // Several clients may be waiting when the signal arrives, so take them until none is left.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto* connection = new TelnetConnection(socket, state_, *this, this);
        connections_.append(connection);
        connect(connection, &TelnetConnection::closed, this, &EmulatorWorker::forget);
        state_.countTelnetConnection();
        connection->start();
    }
}

void EmulatorWorker::forget(TelnetConnection* connection)
{
    // Closed from inside its own handlers: delete it later.
    if (connections_.removeOne(connection))
        connection->deleteLater();
}

void EmulatorWorker::push(const QByteArray& text, std::optional<Channel> only)
{
    // Without a channel the text goes to both Telnet and serial.
    if (!only || *only == Channel::Telnet) {
        for (TelnetConnection* connection : std::as_const(connections_))
            connection->session().push(text);
    }
    if (serial_ && (!only || *only == Channel::Serial))
        serial_->session().push(text);
}

void EmulatorWorker::hangUp(Channel channel)
{
    if (channel == Channel::Serial) {
        if (serial_)
            serial_->unplug();
        return;
    }
    // A closed connection leaves connections_ through forget(), so loop over a copy that stays
    // unchanged while connections are dropped.
    const QList<TelnetConnection*> open = connections_;
    for (TelnetConnection* connection : open) {
        connection->dropUnsent();
        connection->drop();
    }
}

void EmulatorWorker::updateListening()
{
    if (!server_)
        return;
    // Either flag alone keeps the listener closed; ending a boot does not lift a refusal, nor the
    // other way round.
    const bool wanted = !refusing_ && !booting_;
    if (wanted && !server_->isListening())
        server_->listen(QHostAddress::LocalHost, port_);
    else if (!wanted && server_->isListening())
        server_->close();
}

void EmulatorWorker::refuseConnections(bool refuse)
{
    refusing_ = refuse;
    updateListening();
}

void EmulatorWorker::restartGateway(int bootMs)
{
    if (!server_)
        return;
    // Set before updateListening(), so the listener is closed before the open connections are
    // dropped and a client cannot reconnect during the boot.
    booting_ = true;
    updateListening();
    const QList<TelnetConnection*> open = connections_;
    for (TelnetConnection* connection : open)
        connection->drop();
    serial_->session().setBooting(true);
    // A negative time counts as 0. Another restart during the boot starts the timer afresh, so the
    // full time runs again.
    bootTimer_->start(qMax(0, bootMs));
    if (const int every = state_.config().progressLineMs; every > 0)
        startUpLines_->start(every);
}

void EmulatorWorker::enterBootLoader()
{
    if (serial_)
        serial_->enterBootLoader();
}

void EmulatorWorker::endBoot()
{
    // Must be cleared first, or updateListening() would leave the listener closed.
    booting_ = false;
    startUpLines_->stop();
    updateListening();
    serial_->session().push("\r\nInit: OK\r\n");
    serial_->session().reboot(true);
}

} // namespace rz::emu
