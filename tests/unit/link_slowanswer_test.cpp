// A gateway that pauses inside an answer longer than the serial line's
// quiet: an answer it has begun (text beyond the command's echo) is read on
// to its result line, in slices that a stop ends at once, for as long as an
// answer is waited for; a stop hands its rest to the link's reader, which
// reads it to its line. An echo alone ends at the quiet as before.

#include "link/link.h"
#include "platform/waits.h"
#include "support/ptylink.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const QByteArray kCommand = "AT&SPR\r\n";
const QByteArray kEcho = "AT&SPR\r\n";
const QByteArray kHead = "\r\n#pr E1PRI RUNNING\r\nLayer1: L1P1 L1P2\r\n";
const QByteArray kTail = "Layer2: L2P1 L2P2\r\n#29..31: a28 a29 a30 b28 b29 b30\r\n\r\nOK\r\n";
// Longer than the line's quiet (about 230 ms), far shorter than an answer's 15 s.
constexpr int kPauseMs = 1000;

class SlowAnswer : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(useSerialLine(link, pty));
    }
    // The command goes out; the gateway has it.
    void write(const QByteArray& command)
    {
        ASSERT_EQ(link.commWrite(command), command.size());
        ASSERT_EQ(pty.read(300), command);
    }
    // What is left on the line for the next read.
    QByteArray left() { return link.transport().readFor(4096, 300); }
    // The gateway sends `text` `ms` from now, while the test's thread
    // handles its events; never after the test.
    void sendLater(int ms, const QByteArray& text)
    {
        later.setSingleShot(true);
        QObject::connect(&later, &QTimer::timeout, [this, text] { pty.write(text); });
        later.start(ms);
    }

    PtyPair pty;
    rz::Link link;
    QTimer later;
};

} // namespace

TEST_F(SlowAnswer, AnAnswerBegunIsReadOnPastTheQuietToItsResultLine)
{
    write(kCommand);
    pty.write(kEcho + kHead);
    sendLater(kPauseMs, kTail);
    EXPECT_EQ(link.readAnswer(4096).toStdString(), (kEcho + kHead + kTail).toStdString());
    EXPECT_EQ(left().toStdString(), "");
    EXPECT_EQ(link.answersCutSoFar(), 0u);
}

// An echo alone is no answer begun: the read ends at the quiet, the
// answer that comes later is the next read's.
TEST_F(SlowAnswer, AnEchoAloneEndsAtTheQuiet)
{
    write(kCommand);
    pty.write(kEcho);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(link.readAnswer(4096).toStdString(), kEcho.toStdString());
    EXPECT_LT(took.elapsed(), 2500);
    pty.write(kHead + kTail);
    EXPECT_EQ(link.readAnswer(4096).toStdString(), (kHead + kTail).toStdString());
}

// A download waits out a pause inside an answer by its own clock, reading
// again: the link takes what came so far.
TEST_F(SlowAnswer, ADownloadTakesWhatCameSoFar)
{
    link.setAnswerLimits({1 << 20, 60, false});
    write(kCommand);
    pty.write(kEcho + kHead);
    sendLater(kPauseMs, kTail);
    EXPECT_EQ(link.readAnswer(4096).toStdString(), (kEcho + kHead).toStdString());
    rz::sleepProcessing(kPauseMs);
    EXPECT_EQ(link.readAnswer(4096).toStdString(), kTail.toStdString());
}

// A worker stopped while it reads on leaves the read within a slice; the
// link's reader reads the rest to its result line, so nothing of it is
// left for the next command.
TEST_F(SlowAnswer, AStopEndsTheReadAtOnceAndTheLinksReaderReadsTheRestToItsLine)
{
    write(kCommand);
    pty.write(kEcho + kHead);
    QByteArray answer;
    std::unique_ptr<QThread> worker(QThread::create([&] { answer = link.readAnswer(4096); }));
    worker->start();
    // Past the line's quiet: the worker reads on.
    QThread::msleep(800);
    ASSERT_FALSE(worker->isFinished()) << "the read ended at the line's quiet";
    QElapsedTimer stopping;
    stopping.start();
    worker->requestInterruption();
    link.wakeWaiters();
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_LT(stopping.elapsed(), 1000);
    EXPECT_EQ(answer.toStdString(), (kEcho + kHead).toStdString());
    EXPECT_TRUE(link.readingOff());

    pty.write(kTail);
    EXPECT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 5000));
    EXPECT_EQ(left().toStdString(), "");
}

