// A peer that misbehaves on the Telnet level: the answer text stays clean
// and memory stays bounded.
#include "link/commlog.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"
#include "support/linksettings.h"
#include "support/loopbacklistener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
const char kIac = char(255), SB = char(250), SE = char(240), TTYPE = char(24);

struct RawPeer {
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    rz::TelnetClient client;
    rz::Link link;

    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost))
            return false;
        link.attachTelnetClient(&client);
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.linkType = rz::LinkLan;
            s.lanTimeout = 2000;
        });
        client.connectToHost("127.0.0.1", server.serverPort());
        return rz::waitFor([&] { return client.isConnected() && server.hasPendingConnections(); }, 3000) &&
               (peer = server.nextPendingConnection()) != nullptr;
    }
};
} // namespace

TEST(TelnetHostilePeer, SubnegotiationNeverReachesTheAnswerAlsoPastTheLibrarysLimit)
{
    for (const qsizetype size : {qsizetype(100), qsizetype(4) << 20}) {
        SCOPED_TRACE(size);
        RawPeer p;
        ASSERT_TRUE(p.open());
        QByteArray hostile = QByteArray() + kIac + SB + TTYPE + char(0);
        for (qsizetype i = 0; i < size / 8; ++i)
            hostile += "\r\nOK\r\n";
        hostile += QByteArray() + kIac + SE + "\r\nERROR\r\n";
        p.peer->write(hostile);
        const QByteArray answer = p.link.readAnswer(1024);
        EXPECT_EQ(answer, "\r\nERROR\r\n");
        EXPECT_FALSE(rz::isOkAnswer(answer));
    }
}

TEST(TelnetHostilePeer, AGatewayFasterThanTheProgramWaitsAndLosesNothing)
{
    RawPeer p;
    ASSERT_TRUE(p.open());
    const qsizetype bound = rz::TelnetReceiveBuffer::defaultBound;
    QByteArray sent;
    for (int i = 0; sent.size() < 3 * bound; ++i)
        sent += "line " + QByteArray::number(i) + " of text that nobody reads for a while\r\n";
    p.peer->write(sent);
    // Nothing is read for a while: the link keeps no more than its bound.
    rz::sleepProcessing(1500);
    QByteArray kept = p.link.record().telnetBuffer->take();
    EXPECT_LE(kept.size(), bound);
    EXPECT_TRUE(sent.startsWith(kept)) << "the oldest text comes first";
    // Once read, the rest comes, every byte once and in order.
    const QDeadlineTimer deadline(20000);
    while (kept.size() < sent.size() && !deadline.hasExpired()) {
        rz::sleepProcessing(20);
        kept += p.link.record().telnetBuffer->take();
    }
    EXPECT_EQ(kept.size(), sent.size());
    EXPECT_TRUE(kept == sent);
    EXPECT_EQ(p.link.record().telnetBuffer->droppedSoFar(), 0u);
}

TEST(TelnetHostilePeer, AHangUpEndsAWaitingReadAtOnce)
{
    RawPeer p;
    ASSERT_TRUE(p.open());
    changeLinkSettings(p.link, [&](rz::CommSettings& s) { s.lanTimeout = 10000; });
    QTimer::singleShot(200, p.peer, [&] { p.peer->disconnectFromHost(); });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(p.link.readAnswer(1024).isEmpty());
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(p.link.record().telnetBuffer->isClosed());
}

