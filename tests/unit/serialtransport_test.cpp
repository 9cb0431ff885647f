#include "link/link.h"
#include "link/serialtransport.h"
#include "platform/serialport.h"
#include "platform/waits.h"
#include "support/linksettings.h"
#include "support/ptylink.h"
#include "support/ptypair.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class SerialTransport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(useSerialLine(link, pty));
    }
    PtyPair pty;
    rz::Link link;
};
} // namespace

TEST_F(SerialTransport, WritesReachTheLineAndAnswersAreRead)
{
    EXPECT_EQ(link.commWrite("AT\r\n"), 4);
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
    EXPECT_FALSE(rz::SerialTransport::openComPort("/dev/does-not-exist", 57600));
}

TEST_F(SerialTransport, AWorkerThreadWritesAndReadsThroughThePortsOwnThread)
{
    std::atomic<bool> done{false};
    QByteArray answer;
    qint32 written = 0;
    std::thread worker([&] {
        written = link.commWrite("AT\r\n");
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

// A worker's long write goes on while terminal keys come: every key goes
// out, and none lands inside the worker's bytes.
TEST_F(SerialTransport, AKeyNeverLandsInsideAnotherWrite)
{
    const QByteArray block(256 * 1024, 'a');
    std::atomic<bool> written{false};
    std::atomic<bool> underWay{false};
    // The gateway's side takes what comes, as fast as it comes.
    QByteArray received;
    std::thread gateway([&] {
        while (!written) {
            received += pty.read(1);
            underWay = !received.isEmpty();
        }
        received += pty.read(300);
    });
    std::thread worker([&] {
        link.commWrite(block);
        written = true;
    });
    EXPECT_TRUE(rz::waitFor([&] { return underWay.load(); }, 5000));
    int keys = 0;
    do {
        if (link.sendTerminalKey('#') == rz::Link::KeySent::Sent)
            ++keys;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!written);
    worker.join();
    gateway.join();
    EXPECT_EQ(received.count('#'), keys);
    EXPECT_TRUE(received.contains(block));
}

// A peer that never goes quiet, flooding the line or trickling one byte at a
// time just faster than the line's quiet time: the answer read still ends at
// its bound, cut there, and the link reads off the rest while it comes, so
// no next command gets it. The peers run side by side, so the test lasts one
// bound, not one per peer.
TEST(SerialTransportBounds, AnAnswerThatNeverEndsIsCutAtItsBoundAndItsRestReadOff)
{
    struct Peer {
        const char* name;
        int pieceBytes;
        int pauseMs;
    };
    const Peer peers[] = {{"flood", 4096, 0}, {"trickle", 1, 40}};
    struct Run {
        PtyPair pty;
        rz::Link link;
        std::atomic<bool> done{false};
        QByteArray answer;
        QByteArray result;
        bool error = false;
    };
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<Run>> runs;
    std::vector<std::thread> threads;
    for (const Peer& peer : peers) {
        auto run = std::make_unique<Run>();
        ASSERT_TRUE(run->pty.isValid());
        ASSERT_TRUE(useSerialLine(run->link, run->pty));
        Run* r = run.get();
        threads.emplace_back([r, peer, &stop] {
            const QByteArray piece(peer.pieceBytes, 'x');
            while (!stop) {
                r->pty.write(piece);
                std::this_thread::sleep_for(std::chrono::milliseconds(peer.pauseMs));
            }
        });
        threads.emplace_back([r] {
            r->result = r->link.sendAndReadAnswer("AT\r\n", r->answer, 1024, r->error);
            r->done = true;
        });
        runs.push_back(std::move(run));
    }
    // Generous: the bound itself is about a quarter of it.
    const bool ended = rz::waitFor(
        [&] { return std::all_of(runs.begin(), runs.end(), [](const auto& r) { return r->done.load(); }); },
        60000);
    stop = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(ended);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = *runs[i];
        EXPECT_TRUE(r.error) << peers[i].name;
        EXPECT_TRUE(r.result.isEmpty()) << peers[i].name;
        EXPECT_TRUE(r.answer.startsWith("xxxx") && r.answer.count('x') == r.answer.size()) << peers[i].name;
        EXPECT_GE(r.link.answersCutSoFar(), 1u) << peers[i].name;
        // The peer quiet, the reading off ends within about a second.
        EXPECT_TRUE(rz::waitFor([&r] { return !r.link.readingOff(); }, 5000)) << peers[i].name;
    }
}
