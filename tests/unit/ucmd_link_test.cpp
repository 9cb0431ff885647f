/*
 * Drives a UcmdLink over real UDP sockets on loopback, with a plain socket playing the board. A
 * test sends a request through the link, takes it from the peer, answers from the peer and then
 * checks what the link hands on, its counters and the log text. The peer learns the loader's port
 * from the datagram it receives, so a test has to receive before it replies. Reading the log
 * closes it, so that comes after the last exchange.
 */
#include "firmware/ucmd/loaderclock.h"
#include "firmware/ucmd/ucmdlink.h"
#include "firmware/ucmd/ucmdlog.h"
#include "platform/userfolders.h"
#include "ucmd_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace rz::ucmd;

namespace
{

// A UDP socket on a loopback address standing in for the board.
class Peer
{
  public:
    explicit Peer(const char* ip = "127.0.0.1")
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, ip, &address.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The socket was bound with port 0, which lets the kernel pick a free port; getsockname
        // tells which one, in network byte order.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Peer() { ::close(fd_); }
    quint16 port() const { return port_; }

    // Waits up to two seconds, so a request that does not come fails the test instead of hanging
    // it; a timeout gives an empty array. Also notes the sender's port, the only place reply()
    // gets its target from.
    QByteArray receive()
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return {};
        char buffer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        loaderPort_ = ntohs(from.sin_port);
        return QByteArray(buffer, int(n));
    }
    void sendTo(quint16 port, const QByteArray& bytes)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ::sendto(fd_, bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof to);
    }
    void reply(const QByteArray& bytes) { sendTo(loaderPort_, bytes); }

  private:
    int fd_ = -1;
    quint16 port_ = 0;
    quint16 loaderPort_ = 0;
};

class UcmdLinkTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The log's default path lies in the documents folder, so the roots must move to the
        // temporary folder before the log opens.
        rz::setUserFolderRootsForTest(dir.path() + "/docs", dir.path() + "/data");
        ASSERT_TRUE(log.open());
        ASSERT_TRUE(link.ldrOpenSocket("127.0.0.1", board.port()).ok());
    }
    void TearDown() override { rz::setUserFolderRootsForTest({}, {}); }

    // Waits for the reply the peer sent and takes it.
    UcmdLink::Received receiveSoon()
    {
        // Up to 100 waits of 20 ms, about two seconds. A counted datagram ends the loop even if
        // the link hands nothing on, as with an odd length. The count is cumulative: once one
        // datagram has come, the first look returns, with or without a new one.
        for (int i = 0; i < 100; ++i) {
            link.waitReadable(20);
            const auto r = link.ucmdRecv();
            if (r.kind != UcmdLink::Received::Nothing || link.rxCount() > 0)
                return r;
        }
        return {};
    }
    QByteArray logText()
    {
        log.close();
        QFile file(UcmdLog::defaultPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    static QByteArray header(std::uint8_t opcode, std::uint8_t seq, std::uint32_t addr = 0x1000,
                             std::uint32_t p1 = 0x2000, std::uint32_t p2 = 0x3000)
    {
        UcmdPacket packet;
        packet.opcode = opcode;
        packet.seq = seq;
        packet.addr = addr;
        packet.param1 = p1;
        packet.param2 = p2;
        return packet.encode();
    }

    QTemporaryDir dir;
    RecordingLoaderView view;
    UcmdLog log;
    LoaderClock clock;
    UcmdLink link{log, view, clock};
    Peer board;
};

TEST_F(UcmdLinkTest, RequestsCountSequenceFromOneAndTheTwoHundredFiftySixthCarriesZero)
{
    // The sequence is one byte: request 255 carries 0xFF and request 256 wraps to 0, while the
    // send count goes on to 256.
    for (int i = 1; i <= 256; ++i) {
        ASSERT_TRUE(link.ucmdSend(ERASE, 0x400u * i, 0, 0).ok());
        const auto packet = UcmdPacket::decode(board.receive());
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->seq, std::uint8_t(i)) << i;
        EXPECT_EQ(packet->addr, 0x400u * i);
    }
    EXPECT_EQ(link.txSeq(), 0);
    EXPECT_EQ(link.txCount(), 256);
}

TEST_F(UcmdLinkTest, ReplyFromTheBoardIsTakenAndLoggedWithItsFields)
{
    ASSERT_TRUE(link.ucmdSend(MODE, 3, 0, 2, QByteArray(16, '\x5A')).ok());
    board.receive();
    board.reply(header(MODOK, 1, 0x10000, 0x2000, 0x50000));
    const auto r = receiveSoon();
    ASSERT_EQ(r.kind, UcmdLink::Received::Datagram);
    EXPECT_EQ(r.packet.opcode, MODOK);
    EXPECT_EQ(link.rxSeq(), 1);
    EXPECT_EQ(link.rxCount(), 1);
    const QByteArray text = logText();
    // The digest of the MODE request is never written.
    EXPECT_EQ(text, QByteArray("<++  MODE    (  1   )         3         0         2  (hidden)\r\n"
                               "-->  MODOK   (     1)     10000      2000     50000  \r\n"));
}