// Streams on which a count of the raw bytes and the protocol library would
// disagree about where a subnegotiation runs: the library's account holds,
// and every text byte after them arrives.
TEST(TelnetHostilePeer, TextAfterAnOddNegotiationOrABrokenSubnegotiationArrivesWhole)
{
    const char DO = char(253);
    QByteArray text;
    for (int i = 0; text.size() < 6001; ++i)
        text += "text " + QByteArray::number(i) + "\r\n";
    text.truncate(6001);
    const struct {
        const char* name;
        QByteArray before;
        QByteArray expected; // what the link's buffer receives
    } cases[] = {
        // The option byte is 255 and the byte after it a text byte 0xFA.
        {"DO 255, then 0xFA", QByteArray() + kIac + DO + kIac, char(0xFA) + text},
        // IAC followed by neither SE nor IAC ends the subnegotiation.
        {"subnegotiation broken by IAC x", QByteArray() + kIac + SB + TTYPE + "yyyyyyyyyy" + kIac + 'x',
         text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer p;
        ASSERT_TRUE(p.open());
        QByteArray stream = c.before;
        if (c.expected.startsWith(char(0xFA)))
            stream += char(0xFA);
        stream += text;
        p.peer->write(stream);
        QByteArray received;
        const QDeadlineTimer deadline(5000);
        while (received.size() < c.expected.size() && !deadline.hasExpired()) {
            rz::sleepProcessing(20);
            received += p.link.record().telnetBuffer->take();
        }
        rz::sleepProcessing(200);
        received += p.link.record().telnetBuffer->take();
        EXPECT_EQ(received.size(), c.expected.size());
        EXPECT_TRUE(received == c.expected);
        EXPECT_EQ(p.link.record().telnetBuffer->droppedSoFar(), 0u);
    }
}

// Text the link could not keep is never dropped without a word: the LOG
// notes how much, and the count that tells a download it is not whole
// holds every byte of it.
TEST(TelnetHostilePeer, DroppedTextIsCountedAndNotedInTheLog)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath("log.txt");
    const struct {
        const char* name;
        std::function<QByteArray()> stream;
        // Handed to the link as the client delivers it, room or not (as
        // the client does at a hang-up), else sent by the peer.
        bool delivered;
        const char* note;
    } cases[] = {
        {"text past the receive buffer at a hang-up",
         [] {
             QByteArray sent;
             for (int i = 0; sent.size() < 3 * rz::TelnetReceiveBuffer::defaultBound; ++i)
                 sent += "line " + QByteArray::number(i) + " that nobody reads\r\n";
             return sent;
         },
         true, " bytes of unread gateway text dropped"},
        {"a subnegotiation past the protocol library's limit",
         [] {
             return QByteArray() + kIac + SB + TTYPE + QByteArray(64 * 1024, 'y') + kIac + SE + "\r\nOK\r\n";
         },
         false, " bytes of an overlong subnegotiation dropped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logPath);
        RawPeer p;
        auto log = std::make_shared<rz::CommLog>();
        ASSERT_TRUE(log->open(logPath));
        p.link.setLogFile(log);
        changeLinkSettings(p.link, [&](rz::CommSettings& s) { s.logEnabled = true; });
        ASSERT_TRUE(p.open());
        if (c.delivered)
            p.link.telnetDataAvailable(c.stream());
        else
            p.peer->write(c.stream());
        const QDeadlineTimer deadline(10000);
        while (p.link.record().telnetBuffer->droppedSoFar() == 0 && !deadline.hasExpired())
            rz::sleepProcessing(20);
        rz::sleepProcessing(300);
        const quint64 dropped = p.link.record().telnetBuffer->droppedSoFar();
        EXPECT_GT(dropped, 0u);
        log->close();
        QFile file(logPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray logged = file.readAll();
        quint64 noted = 0;
        for (qsizetype at = logged.indexOf(c.note); at >= 0; at = logged.indexOf(c.note, at + 1)) {
            const qsizetype start = logged.lastIndexOf("!![", at) + 3;
            noted += logged.mid(start, at - start).toULongLong();
        }
        EXPECT_EQ(noted, dropped) << logged.right(300).constData();
    }
}

namespace
{
// A peer that offers and asks for options the client refuses (WILL and DO of
// options 100 to 149, each answered with DONT or WONT) as fast as it can,
// until `limit` is sent or the connection ends; it reads the answers, or
// never reads a byte.
class NegotiatingPeer
{
  public:
    NegotiatingPeer(qint64 limit, bool reads) : limit_(limit), reads_(reads)
    {
        listener_ = listenOnLoopback(1, port_);
        sender_ = std::thread([this] { send(); });
    }
    ~NegotiatingPeer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        sender_.join();
        if (reader_.joinable())
            reader_.join();
        ::close(listener_);
        if (peer_ >= 0)
            ::close(peer_);
    }
    quint16 port() const { return port_; }
    qint64 sent() const { return sent_; }
    qint64 answered() const { return answered_; }
    bool done() const { return done_; }

  private:
    void send()
    {
        peer_ = ::accept(listener_, nullptr, nullptr);
        if (peer_ >= 0) {
            if (reads_)
                reader_ = std::thread([this] { read(); });
            QByteArray burst;
            for (int option = 100; option < 150; ++option)
                burst += QByteArray() + kIac + char(251) + char(option) + kIac + char(253) + char(option);
            while (sent_ < limit_) {
                const ssize_t n = ::send(peer_, burst.constData(), size_t(burst.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent_ += n;
            }
        }
        done_ = true;
        // A reading peer hangs up once it has its answers.
        const QDeadlineTimer deadline(20000);
        while (reads_ && answered_ < sent_ && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (peer_ >= 0)
            ::shutdown(peer_, SHUT_RDWR);
    }
    void read()
    {
        char buffer[65536];
        for (ssize_t n; (n = ::recv(peer_, buffer, sizeof buffer, 0)) > 0;)
            answered_ += n;
    }

    qint64 limit_;
    bool reads_;
    int listener_ = -1;
    int peer_ = -1;
    quint16 port_ = 0;
    std::atomic<qint64> sent_{0};
    std::atomic<qint64> answered_{0};
    std::atomic<bool> done_{false};
    std::thread sender_;
    std::thread reader_;
};
} // namespace

// Every refused option is answered, but what the peer leaves unread stays
// bounded: past the bound the client answers no more and ends the
// connection as a gateway's hang-up ends it, and the LOG says why. A peer
// that reads its answers is answered every time and keeps the link.
TEST(TelnetHostilePeer, APeerThatNegotiatesAndNeverReadsIsEndedWithItsUnsentDataBounded)
{
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "the peer reads" : "the peer never reads");
        QTemporaryDir dir;
        const QString logPath = dir.filePath("log.txt");
        auto log = std::make_shared<rz::CommLog>();
        ASSERT_TRUE(log->open(logPath));
        // Far more than the system's buffers on the way hold. The peer goes
        // last: the client's end frees its send.
        NegotiatingPeer peer(reads ? qint64(16) << 20 : qint64(256) << 20, reads);
        rz::TelnetClient client;
        rz::Link link;
        link.setLogFile(log);
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.linkType = rz::LinkLan;
            s.logEnabled = true;
        });
        link.attachTelnetClient(&client);
        client.connectToHost("127.0.0.1", peer.port());
        ASSERT_TRUE(rz::waitFor([&] { return client.isConnected(); }, 3000));

        qint64 mostUnsent = 0;
        const QDeadlineTimer deadline(60000);
        const auto answeredAll = [&] { return peer.done() && peer.answered() == peer.sent(); };
        while (client.isConnected() && !answeredAll() && !deadline.hasExpired() &&
               mostUnsent <= 4 * rz::TelnetClient::unsentBound) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            mostUnsent = qMax(mostUnsent, client.unsentBytes());
        }

        EXPECT_LE(mostUnsent, rz::TelnetClient::unsentBound);
        log->close();
        QFile file(logPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const bool noted = file.readAll().contains(" bytes unsent");
        if (reads) {
            EXPECT_TRUE(answeredAll()) << peer.answered() << " of " << peer.sent() << " bytes answered";
            EXPECT_FALSE(noted);
        } else {
            EXPECT_FALSE(client.isConnected()) << peer.sent() << " bytes of negotiation sent";
            EXPECT_TRUE(link.record().telnetBuffer->isClosed());
            EXPECT_TRUE(noted) << "the LOG says why the connection ended";
        }
    }
}
