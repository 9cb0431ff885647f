// The engine against lrzsz's sx and rx, an independent XMODEM
// implementation, over a pty pair made by socat.
#include "support/distinctbytes.h"
#include "support/rawline.h"
#include "voice/descriptorchannel.h"
#include "voice/xmodemtransfer.h"
#include "voice_peerpacedchannel.h"
#include "voice_recordingchannel.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace
{

using rz::XmodemResult;

QByteArray pattern(int size)
{
    return distinctBytes(size, 4);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class Lrzsz : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char* tool : {"socat", "sx", "rx"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        ours = dir.filePath("ours");
        theirs = dir.filePath("theirs");
        socat.start("socat", {"pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + theirs});
        const QDeadlineTimer deadline(5000);
        while (!(QFileInfo::exists(ours) && QFileInfo::exists(theirs)) && !deadline.hasExpired())
            QThread::msleep(20);
        line = std::make_unique<RawLine>(ours);
        ASSERT_TRUE(line->isOpen()) << "socat made no pty pair";
        channel = std::make_unique<rz::DescriptorChannel>(line->fd());
    }

    void TearDown() override
    {
        peer.kill();
        peer.waitForFinished(2000);
        socat.terminate();
        socat.waitForFinished(2000);
    }

    // lrzsz refuses absolute names, so it runs in the temporary folder.
    void startPeer(const QString& program, const QStringList& arguments)
    {
        peer.kill(); // one that failed before
        peer.waitForFinished(2000);
        peer.setWorkingDirectory(dir.path());
        peer.setStandardInputFile(theirs);
        peer.setStandardOutputFile(theirs);
        peer.start(program, arguments);
        ASSERT_TRUE(peer.waitForStarted());
    }

    bool peerSucceeded()
    {
        return peer.waitForFinished(10000) && peer.exitStatus() == QProcess::NormalExit &&
               peer.exitCode() == 0;
    }

    QTemporaryDir dir;
    QString ours, theirs;
    QProcess socat, peer;
    std::unique_ptr<RawLine> line;
    std::unique_ptr<rz::DescriptorChannel> channel;
};

TEST_F(Lrzsz, ReceivesWhatSxSends)
{
    for (const int size : {1, 128, 129, 32768 + 5}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size);
        writeFile(dir.filePath("sent.bin"), data);
        startPeer("sx", {"-b", "sent.bin"});
        const QString received = dir.filePath("received.bin");
        ASSERT_EQ(rz::xmodemReceiveFile(*channel, received), XmodemResult::Done);
        EXPECT_TRUE(peerSucceeded()) << peer.readAllStandardError().constData();
        // XMODEM has no length: sx fills the last block up with SUB (0x1A),
        // and the engine keeps whole blocks, filler included.
        const QByteArray got = readFile(received);
        const int padded = (size + 127) / 128 * 128;
        ASSERT_EQ(got.size(), padded);
        EXPECT_EQ(got.left(size), data);
        EXPECT_EQ(got.mid(size), QByteArray(padded - size, 0x1A));
    }
}

// A clock ten times as fast and short reads: the 10-second limits of the
// protocol pass in about a second.
rz::XmodemOptions fastLimits()
{
    rz::XmodemOptions options;
    options.byteTimeoutMs = 20;
    options.startPauseMs = 300;
    options.clockSeconds = [] { return QDateTime::currentMSecsSinceEpoch() / 100; };
    return options;
}

// sx answers the first "C" for an empty file with its EOT: no frame came,
// so that try failed like the two after it.
TEST_F(Lrzsz, AnEmptyFileFromSxIsNoMessage)
{
    writeFile(dir.filePath("sent.bin"), {});
    startPeer("sx", {"-b", "sent.bin"});
    const QString received = dir.filePath("received.bin");
    EXPECT_EQ(rz::xmodemReceiveFile(*channel, received, fastLimits()), XmodemResult::NoStart);
    EXPECT_EQ(readFile(received), QByteArray());
}

// sx sending a device that never ends: the receive cancels once the
// longest message both roads take is in, instead of filling the disk.
TEST_F(Lrzsz, SxThatNeverEndsIsCutOffAtTheMessageLimit)
{
    ASSERT_TRUE(QFile::link("/dev/urandom", dir.filePath("endless")));
    // Quiet: its progress reports would fill the unread error pipe and stop it.
    startPeer("sx", {"-q", "-b", "endless"});
    RecordingChannel recorder(*channel);
    recorder.readLimit = 2 * rz::voiceMessageLimit; // the test ends either way
    const QString received = dir.filePath("received.bin");
    EXPECT_EQ(rz::xmodemReceiveFile(recorder, received), XmodemResult::TooLong);
    EXPECT_EQ(recorder.writes.last(), QByteArray(1, 0x18));
    const qint64 frames = (rz::voiceMessageLimit + 127) / 128;
    EXPECT_EQ(QFileInfo(received).size(), 128 * frames);
}

// rx wants the lone EOT of standard XMODEM: the gateway's padded end frame
// it takes or refuses by the timing of its bytes, and when it takes it, it
// ends without the ACK. So this runs with the plain end. An empty file is
// left out: rx ends an empty transfer without acknowledging its EOT at all.
TEST_F(Lrzsz, RxReceivesWhatWeSend)
{
    rz::XmodemOptions options;
    options.plainEnd = true;
    for (const int size : {1, 128, 129, 32768 + 5}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size);
        const QString sent = dir.filePath("sent.bin");
        writeFile(sent, data);
        QFile::remove(dir.filePath("received.bin"));
        startPeer("rx", {"-c", "-b", "received.bin"});
        PeerPacedChannel paced(*channel, peer.processId());
        const XmodemResult result = rz::xmodemSendFile(paced, sent, options);
        EXPECT_TRUE(peerSucceeded()) << peer.readAllStandardError().constData();
        // rx resets its line as it exits and at times loses the ACK of the
        // EOT with it; then the sender runs out of time after rx has the file.
        EXPECT_TRUE(result == XmodemResult::Done || result == XmodemResult::TimedOut) << int(result);
        // Our filler is 0x00, and rx keeps whole blocks as they came.
        const QByteArray got = readFile(dir.filePath("received.bin"));
        const int padded = (size + 127) / 128 * 128;
        ASSERT_EQ(got.size(), padded);
        EXPECT_EQ(got.left(size), data);
        EXPECT_EQ(got.mid(size), QByteArray(padded - size, '\0'));
    }
}

} // namespace
