#include "platform/telnetclient.h"

#include "platform/tcpkeepalive.h"

#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QThread>
#include <cstring>
#include <libtelnet.h>
#include <utility>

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
// The library's only word that it gave up buffering a subnegotiation: it
// sets no error code for it (nor for any warning).
const char kOverflowWarning[] = "buffer size limit";
} // namespace

TelnetClient::TelnetClient(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    // Beyond what the socket keeps, the sender waits in TCP's flow control.
    socket_->setReadBufferSize(readChunk);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        // A gateway that goes away without a word ends the connection.
        keepAliveArmed_ = armTcpKeepAlive(socket_->socketDescriptor(), keepAlive_);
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
    skipped_ = 0;
    telnet_ = telnet_init(kOptions, &TelnetClient::onTelnetEvent, 0, this);
}

void TelnetClient::connectToHost(const QString& host, quint16 port)
{
    socket_->abort();
    connected_ = false;
    keepAliveArmed_ = false;
    peerStoppedReading_ = false;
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

qint64 TelnetClient::unsentBytes() const
{
    return socket_->bytesToWrite();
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
        const qint64 room = !open || !allowance_ ? readChunk : qint64(allowance_());
        if (room <= 0)
            return;
        // Asking for more than the socket holds lets it read on from the
        // network once it had stopped for want of room.
        const QByteArray raw = socket_->read(qMin(room, readChunk));
        if (raw.isEmpty())
            return;
        if (telnet_)
            telnet_recv(telnet_, raw.constData(), size_t(raw.size()));
        if (skipped_ > 0)
            emit textDropped(std::exchange(skipped_, 0));
    }
}

bool TelnetClient::writeToSocket(const char* data, qint64 size)
{
    if (peerStoppedReading_)
        return false;
    // What the system takes now is not held against the peer.
    if (socket_->bytesToWrite() + size > unsentBound)
        socket_->flush();
    const qint64 unsent = socket_->bytesToWrite();
    if (unsent + size > unsentBound) {
        peerStoppedReading_ = true;
        emit peerStoppedReading(unsent);
        // Every reader and streaming page sees the link gone, as at a hang-up.
        socket_->abort();
        return false;
    }
    return socket_->write(data, size) == size;
}

void TelnetClient::onTelnetEvent(telnet_t*, telnet_event_t* event, void* userData)
{
    static_cast<TelnetClient*>(userData)->handleEvent(event);
}

void TelnetClient::handleEvent(telnet_event_t* event)
{
    switch (event->type) {
    case TELNET_EV_DATA:
        if (skippingSubnegotiation_)
            skipped_ += qsizetype(event->data.size);
        else
            emit dataReceived(QByteArray(event->data.buffer, qsizetype(event->data.size)));
        break;
    case TELNET_EV_WARNING:
        // The library gives up buffering an overlong subnegotiation and
        // hands its rest on as data; that rest is no text of the gateway.
        if (event->error.msg && std::strstr(event->error.msg, kOverflowWarning))
            skippingSubnegotiation_ = true;
        break;
    case TELNET_EV_IAC:
        if (event->iac.cmd == TELNET_SE)
            skippingSubnegotiation_ = false;
        break;
    case TELNET_EV_SEND:
        if (!writeToSocket(event->data.buffer, qint64(event->data.size)))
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
