// A peer that misbehaves on the Telnet level: the answer text stays clean
// and memory stays bounded.
#include "link/commlog.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"
#include "support/linksettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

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
