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

TEST(TelnetHostilePeer, AGatewayThatNeverStopsSendingDropsItsOldestTextAndSaysSo)
{
    RawPeer p;
    ASSERT_TRUE(p.open());
    QTemporaryDir dir;
    changeLinkSettings(p.link, [&](rz::CommSettings& s) { s.logEnabled = true; });
    p.link.setLogFile(std::make_shared<rz::CommLog>());
    ASSERT_TRUE(p.link.record().logFile->open(dir.filePath("log.txt")));
    const qsizetype bound = rz::TelnetReceiveBuffer::defaultBound;
    p.peer->write(QByteArray(bound, 'a') + QByteArray(bound / 2, 'b'));
    rz::waitFor([&] { return p.peer->bytesToWrite() == 0; }, 5000);
    rz::sleepProcessing(300);
    const QByteArray kept = p.link.record().telnetBuffer->take();
    EXPECT_EQ(kept.size(), bound);
    EXPECT_TRUE(kept.endsWith(QByteArray(bound / 2, 'b')));
    QFile log(dir.filePath("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("bytes of unread gateway text dropped"));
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
