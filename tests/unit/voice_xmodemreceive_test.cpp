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

const char kAck = 0x06, NAK = 0x15, CAN = 0x18, EOT = 0x04;

QByteArray pattern(int size)
{
    return distinctBytes(size, 2);
}

// Plays the gateway sending `data`: frame 1 on "C", the next frame on kAck,
// the same frame on NAK, a lone EOT after the last one. `shape` may replace
// what goes out for a frame number (0 for the end) on a given try.
class SendingGateway
{
  public:
    explicit SendingGateway(ScriptedPeer& peer, const QByteArray& data) : peer_(peer), data_(data)
    {
        peer.answer = [this](const QByteArray& w) { return react(w); };
    }

    std::function<QByteArray(int frame, int attempt, const QByteArray& normal)> shape;

  private:
    QByteArray react(const QByteArray& written)
    {
        if (written.size() != 1)
            return {};
        const char byte = written[0];
        if (byte == 'C' && current_ == 0)
            current_ = 1;
        else if (byte == kAck && current_ > 0 && current_ <= frames())
            ++current_;
        else if (byte == NAK && current_ > 0)
            ++attempt_;
        else
            return {};
        if (byte != NAK)
            attempt_ = 0;
        const QByteArray normal = current_ > frames()
                                      ? QByteArray(1, EOT)
                                      : wire::frame(current_, data_.mid((current_ - 1) * 128, 128));
        const int number = current_ > frames() ? 0 : current_;
        return shape ? shape(number, attempt_, normal) : normal;
    }
    int frames() const { return int((data_.size() + 127) / 128); }

    ScriptedPeer& peer_;
    QByteArray data_;
    int current_ = 0;
    int attempt_ = 0;
};

struct Received {
    XmodemResult result;
    QByteArray file;
    QList<rz::XmodemProgress> progress;
};

Received receive(ScriptedPeer& peer)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    Received received;
    rz::XmodemOptions options = peer.options();
    options.progress = [&received](const rz::XmodemProgress& p) { received.progress << p; };
    received.result = rz::xmodemReceive(peer, file, options);
    received.file = file.data();
    return received;
}

QByteArray corrupted(QByteArray frame)
{
    frame[60] = char(frame[60] ^ 0x21);
    return frame;
}

TEST(XmodemReceive, ReceivesWholeBlocksAndEndsWithTwoAcks)
{
    for (const int size : {1, 128, 129, 32768 + 5}) {
        SCOPED_TRACE(size);
        const QByteArray data = pattern(size);
        ScriptedPeer peer;
        SendingGateway gateway(peer, data);
        const Received got = receive(peer);
        ASSERT_EQ(got.result, XmodemResult::Done);

        // The file keeps the sender's filler: whole 128-byte blocks.
        const int blocks = (size + 127) / 128;
        ASSERT_EQ(got.file.size(), 128 * blocks);
        EXPECT_EQ(got.file.left(size), data);
        EXPECT_EQ(got.file.mid(size), QByteArray(128 * blocks - size, '\0'));

        EXPECT_EQ(peer.controlBytes(), "C" + QByteArray(blocks, kAck) + QByteArray(2, kAck));
        // The first frame is not shown; from the second on, frames and bytes so far.
        ASSERT_EQ(got.progress.size(), blocks - 1);
        if (blocks > 1) {
            EXPECT_EQ(got.progress.first().frames, 2);
            EXPECT_EQ(got.progress.last().frames, blocks);
            EXPECT_EQ(got.progress.last().bytesDone, 128 * blocks);
        }
    }
}

TEST(XmodemReceive, EndWhereTheFirstFrameBelongsIsAFailedStartTry)
{
    ScriptedPeer peer;
    SendingGateway gateway(peer, {});
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::NoStart);
    EXPECT_TRUE(got.file.isEmpty());
    // The EOT does not end the reading of a first frame: each try reads for
    // more than 10 s and gives up with two ACKs, as a silent one does.
    const QByteArray oneTry = QByteArray("C") + kAck + kAck;
    EXPECT_EQ(peer.controlBytes(), oneTry + oneTry + oneTry);
    EXPECT_GE(peer.elapsedSeconds(), 33);
}

TEST(XmodemReceive, RepeatedFrameAfterALostAckIsAcknowledgedAndDropped)
{
    const QByteArray data = pattern(3 * 128);
    ScriptedPeer peer;
    SendingGateway gateway(peer, data);
    // The kAck of frame 2 is lost on the line: the sender sends frame 2 again.
    bool lost = false;
    gateway.shape = [&](int frame, int, const QByteArray& normal) {
        if (frame == 3 && !lost) {
            lost = true;
            return wire::frame(2, data.mid(128, 128)) + normal;
        }
        return normal;
    };
    const Received got = receive(peer);
    ASSERT_EQ(got.result, XmodemResult::Done);
    EXPECT_EQ(got.file, data);
    EXPECT_FALSE(peer.controlBytes().contains(NAK));
}

TEST(XmodemReceive, RefusedFrameSentAgainIsTaken)
{
    const QByteArray data = pattern(2 * 128 + 9);
    ScriptedPeer peer;
    SendingGateway gateway(peer, data);
    gateway.shape = [](int frame, int attempt, const QByteArray& normal) {
        return frame == 2 && attempt == 0 ? corrupted(normal) : normal;
    };
    const Received got = receive(peer);
    ASSERT_EQ(got.result, XmodemResult::Done);
    EXPECT_EQ(got.file.left(data.size()), data);
    EXPECT_EQ(peer.controlBytes(), QByteArray("C") + kAck + NAK + kAck + kAck + kAck + kAck);
}

