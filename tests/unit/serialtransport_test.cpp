#include "link/link.h"
#include "platform/serialport.h"
#include "platform/waits.h"
#include "support/ptypair.h"

#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
class SerialTransport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        link.comm.linkType = rz::LinkSerial;
        link.comm.handle = link.openComPort(pty.slavePath(), 57600);
        ASSERT_TRUE(link.comm.handle);
    }
    PtyPair pty;
    rz::Link link;
};
} // namespace

TEST_F(SerialTransport, WritesReachTheLineAndAnswersAreRead)
{
    EXPECT_EQ(link.commWrite(link.comm, "AT\r\n"), 4);
    EXPECT_EQ(pty.read(300), "AT\r\n");
    pty.write("\r\nOK\r\n");
    EXPECT_EQ(link.commRead(128), "\r\nOK\r\n");
}

TEST_F(SerialTransport, ReadStopsAtNulAndAtTheBufferSize)
{
    pty.write(QByteArray("ab\0cd", 5));
    EXPECT_EQ(link.commRead(128), "ab");
    pty.write("0123456789");
    rz::sleepProcessing(50);
    EXPECT_EQ(link.commRead(5), "cd01"); // size - 1 characters; the rest stays unread
    EXPECT_EQ(link.commRead(128), "23456789");
}

TEST_F(SerialTransport, APauseLongerThanTheLineTimeoutEndsTheAnswer)
{
    pty.write("S70=1");
    QTimer::singleShot(600, [this] { pty.write("\r\nOK\r\n"); });
    EXPECT_EQ(link.readAnswer(1024), "S70=1");
    rz::sleepProcessing(600);
    EXPECT_EQ(link.readAnswer(1024), "\r\nOK\r\n");
}

TEST_F(SerialTransport, SendCommandNeedsAFinalOkLine)
{
    QByteArray answer;
    bool error = false;
    QTimer::singleShot(50, [this] { pty.write("BOOK\r\nERROR\r\n"); });
    EXPECT_TRUE(link.sendAndReadAnswer("AT%S00=BOOK\r\n", answer, 1024, error).isEmpty());
    EXPECT_TRUE(error);
    EXPECT_EQ(answer, "BOOK\r\nERROR\r\n");
    QTimer::singleShot(50, [this] { pty.write("\r\nOK\r\n"); });
    EXPECT_EQ(link.sendCommand("AT\r\n", answer, 1024), "\r\nOK\r\n");
}

TEST(SerialPortOpen, AMissingPortGivesNoHandle)
{
    rz::Link link;
    EXPECT_FALSE(link.openComPort("/dev/does-not-exist", 57600));
}

TEST_F(SerialTransport, AWorkerThreadWritesAndReadsThroughThePortsOwnThread)
{
    std::atomic<bool> done{false};
    QByteArray answer;
    qint32 written = 0;
    std::thread worker([&] {
        written = link.commWrite(link.comm, "AT\r\n");
        answer = link.commRead(128);
        done = true;
    });
    // The port's own thread (this one) keeps serving the worker's calls.
    QByteArray received;
    EXPECT_TRUE(rz::waitFor(
        [&] {
            received += pty.read(1);
            return received == "AT\r\n";
        },
        3000));
    pty.write("\r\nOK\r\n");
    EXPECT_TRUE(rz::waitFor([&] { return done.load(); }, 3000));
    worker.join();
    EXPECT_EQ(written, 4);
    EXPECT_EQ(answer, "\r\nOK\r\n");
}
