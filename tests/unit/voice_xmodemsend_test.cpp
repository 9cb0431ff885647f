/*
 * Runs the sender against a scripted receiver and checks the result it returns as well as the
 * bytes it wrote. Apart from the test without a start request, a "C" is queued before the send,
 * because the script speaks only in answer to a write and the sender waits for that request before
 * its first frame. The `answer` function then decides the fate of each frame, and framesOf picks
 * the frames out of the recorded writes. Time passes only in the peer, so the 10-second limits
 * cost no real waiting.
 */
#include "emulator/xmodemwire.h"
#include "support/distinctbytes.h"
#include "voice/xmodemtransfer.h"
#include "voice_scriptedpeer.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

namespace wire = rz::emu::wire;
using rz::XmodemResult;

const QByteArray ACK(1, 0x06), NAK(1, 0x15), CAN(1, 0x18), EOT(1, 0x04), XON(1, 0x11);
// Built from EOT, so it must stay below it: constants of one file are initialised in the order
// they are written.
const QByteArray kEndFrame = EOT + QByteArray(132, '\0');

QByteArray pattern(int size)
{
    return distinctBytes(size, 1);
}

// Keeps data frames, the padded end frame (which has the same size) and the lone EOT, resends
// included; XON and CAN are left out.
QList<QByteArray> framesOf(const ScriptedPeer& peer)
{
    QList<QByteArray> frames;
    for (const QByteArray& w : peer.writes)
        if (w.size() == wire::frameSize || w == EOT)
            frames << w;
    return frames;
}

// A device whose reads fail after the first block, as a file on a failing disk.
class FailingDevice : public QIODevice
{
  public:
    // Unbuffered, so that each read of the sender reaches readData; with Qt's read-ahead the first
    // call would fill a large buffer and the failure would come many frames later.
    FailingDevice() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }

  protected:
    qint64 readData(char* data, qint64 max) override
    {
        // -1 reports an error, where 0 would mean that there is no data for now.
        if (served_)
            return -1;
        served_ = true;
        std::fill(data, data + max, 'x');
        return max;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    bool served_ = false;
};

struct Sent {
    XmodemResult result;
    QList<rz::XmodemProgress> progress;
};

// Takes the options by value, so it can hang its own progress hook on them; the hook refers to the
// local `sent`, which is enough because the send ends before this returns.
Sent sendBytes(ScriptedPeer& peer, const QByteArray& data, rz::XmodemOptions options)
{
    QBuffer file;
    file.setData(data);
    file.open(QIODevice::ReadOnly);
    Sent sent;
    options.progress = [&sent](const rz::XmodemProgress& p) { sent.progress << p; };
    sent.result = rz::xmodemSend(peer, file, options);
    return sent;
}

// A receiver that accepts every frame.
QByteArray acceptAll(const QByteArray& written)
{
    // Goes by size, so data frames and the padded end frame both get an ACK, while XON and CAN get
    // no reply.
    return written.size() == wire::frameSize || written == EOT ? ACK : QByteArray();
}

TEST(XmodemSend, SendsWholeFramesThenTheEndFrameAndTwoXons)
{
    // 0 gives the end frame alone, 128 and 129 lie on either side of a block boundary, and 32773
    // bytes make 257 blocks, enough for the frame number to wrap.
    for (const int size : {0, 1, 128, 129, 32768 + 5}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size);
        ScriptedPeer peer;
        peer.send("C");
        peer.answer = acceptAll;
        const Sent sent = sendBytes(peer, data, peer.options());
        ASSERT_EQ(sent.result, XmodemResult::Done);

        const int blocks = (size + 127) / 128;
        const QList<QByteArray> frames = framesOf(peer);
        ASSERT_EQ(frames.size(), blocks + 1);
        for (int k = 1; k <= blocks; ++k)
            ASSERT_EQ(frames[k - 1], wire::frame(k, data.mid((k - 1) * 128, 128))) << "frame " << k;
        EXPECT_EQ(frames.last(), kEndFrame);
        EXPECT_EQ(peer.writes.mid(peer.writes.size() - 2), QList<QByteArray>({XON, XON}));

        // The progress lags one frame: the end frame's ACK shows every data frame.
        ASSERT_EQ(sent.progress.size(), blocks + 1);
        EXPECT_EQ(sent.progress.last().frames, blocks);
        // bytesDone counts whole blocks and bytesTotal the real file size, so done can pass the
        // total: 129 bytes end as 256 of 129.
        EXPECT_EQ(sent.progress.last().bytesDone, 128 * blocks);
        EXPECT_EQ(sent.progress.last().bytesTotal, size);
        EXPECT_EQ(sent.progress.first().frames, 0);
    }
}

