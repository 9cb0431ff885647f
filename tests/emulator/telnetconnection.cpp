/*
 * Joins a TCP socket to a Session by way of libtelnet. Received bytes go through telnet_recv(),
 * which reports data and negotiation to handleEvent(), and the data goes on to the session. The
 * session's output comes in through send(), waits in waiting_ until the configured rate allows it,
 * and passes telnet_send(); the encoded bytes come back as TELNET_EV_SEND, the one place where the
 * socket is written.
 */
#include "emulator/telnetconnection.h"

#include "emulator/emulatorstate.h"
#include "emulator/session.h"

#include <QTcpSocket>
#include <QTimer>

namespace rz::emu
{

TelnetConnection::TelnetConnection(QTcpSocket* socket, EmulatorState& state, GatewayControl& control,
                                   QObject* parent)
    : QObject(parent), socket_(socket), state_(state),
      session_(new Session(state, *this, control, Channel::Telnet, this))
{
    socket_->setParent(this);
    // Read once here for the option table, which has to live as long as telnet_ because libtelnet
    // keeps a pointer to it. The entry with -1 ends the table.
    const bool echo = state.config().telnetEcho;
    options_[0] = {TELNET_TELOPT_ECHO, static_cast<unsigned char>(echo ? TELNET_WILL : TELNET_WONT),
                   TELNET_DONT};
    options_[1] = {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO};
    options_[2] = {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO};
    options_[3] = {-1, 0, 0};
    telnet_ = telnet_init(options_, &TelnetConnection::onTelnetEvent, 0, this);
    connect(socket_, &QTcpSocket::readyRead, this, &TelnetConnection::readSocket);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        session_->detach();
        emit closed(this);
    });
}

TelnetConnection::~TelnetConnection()
{
    // Cuts the signals first, so that closing the socket during destruction does not call back
    // into this object.
    socket_->disconnect(this);
    if (telnet_)
        telnet_free(telnet_);
}

void TelnetConnection::start()
{
    // The offers are made before greet(), so they reach the client ahead of the login prompt.
    if (state_.config().telnetEcho)
        telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    session_->greet();
}

void TelnetConnection::drop()
{
    // Detached first, so the session adds nothing more; hangUp() still sends what it had already
    // said.
    session_->detach();
    hangUp();
}

void TelnetConnection::send(const QByteArray& bytes)
{
    if (closing_ || !telnet_)
        return;
    waiting_ += bytes;
    sendWaiting();
}

void TelnetConnection::sendWaiting()
{
    // A rate of 0 or less means no pacing, and the whole buffer goes out in one pass.
    const int rate = state_.config().telnetBytesPerSecond;
    while (!waiting_.isEmpty() && !closing_) {
        qint64 wanted = waiting_.size();
        if (rate > 0) {
            // The pacer counts a line's ten bits a byte.
            wanted = qMin(wanted, pacer_.allowance(rate * 10));
            if (wanted <= 0) {
                // One timer is enough: further send() calls during the wait only add to waiting_.
                if (!pacingWait_) {
                    pacingWait_ = true;
                    QTimer::singleShot(2, this, [this] {
                        pacingWait_ = false;
                        sendWaiting();
                    });
                }
                return;
            }
        }
        telnet_send(telnet_, waiting_.constData(), static_cast<size_t>(wanted));
        pacer_.took(wanted);
        waiting_.remove(0, wanted);
    }
    // Reached when the loop ends, not when pacing returns early, so the pacer hears of an idle
    // line only then.
    pacer_.ranDry();
}

bool TelnetConnection::hangUp()
{
    // The flag makes a second call do nothing. The remaining bytes are sent without regard to the
    // rate, as no timer will come back for them.
    if (!closing_) {
        // What the gateway has said goes out before the line drops.
        if (!waiting_.isEmpty() && telnet_)
            telnet_send(telnet_, waiting_.constData(), static_cast<size_t>(waiting_.size()));
        waiting_.clear();
        closing_ = true;
        // Sends what is still buffered, then closes.
        socket_->disconnectFromHost();
    }
    return true;
}

void TelnetConnection::readSocket()
{
    // The socket is emptied even while closing; the bytes are then dropped.
    const QByteArray bytes = socket_->readAll();
    if (!closing_ && !bytes.isEmpty())
        telnet_recv(telnet_, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TelnetConnection::onTelnetEvent(telnet_t*, telnet_event_t* event, void* self)
{
    static_cast<TelnetConnection*>(self)->handleEvent(event);
}

void TelnetConnection::handleEvent(telnet_event_t* event)
{
    switch (event->type) {
    case TELNET_EV_DATA:
        session_->feed(QByteArray(event->data.buffer, static_cast<qsizetype>(event->data.size)));
        break;
    case TELNET_EV_SEND:
        // libtelnet may produce output when the peer has already gone, so the state is checked
        // before writing.
        if (socket_->state() == QAbstractSocket::ConnectedState)
            socket_->write(event->data.buffer, static_cast<qint64>(event->data.size));
        break;
    case TELNET_EV_WILL:
        // The client has agreed to the terminal type option; this asks for the name, which arrives
        // as TELNET_EV_TTYPE with the command IS.
        if (event->neg.telopt == TELNET_TELOPT_TTYPE)
            telnet_ttype_send(telnet_);
        break;
    case TELNET_EV_TTYPE:
        if (event->ttype.cmd == TELNET_TTYPE_IS && event->ttype.name)
            state_.setTerminalType(QByteArray(event->ttype.name));
        break;
    case TELNET_EV_ERROR:
        hangUp();
        break;
    default:
        break;
    }
}

} // namespace rz::emu
