#pragma once

#include "platform/tcpkeepalive.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class QTcpSocket;
struct telnet_t;
union telnet_event_t;

namespace rz
{

// A Telnet client: a TCP socket with the Telnet option negotiation done by
// libtelnet. It announces the terminal type "dumb", lets the server echo and
// suppress go-ahead, and hands received text on through dataReceived() in
// the thread that owns it. Sends from another thread are queued to the
// owner's thread without waiting for it. The protocol library alone says
// what in the stream is text; a subnegotiation too long for it, which it
// would hand on as text, is dropped up to its end and counted
// (textDropped).
//
// Received bytes are taken from the socket only as far as the owner has room
// for them (setReadAllowance); the rest waits in the socket, whose own buffer
// is bounded, so TCP's flow control makes a fast sender wait. readMore()
// takes up what waits once there is room again. What we send is bounded
// too: a peer that leaves more than unsentBound unread (one that streams
// negotiations and reads none of our answers) gets no more, and the
// connection ends.
class TelnetClient : public QObject
{
    Q_OBJECT
  public:
    // At most this much is taken from the socket at once, and the socket
    // keeps no more than this while the owner has no room.
    static constexpr qint64 readChunk = 64 * 1024;
    // A peer that leaves this much of what we sent unread has stopped
    // reading: what goes to a gateway that reads (commands, keys, answers
    // to its negotiation) never comes near it.
    static constexpr qint64 unsentBound = 64 * 1024;

    explicit TelnetClient(QObject* parent = nullptr);
    ~TelnetClient() override;

    // The socket's keep-alive armed at the next connect.
    void setKeepAlive(const TcpKeepAlive& numbers) { keepAlive_ = numbers; }
    // Whether the system took the keep-alive on the connection; without it a
    // peer that goes away without a word is found only by what we send.
    bool keepAliveArmed() const { return keepAliveArmed_; }

    // Starts connecting; connected() or failed() follows.
    void connectToHost(const QString& host, quint16 port);
    bool isConnected() const;
    void disconnectFromHost();
    QString errorString() const;

    // Sends the bytes (IAC doubled by the protocol layer). False when the
    // link is not open or the socket refused the data.
    bool sendText(const QByteArray& text);
    bool sendChar(char c) { return sendText(QByteArray(1, c)); }
    // Bytes written to the socket that it has not yet handed to the system.
    qint64 unsentBytes() const;

    // How many received bytes the owner takes now; none: the socket keeps
    // them until readMore(). Without an allowance everything is taken.
    void setReadAllowance(std::function<qsizetype()> allowance) { allowance_ = std::move(allowance); }
    // Takes what waits in the socket, as far as the allowance lets it. In
    // the client's thread.
    void readMore();

  signals:
    void connected();
    void failed(const QString& reason);
    void disconnected();
    void dataReceived(const QByteArray& text);
    // Bytes the library handed on as text that were no text of the peer.
    void textDropped(qsizetype bytes);
    // The peer left more than unsentBound of what we sent unread: the
    // connection was ended, as a hang-up of the peer ends it.
    void peerStoppedReading(qint64 unsent);

  private:
    static void onTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* userData);
    void handleEvent(telnet_event_t* event);
    // Takes received bytes as far as the allowance lets it; once the
    // connection is gone, all that is left.
    void readSocket();
    void resetProtocol();
    // Writes what the protocol layer sends, unless the peer has stopped
    // reading; false when it did not go out.
    bool writeToSocket(const char* data, qint64 size);

    QTcpSocket* socket_;
    telnet_t* telnet_ = nullptr;
    std::function<qsizetype()> allowance_;
    TcpKeepAlive keepAlive_ = telnetKeepAlive;
    bool keepAliveArmed_ = false;
    bool reading_ = false;
    bool sendFailed_ = false;
    bool peerStoppedReading_ = false;
    // A subnegotiation too long for the library: skipped up to its IAC SE.
    bool skippingSubnegotiation_ = false;
    qsizetype skipped_ = 0;
    std::atomic<bool> connected_{false};
};

} // namespace rz