TEST(XmodemSend, FrameNumbersWrapFrom255To0)
{
    ScriptedPeer peer;
    peer.send("C");
    peer.answer = acceptAll;
    ASSERT_EQ(sendBytes(peer, pattern(257 * 128), peer.options()).result, XmodemResult::Done);
    const QList<QByteArray> frames = framesOf(peer);
    // Index 254 holds frame 255, and the next one is frame 256, sent as number 0 with complement
    // 255. The casts matter where char is signed, since 0xFF would read as -1.
    EXPECT_EQ(quint8(frames[254][1]), 255);
    EXPECT_EQ(quint8(frames[255][1]), 0);
    EXPECT_EQ(quint8(frames[255][2]), 255);
    EXPECT_EQ(quint8(frames[256][1]), 1);
}

TEST(XmodemSend, RefusedFrameGoesOutAgainIdentical)
{
    ScriptedPeer peer;
    peer.send("C");
    int refusals = 1;
    peer.answer = [&](const QByteArray& w) {
        // The count goes down only when the earlier conditions hold, so frame 2 alone uses up the
        // refusal.
        if (w.size() == wire::frameSize && w[0] == 0x01 && w[1] == 2 && refusals-- > 0)
            return NAK;
        return acceptAll(w);
    };
    ASSERT_EQ(sendBytes(peer, pattern(300), peer.options()).result, XmodemResult::Done);
    const QList<QByteArray> frames = framesOf(peer);
    // 300 bytes make three frames; the second try of frame 2 and the end frame bring them to five.
    ASSERT_EQ(frames.size(), 5);
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_EQ(frames[1], wire::frame(2, pattern(300).mid(128, 128)));
}

TEST(XmodemSend, EndlessRefusalsAreCappedWithCan)
{
    ScriptedPeer peer;
    peer.send("C");
    peer.answer = [](const QByteArray& w) { return w.size() == wire::frameSize ? NAK : QByteArray(); };
    rz::XmodemOptions options = peer.options();
    options.maxResends = 4;
    EXPECT_EQ(sendBytes(peer, pattern(10), options).result, XmodemResult::TooManyResends);
    // The first try and four resends; no end frame follows, as the transfer was given up.
    EXPECT_EQ(framesOf(peer).size(), 5);
    EXPECT_EQ(peer.writes.last(), CAN);
}

TEST(XmodemSend, RefusedEndGoesOutAgainAsItWas)
{
    for (const bool plainEnd : {false, true}) {
        SCOPED_TRACE(plainEnd ? "lone EOT" : "end frame");
        const QByteArray end = plainEnd ? EOT : kEndFrame;
        ScriptedPeer peer;
        peer.send("C");
        int refusals = 2;
        // Two refusals put the end on the line three times. acceptAll knows both forms of the end,
        // so the third try passes either way.
        peer.answer = [&](const QByteArray& w) { return w == end && refusals-- > 0 ? NAK : acceptAll(w); };
        rz::XmodemOptions options = peer.options();
        options.plainEnd = plainEnd;
        ASSERT_EQ(sendBytes(peer, pattern(5), options).result, XmodemResult::Done);
        EXPECT_EQ(framesOf(peer).mid(1), QList<QByteArray>({end, end, end}));
    }
}

TEST(XmodemSend, CancelOrSilenceOfTheReceiverFails)
{
    {
        ScriptedPeer peer;
        peer.send("C");
        peer.answer = [](const QByteArray& w) { return w.size() == wire::frameSize ? CAN : QByteArray(); };
        EXPECT_EQ(sendBytes(peer, pattern(500), peer.options()).result, XmodemResult::CancelledByPeer);
        EXPECT_EQ(peer.writes.size(), 1) << "nothing more is written after CAN";
    }
    {
        // Noise is no answer: only ACK, NAK or CAN count, within 10 s.
        ScriptedPeer peer;
        peer.send("C");
        peer.answer = [](const QByteArray& w) {
            return w.size() == wire::frameSize ? QByteArray("xyz") : "";
        };
        EXPECT_EQ(sendBytes(peer, pattern(500), peer.options()).result, XmodemResult::TimedOut);
        EXPECT_EQ(peer.writes.size(), 1);
        EXPECT_GE(peer.elapsedSeconds(), 10);
        // The three noise bytes cost 1 ms each and every empty read its time-out, so the upper
        // bound also shows that noise does not restart the 10 s.
        EXPECT_LT(peer.elapsedSeconds(), 11);
    }
}