TEST(XmodemReceive, EndAfterARefusedFrameFails)
{
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(3 * 128));
    gateway.shape = [](int frame, int attempt, const QByteArray& normal) {
        if (frame == 2)
            return attempt == 0 ? corrupted(normal) : QByteArray(1, EOT);
        return normal;
    };
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::EndAfterBadFrame);
    EXPECT_EQ(got.file, pattern(128)) << "the good frames stay in the file";
    EXPECT_EQ(peer.controlBytes(), QByteArray("C") + kAck + NAK) << "nothing is written after the EOT";
}

TEST(XmodemReceive, EleventhBadFrameInARowCancels)
{
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(3 * 128));
    gateway.shape = [](int frame, int, const QByteArray& normal) {
        return frame == 2 ? corrupted(normal) : normal;
    };
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::TooManyBadFrames);
    EXPECT_EQ(peer.controlBytes(), QByteArray("C") + kAck + QByteArray(10, NAK) + CAN);
}

TEST(XmodemReceive, SilenceMidTransferCancelsAfterNineSeconds)
{
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(3 * 128));
    gateway.shape = [](int frame, int, const QByteArray& normal) {
        return frame == 1 ? normal : QByteArray();
    };
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::TimedOut);
    EXPECT_EQ(got.file, pattern(128));
    EXPECT_TRUE(peer.controlBytes().endsWith(CAN));
}

TEST(XmodemReceive, NoFirstFrameInThreeTries)
{
    ScriptedPeer peer; // nobody answers
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::NoStart);
    // Each try gives up reading after more than 10 s with two ACKs.
    const QByteArray oneTry = QByteArray("C") + kAck + kAck;
    EXPECT_EQ(peer.controlBytes(), oneTry + oneTry + oneTry);
    EXPECT_GE(peer.elapsedSeconds(), 33);
    EXPECT_TRUE(got.file.isEmpty());
}

TEST(XmodemReceive, OneEmptyReadBeforeAFrameIsForgivenASecondMisalignsItUntilSentAgain)
{
    for (const int gaps : {1, 2}) {
        SCOPED_TRACE(gaps);
        const QByteArray data = pattern(2 * 128);
        ScriptedPeer peer;
        SendingGateway gateway(peer, data);
        gateway.shape = [&](int frame, int attempt, const QByteArray& normal) {
            if (frame == 2 && attempt == 0)
                for (int i = 0; i < gaps; ++i)
                    peer.sendGap();
            return normal;
        };
        const Received got = receive(peer);
        ASSERT_EQ(got.result, XmodemResult::Done);
        EXPECT_EQ(got.file, data);
        // With two gaps the frame starts with a stored 0x00, is misaligned and
        // refused; its tail is drained, so the frame sent again is taken.
        EXPECT_EQ(peer.controlBytes().contains(NAK), gaps == 2);
    }
}

TEST(XmodemReceive, FileThatCannotBeWrittenCancels)
{
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(300));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_EQ(rz::xmodemReceive(peer, readOnly, peer.options()), XmodemResult::FileError);
    EXPECT_EQ(peer.controlBytes(), QByteArray("C") + CAN);
}

TEST(XmodemReceive, FileThatCannotBeCreatedFailsBeforeAnyByte)
{
    QTemporaryDir dir;
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(300));
    EXPECT_EQ(rz::xmodemReceiveFile(peer, dir.filePath("no/such/folder/m.wav"), peer.options()),
              XmodemResult::FileError);
    EXPECT_TRUE(peer.writes.isEmpty());
}

TEST(XmodemReceive, InterruptionCancels)
{
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(20 * 128));
    peer.interruptAfterWrites = 4;
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::Interrupted);
    EXPECT_EQ(peer.writes.last(), QByteArray(1, CAN));
}

// An adapter unplugged under the transfer: the receiver stops at the first
// read that finds the line gone, instead of taking the silence for 0x00
// bytes of frame after frame, and writes nothing more into the dead line.
struct GoneLineCase {
    const char* name;
    int goneAfterWrites;
};

void PrintTo(const GoneLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmodemReceiveOnAGoneLine : public ::testing::TestWithParam<GoneLineCase>
{
};

TEST_P(XmodemReceiveOnAGoneLine, EndsAtOnceWithLineGoneKeepingTheFramesReceived)
{
    const int goneAfter = GetParam().goneAfterWrites;
    ScriptedPeer peer;
    SendingGateway gateway(peer, pattern(20 * 128));
    peer.goneAfterWrites = goneAfter;
    const Received got = receive(peer);
    EXPECT_EQ(got.result, XmodemResult::LineGone);
    EXPECT_LE(peer.readsWhileGone, 1) << "the receiver turned on the gone line";
    EXPECT_EQ(peer.elapsedSeconds(), 0) << "the receiver waited for a frame that cannot come";
    EXPECT_EQ(peer.writesAfterGoneSeen, 0) << "written into the gone line";
    // "C" brings frame 1 and each ACK the next: the frames answered before the line went.
    EXPECT_EQ(got.file, pattern(20 * 128).left(128 * qMax(0, goneAfter - 1)));
}

INSTANTIATE_TEST_SUITE_P(Phases, XmodemReceiveOnAGoneLine,
                         ::testing::Values(GoneLineCase{"BeforeTheStartRequest", 0},
                                           GoneLineCase{"AwaitingTheFirstFrame", 1},
                                           GoneLineCase{"MidTransfer", 7}),
                         [](const ::testing::TestParamInfo<GoneLineCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