// An answer that begins and falls silent without its result line (a lost
// OK, a garbled answer) has ended when its 15 s counted from its command are
// up: it is taken as it came, nothing is cut and nothing is read off, so
// the next command goes out at once.
TEST_F(SlowAnswer, AnAnswerThatBeginsAndFallsSilentIsTakenAsItCameAtItsTime)
{
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    write(kCommand);
    pty.write(kEcho + kHead);
    EXPECT_EQ(link.readAnswer(4096).toStdString(), (kEcho + kHead).toStdString());
    EXPECT_GE(sinceCommand.elapsed(), rz::LinkAccess::answerTimeLimitSeconds * 1000 - 100);
    EXPECT_LT(sinceCommand.elapsed(), rz::LinkAccess::answerTimeLimitSeconds * 1000 + 1000);
    EXPECT_EQ(link.answersCutSoFar(), 0u);
    EXPECT_FALSE(link.readingOff());
}

// An answer still flowing when its 15 s are up is cut there, counted as cut,
// and its rest is read off until the gateway is quiet.
TEST_F(SlowAnswer, AnAnswerStillFlowingAtItsTimeIsCutAndItsRestReadOff)
{
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    write(kCommand);
    pty.write(kEcho + kHead);
    QTimer flow;
    int lines = 0;
    QObject::connect(&flow, &QTimer::timeout, [&] {
        // Some 17 s of a line every 100 ms, then the gateway is quiet.
        if (++lines <= 170)
            pty.write("#00..07: IDLE BUSY\r\n");
    });
    flow.start(100);
    const QByteArray answer = link.readAnswer(1 << 20);
    EXPECT_TRUE(answer.startsWith(kEcho + kHead));
    EXPECT_GE(sinceCommand.elapsed(), rz::LinkAccess::answerTimeLimitSeconds * 1000 - 100);
    EXPECT_LT(sinceCommand.elapsed(), rz::LinkAccess::answerTimeLimitSeconds * 1000 + 1000);
    EXPECT_EQ(link.answersCutSoFar(), 1u);
    EXPECT_TRUE(link.readingOff());
    EXPECT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 10000));
    EXPECT_GE(lines, 170) << "the read-off ended while the flow went on";
    flow.stop();
    EXPECT_EQ(left().toStdString(), "");
}

// A worker stopped well into a begun answer hands it to the link's reader
// on the answer's own clock: the reader ends it 15 s after its command,
// when the gateway has fallen silent, or reads a flow still coming then
// until the gateway is quiet; never a fresh 15 s from the stop.
TEST_F(SlowAnswer, TheReaderTakesAStoppedAnswerOverOnItsOwnClock)
{
    for (const bool flowing : {false, true}) {
        SCOPED_TRACE(flowing ? "still flowing at its time" : "fallen silent");
        QElapsedTimer sinceCommand;
        sinceCommand.start();
        write(kCommand);
        pty.write(kEcho + kHead);
        QTimer flow;
        QElapsedTimer flowEnded;
        // A line every 100 ms until 18 s after the command.
        QObject::connect(&flow, &QTimer::timeout, [&] {
            if (sinceCommand.elapsed() < 18000)
                pty.write("#00..07: IDLE BUSY\r\n");
            else if (!flowEnded.isValid())
                flowEnded.start();
        });
        if (flowing)
            flow.start(100);
        std::unique_ptr<QThread> worker(QThread::create([&] { link.readAnswer(1 << 20); }));
        worker->start();
        rz::sleepProcessing(5000);
        worker->requestInterruption();
        link.wakeWaiters();
        ASSERT_TRUE(worker->wait(5000));
        ASSERT_TRUE(link.readingOff());
        ASSERT_TRUE(rz::waitFor([&] { return !link.readingOff(); }, 30000));
        const qint64 over = sinceCommand.elapsed();
        if (flowing) {
            EXPECT_TRUE(flowEnded.isValid()) << "the read-off ended while the flow went on: " << over;
        } else {
            EXPECT_GE(over, rz::LinkAccess::answerTimeLimitSeconds * 1000 - 200);
            EXPECT_LT(over, rz::LinkAccess::answerTimeLimitSeconds * 1000 + 1500)
                << "a fresh 15 s from the stop";
        }
        flow.stop();
        EXPECT_EQ(left().toStdString(), "");
    }
}