TEST(XmodemSend, WithoutStartRequestTheFirstFrameGoesOutAfterThreeTries)
{
    ScriptedPeer peer;
    // No "C" is queued here: the waits for a start request run dry, and the peer first speaks when
    // it acknowledges frame 1.
    peer.answer = acceptAll;
    ASSERT_EQ(sendBytes(peer, pattern(3), peer.options()).result, XmodemResult::Done);
    EXPECT_EQ(framesOf(peer).first(), wire::frame(1, pattern(3)));
}

TEST(XmodemSend, UnreadableFileIsCancelledNotEnded)
{
    ScriptedPeer peer;
    peer.send("C");
    peer.answer = acceptAll;
    FailingDevice file;
    // Called directly, because sendBytes would put a QBuffer in place of the failing device.
    EXPECT_EQ(rz::xmodemSend(peer, file, peer.options()), XmodemResult::FileError);
    ASSERT_EQ(peer.writes.size(), 2);
    EXPECT_EQ(peer.writes[0], wire::frame(1, QByteArray(128, 'x')));
    EXPECT_EQ(peer.writes[1], CAN) << "no end frame: the receiver must not take a part for the whole";
}

TEST(XmodemSend, FileThatCannotBeOpenedFailsBeforeAnyByte)
{
    QTemporaryDir dir;
    // The second path exists but is a folder, so finding the path is not enough; it has to open as
    // a file.
    for (const QString& path : {dir.filePath("missing.wav"), dir.path()}) {
        ScriptedPeer peer;
        peer.send("C");
        peer.answer = acceptAll;
        EXPECT_EQ(rz::xmodemSendFile(peer, path, peer.options()), XmodemResult::FileError)
            << path.toStdString();
        EXPECT_TRUE(peer.writes.isEmpty());
    }
}

TEST(XmodemSend, InterruptionCancels)
{
    ScriptedPeer peer;
    peer.send("C");
    peer.answer = acceptAll;
    peer.interruptAfterWrites = 3;
    EXPECT_EQ(sendBytes(peer, pattern(2000), peer.options()).result, XmodemResult::Interrupted);
    EXPECT_EQ(peer.writes.last(), CAN);
    // Frames 1 to 3 go out, the interruption then shows, and CAN is the fourth write; 2000 bytes
    // would need 16 frames.
    EXPECT_EQ(peer.writes.size(), 4);
}

// An adapter unplugged under the transfer: the sender stops at the first
// read that finds the line gone, without waiting out its 10 s and without a
// word into the dead line.
struct GoneLineCase {
    // Also becomes the end of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the suite.
    const char* name;
    int goneAfterWrites;
};

// GoogleTest finds this through the namespace of the type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const GoneLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmodemSendOnAGoneLine : public ::testing::TestWithParam<GoneLineCase>
{
};

TEST_P(XmodemSendOnAGoneLine, EndsAtOnceWithLineGone)
{
    ScriptedPeer peer;
    peer.send("C");
    peer.answer = acceptAll;
    // With 0 even the queued "C" is never read; with 1 frame 1 goes out but its ACK is lost; with
    // 7 the line goes in the middle of the 20 frames.
    peer.goneAfterWrites = GetParam().goneAfterWrites;
    EXPECT_EQ(sendBytes(peer, pattern(20 * 128), peer.options()).result, XmodemResult::LineGone);
    // One read may still run into the gone line, since an empty read is how the sender can come to
    // notice it.
    EXPECT_LE(peer.readsWhileGone, 1) << "the sender turned on the gone line";
    EXPECT_EQ(peer.elapsedSeconds(), 0) << "the sender waited for a reply that cannot come";
    EXPECT_EQ(peer.writesAfterGoneSeen, 0) << "written into the gone line";
}

INSTANTIATE_TEST_SUITE_P(Phases, XmodemSendOnAGoneLine,
                         ::testing::Values(GoneLineCase{"BeforeTheStartRequest", 0},
                                           GoneLineCase{"AwaitingTheFirstReply", 1},
                                           GoneLineCase{"MidTransfer", 7}),
                         [](const ::testing::TestParamInfo<GoneLineCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