TEST_F(UcmdLinkTest, OddLengthsAreCountedAndLoggedButNotHandedOnAndEmptyOnesNotLogged)
{
    ASSERT_TRUE(link.ucmdSend(ERASE, 0, 0, 0).ok());
    board.receive();
    // Four bytes behind a bare header make a length the link does not hand on: it is counted, but
    // the last sequence stays 0 although the header says 9. The log shows the extra bytes as
    // little-endian words, 34 12 as 1234.
    board.reply(header(0x42, 9) + QByteArray("\x34\x12\x78\x56", 4));
    auto r = receiveSoon();
    EXPECT_EQ(r.kind, UcmdLink::Received::Nothing);
    EXPECT_EQ(link.rxCount(), 1);
    EXPECT_EQ(link.rxSeq(), 0);
    board.reply(QByteArray());
    // receiveSoon() would return at once here, as the count is already 1, so this loop waits for
    // the count to reach 2.
    for (int i = 0; i < 50 && link.rxCount() < 2; ++i) {
        link.waitReadable(20);
        link.ucmdRecv();
    }
    EXPECT_EQ(link.rxCount(), 2);
    const QByteArray text = logText();
    EXPECT_TRUE(text.endsWith("-->          (     9)      1000      2000      3000  1234 5678 \r\n"))
        << text.constData();
    EXPECT_EQ(text.count('\n'), 2);
}

TEST_F(UcmdLinkTest, WriteBlocksShowTheirFirstEightWordsAndChallengesAreHidden)
{
    QByteArray block(1024, '\0');
    for (int i = 0; i < 1024; ++i)
        block[i] = char(i);
    ASSERT_TRUE(link.ucmdSend(WRITE, 0x10400, 0, 0, block).ok());
    board.receive();
    board.reply(header(PSWERR, 1) + QByteArray(16, '\x77'));
    ASSERT_EQ(receiveSoon().kind, UcmdLink::Received::Datagram);
    const QByteArray text = logText();
    // Little-endian words again: bytes 00 01 read 0100 and bytes 0E 0F read 0F0E. The line ends
    // after eight of the block's 512 words.
    EXPECT_TRUE(text.startsWith("<++  WRITE   (  1   )     10400         0         0  "
                                "0100 0302 0504 0706 0908 0B0A 0D0C 0F0E \r\n"))
        << text.constData();
    EXPECT_FALSE(text.contains("7777"));
    EXPECT_TRUE(text.contains("PSWERR  (     1)      1000      2000      3000  (hidden)\r\n"));
}

TEST_F(UcmdLinkTest, DatagramsCountByTheBoardsAddressWhateverItsPort)
{
    ASSERT_TRUE(link.ucmdSend(ERASE, 0, 0, 0).ok());
    board.receive();
    const quint16 loaderPort = link.localPort();
    ASSERT_NE(loaderPort, 0);
    Peer otherAddress("127.0.0.2");
    // An error reply with the sequence of the outstanding ERASE: only its source address sets it
    // apart from a real answer.
    otherAddress.sendTo(loaderPort, header(ERAERR, 1));
    // Nothing is expected, so the loop has to outlast the delivery: ten looks with waits of up to
    // 20 ms.
    for (int i = 0; i < 10; ++i) {
        link.waitReadable(20);
        EXPECT_EQ(link.ucmdRecv().kind, UcmdLink::Received::Nothing);
    }
    EXPECT_EQ(link.rxCount(), 0);
    EXPECT_EQ(link.rxSeq(), 0);

    // The board's address, another port: a board may answer through another socket.
    Peer otherPort;
    otherPort.sendTo(loaderPort, header(ERAOK, 1));
    link.waitReadable(2000);
    const UcmdLink::Received received = link.ucmdRecv();
    ASSERT_EQ(received.kind, UcmdLink::Received::Datagram);
    EXPECT_EQ(received.packet.opcode, ERAOK);
    EXPECT_EQ(link.rxCount(), 1);
    EXPECT_EQ(link.rxSeq(), 1);
    // The sent ERASE and the answer; nothing of the other address.
    const QByteArray text = logText();
    EXPECT_EQ(text.count('\n'), 2);
    EXPECT_TRUE(text.contains("-->  ERAOK ")) << text.constData();
}

TEST_F(UcmdLinkTest, ProgressLineReplacesItsLineWithCountsAndValues)
{
    view.lines = {"title", "", "other"};
    link.setProgressLine(1);
    ASSERT_TRUE(link.ucmdSend(ERASE, 0, 0, 0).ok());
    link.ucmdProgress(0x10400, 0x10000, 0x50000);
    EXPECT_EQ(view.lines[1], "Send/Recv:  1/0 (  1/  0),  Addr:  10400,  10000,  50000");
    EXPECT_EQ(view.lines[2], "other");
}

TEST_F(UcmdLinkTest, LogIsTheOwnersOnlyAndLivesInTheDocumentsFolder)
{
    EXPECT_EQ(UcmdLog::defaultPath(), rz::documentsFolder() + "D5edev.log");
    EXPECT_EQ(QFileInfo(UcmdLog::defaultPath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(QFileInfo::exists("D5edev.log"));
}

TEST_F(UcmdLinkTest, AnAddressThatIsNotDottedIpv4OpensNoSocket)
{
    // SetUp has already opened this link on a good address; the refused call must leave it closed,
    // not on the old socket.
    const LoaderResult result = link.ldrOpenSocket("gateway.example", 2222);
    EXPECT_EQ(result.error, LoaderError::SocketOpen);
    EXPECT_FALSE(link.isOpen());
}

} // namespace
