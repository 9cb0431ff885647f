#pragma once

#include "emulator/linepacer.h"
#include "emulator/sessionlink.h"

#include <QObject>

#include <libtelnet.h>

class QTcpSocket;

namespace rz::emu
{

class EmulatorState;
class GatewayControl;
class Session;

// One accepted Telnet connection: the server side of the Telnet protocol
// (libtelnet) under a gateway session. On connect it offers WILL ECHO (when
// the Telnet echo is on) and WILL SUPPRESS-GO-AHEAD and asks DO TERMINAL-TYPE;
// other options the client asks for are refused.
class TelnetConnection : public QObject, public SessionLink
{
    Q_OBJECT

  public:
    TelnetConnection(QTcpSocket* socket, EmulatorState& state, GatewayControl& control,
                     QObject* parent = nullptr);
    ~TelnetConnection() override;

    void start();
    Session& session() { return *session_; }
    // Closes the connection from the gateway's side (restart, refused service).
    void drop();

    void send(const QByteArray& bytes) override;
    bool hangUp() override;
    void dropUnsent() override { waiting_.clear(); }

  signals:
    void closed(rz::emu::TelnetConnection* connection);

  private:
    static void onTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handleEvent(telnet_event_t* event);
    void readSocket();
    // Hands the waiting text to the Telnet protocol as the pacing allows.
    void sendWaiting();

    QTcpSocket* socket_;
    EmulatorState& state_;
    Session* session_;
    telnet_telopt_t options_[4];
    telnet_t* telnet_ = nullptr;
    bool closing_ = false;
    QByteArray waiting_;
    LinePacer pacer_;
    bool pacingWait_ = false;
};

} // namespace rz::emu
