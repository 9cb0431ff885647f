#include "platform/telnetclient.h"

#include "platform/tcpkeepalive.h"

#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QThread>
#include <libtelnet.h>

namespace rz
{

namespace
{
// What we agree to: the server echoes and suppresses go-ahead; we report
// our terminal type when asked.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};
const char kTerminalType[] = "dumb";
// What the socket itself keeps of the received stream while the owner has no
// room; beyond it the sender waits in TCP's flow control.
constexpr qint64 kSocketBuffer = 64 * 1024;
// One read of the socket at most, whatever room the owner has.
constexpr qint64 kReadChunk = 64 * 1024;
} // namespace

TelnetClient::TelnetClient(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    socket_->setReadBufferSize(kSocketBuffer);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // A gateway that goes away without a word ends the connection.
        armTcpKeepAlive(socket_->socketDescriptor(), telnetKeepAlive);
        connected_ = true;
        emit connected();
    });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        connected_ = false;
        // The gateway's last text goes on before the end is known, room or
        // not: it can no longer be left waiting in the socket.
        readSocket();
        emit disconnected();
    });
    connect(socket_, &QTcpSocket::readyRead, this, &TelnetClient::readSocket);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        connected_ = socket_->state() == QAbstractSocket::ConnectedState;
        if (socket_->state() != QAbstractSocket::ConnectedState)
            emit failed(socket_->errorString());
    });
}

TelnetClient::~TelnetClient()
{
    socket_->abort();
    if (telnet_)
        telnet_free(telnet_);
}

void TelnetClient::resetProtocol()
{
    if (telnet_)
        telnet_free(telnet_);
    skippingSubnegotiation_ = false;
    rawState_ = RawState::Data;
    telnet_ = telnet_init(kOptions, &TelnetClient::onTelnetEvent, 0, this);
}

void TelnetClient::connectToHost(const QString& host, quint16 port)
{
    socket_->abort();
    connected_ = false;
    resetProtocol();
    socket_->connectToHost(host, port);
}

bool TelnetClient::isConnected() const
{
    if (QThread::currentThread() != thread())
        return connected_;
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void TelnetClient::disconnectFromHost()
{
    if (QThread::currentThread() != thread()) {
        connected_ = false;
        QMetaObject::invokeMethod(
            this, [this] { disconnectFromHost(); }, Qt::QueuedConnection);
        return;
    }
    // abort(): no waiting for unsent data of a link we are giving up on.
    socket_->abort();
}

QString TelnetClient::errorString() const
{
    return socket_->errorString();
}

bool TelnetClient::sendText(const QByteArray& text)
{
    if (QThread::currentThread() != thread()) {
        // A worker never waits for the GUI thread: the send is queued there.
        if (!connected_)
            return false;
        QMetaObject::invokeMethod(
            this, [this, text] { sendText(text); }, Qt::QueuedConnection);
        return true;
    }
    if (!isConnected() || !telnet_)
        return false;
    sendFailed_ = false;
    telnet_send(telnet_, text.constData(), size_t(text.size()));
    socket_->flush();
    return !sendFailed_ && isConnected();
}

QByteArray TelnetClient::withinSubnegotiationLimit(const QByteArray& bytes)
{
    // The protocol library hands the rest of an overlong subnegotiation on
    // as text; its bytes past our limit never reach the library.
    QByteArray kept;
    kept.reserve(bytes.size());
    for (const char c : bytes) {
        const bool iac = c == char(TELNET_IAC);
        switch (rawState_) {
        case RawState::Data:
            rawState_ = iac ? RawState::Iac : RawState::Data;
            break;
        case RawState::Iac:
            rawState_ = c == char(TELNET_SB) ? RawState::Sb : RawState::Data;
            subnegotiationSize_ = 0;
            break;
        case RawState::Sb:
            if (iac) {
                rawState_ = RawState::SbIac;
            } else if (++subnegotiationSize_ > kSubnegotiationLimit) {
                continue;
            }
            break;
        case RawState::SbIac:
            // IAC IAC is a data byte of the subnegotiation; IAC SE ends it.
            rawState_ = c == char(TELNET_SE) ? RawState::Data : RawState::Sb;
            break;
        }
        kept += c;
    }
    return kept;
}

void TelnetClient::readMore()
{
    readSocket();
}

void TelnetClient::readSocket()
{
    // A handler of our text that waits for events must not read in between:
    // the protocol library takes the stream in order, once.
    if (reading_ || !socket_->isOpen())
        return;
    const QScopedValueRollback reading(reading_, true);
    for (;;) {
        const bool open = socket_->state() == QAbstractSocket::ConnectedState;
        const qint64 room = !open || !allowance_ ? kReadChunk : qint64(allowance_());
        if (room <= 0)
            return;
        // Asking for more than the socket holds lets it read on from the
        // network once it had stopped for want of room.
        const QByteArray raw = socket_->read(qMin(room, kReadChunk));
        if (raw.isEmpty())
            return;
        // Bytes of the protocol's own never become more text than they were.
        const QByteArray bytes = withinSubnegotiationLimit(raw);
        if (telnet_ && !bytes.isEmpty())
            telnet_recv(telnet_, bytes.constData(), size_t(bytes.size()));
    }
}

void TelnetClient::onTelnetEvent(telnet_t*, telnet_event_t* event, void* userData)
{
    static_cast<TelnetClient*>(userData)->handleEvent(event);
}

void TelnetClient::handleEvent(telnet_event_t* event)
{
    switch (event->type) {
    case TELNET_EV_DATA:
        if (!skippingSubnegotiation_)
            emit dataReceived(QByteArray(event->data.buffer, qsizetype(event->data.size)));
        break;
    case TELNET_EV_WARNING:
        // The library gives up buffering an overlong subnegotiation and
        // hands its rest on as data; that rest is no text of the gateway.
        if (event->error.errcode == TELNET_EOVERFLOW)
            skippingSubnegotiation_ = true;
        break;
    case TELNET_EV_IAC:
        if (event->iac.cmd == TELNET_SE)
            skippingSubnegotiation_ = false;
        break;
    case TELNET_EV_SEND:
        if (socket_->write(event->data.buffer, qint64(event->data.size)) != qint64(event->data.size))
            sendFailed_ = true;
        break;
    case TELNET_EV_TTYPE:
        if (event->ttype.cmd == TELNET_TTYPE_SEND)
            telnet_ttype_is(telnet_, kTerminalType);
        break;
    case TELNET_EV_ERROR:
        socket_->abort();
        break;
    default:
        break;
    }
}

} // namespace rz
