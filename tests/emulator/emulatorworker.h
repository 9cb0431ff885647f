#pragma once

#include "emulator/gatewaycontrol.h"
#include "emulator/session.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>

class QTcpServer;
class QTimer;

namespace rz::emu
{

class EmulatorState;
class PtyLine;
class TelnetConnection;

// The transports of one emulated gateway, living in the emulator's thread:
// the Telnet listener on 127.0.0.1 with its connections and the serial pty.
// Also carries out restarts and refused service.
class EmulatorWorker : public QObject, public GatewayControl
{
    Q_OBJECT

  public:
    explicit EmulatorWorker(EmulatorState& state, QObject* parent = nullptr);
    ~EmulatorWorker() override;

    // Port 0 takes a free port. False when the listener or the pty failed.
    bool startTransports(quint16 port);
    void stopTransports();
    void push(const QByteArray& text, std::optional<Channel> only);
    // The gateway's end of a channel goes at once, whatever it still had to
    // send: its Telnet connections are closed, its serial line is unplugged.
    void hangUp(Channel channel);

    void restartGateway(int bootMs) override;
    void refuseConnections(bool refuse) override;
    void enterBootLoader() override;

  private:
    void acceptConnections();
    void forget(TelnetConnection* connection);
    void updateListening();
    void endBoot();

    EmulatorState& state_;
    QTcpServer* server_ = nullptr;
    QList<TelnetConnection*> connections_;
    PtyLine* serial_ = nullptr;
    QTimer* bootTimer_ = nullptr;
    QTimer* startUpLines_ = nullptr; // a slow unit's progress lines while it boots
    quint16 port_ = 0;
    bool refusing_ = false;
    bool booting_ = false;
};

} // namespace rz::emu
