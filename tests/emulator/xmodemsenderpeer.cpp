/*
 * Plays the sending side of an XMODEM-CRC transfer on a line taken over from the session. Incoming
 * bytes go one at a time to takeByte, where the stage decides their meaning; a single timer covers
 * each wait, and its expiry is read by stage too. advance picks what comes next, sendCurrent puts
 * it on the line, and retry repeats it within a limit. Each ending goes through finish, which
 * records the result and hands the line back.
 */
#include "emulator/xmodemsenderpeer.h"

#include "emulator/xmodemwire.h"

namespace rz::emu
{

namespace
{
constexpr int kStartWaitMs = 60000;
constexpr int kReplyWaitMs = 10000;
constexpr int kMaxTries = 10;
// Well inside the two read time-outs the tool waits for a frame's first byte.
constexpr int kLostAckResendMs = 100;
constexpr int kLingerMs = 300;
} // namespace

// The frame count rounds up: 300 bytes make (300 + 127) / 128 = 3 frames. An empty message makes
// 0, so the first request is answered with EOT.
XmodemSenderPeer::XmodemSenderPeer(Session& session, VoiceStore& voice, const QByteArray& message)
    : session_(session), voice_(voice), message_(message), fault_(voice.transferFault()),
      frameCount_(int((message.size() + wire::blockSize - 1) / wire::blockSize))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (stage_ == Stage::Waiting || stage_ == Stage::Silent)
            finish(TransferEnd::GaveUp);
        else if (stage_ == Stage::Linger)
            finish(TransferEnd::Done);
        else
            retry();
    });
    timer_.start(kStartWaitMs);
}

void XmodemSenderPeer::take(const QByteArray& bytes)
{
    // Once finished_ is set the loop stops, so bytes handed back through finish are not also read
    // as replies.
    for (qsizetype i = 0; i < bytes.size() && !finished_; ++i)
        takeByte(bytes[i], bytes.mid(i + 1));
}

void XmodemSenderPeer::takeByte(char byte, const QByteArray& rest)
{
    if (stage_ == Stage::Linger) {
        // The tool's second ACK; anything else is its next command.
        if (byte != wire::ACK)
            finish(TransferEnd::Done, byte + rest);
        return;
    }
    if (byte == wire::CAN) {
        finish(TransferEnd::Cancelled);
        return;
    }
    if (byte == '\r') {
        finish(TransferEnd::GaveUp, rest);
        return;
    }
    switch (stage_) {
    case Stage::Waiting:
        if (byte == wire::crcRequest)
            advance();
        return;
    case Stage::Frame:
        // The lost ACK is acted out once: the first ACK is ignored and the short timer leads to
        // retry, so the frame goes out again and the repeat counts as a try.
        if (byte == wire::ACK && fault_.kind == TransferFault::LostAck && frame_ == fault_.atFrame &&
            !ackLost_) {
            ackLost_ = true;
            timer_.start(kLostAckResendMs);
        } else if (byte == wire::ACK) {
            ++frame_;
            tries_ = 0;
            advance();
        } else if (byte == wire::NAK || (byte == wire::crcRequest && frame_ == 1)) {
            retry();
        }
        return;
    case Stage::End:
        if (byte == wire::ACK) {
            stage_ = Stage::Linger;
            timer_.start(kLingerMs);
        } else if (byte == wire::NAK) {
            retry();
        }
        return;
    case Stage::Linger:
    case Stage::Silent:
        return;
    }
}

// Sends frame_ or, past the last one, the end.
void XmodemSenderPeer::advance()
{
    const bool faulty = fault_.kind != TransferFault::None && frame_ >= fault_.atFrame;
    if (faulty && fault_.kind == TransferFault::Silence && frame_ <= frameCount_) {
        stage_ = Stage::Silent;
        timer_.start(kStartWaitMs);
        return;
    }
    stage_ = frame_ > frameCount_ ? Stage::End : Stage::Frame;
    sendCurrent();
}

void XmodemSenderPeer::sendCurrent()
{
    if (stage_ == Stage::End) {
        session_.push(QByteArray(1, wire::EOT));
    } else {
        QByteArray frame = wire::frame(frame_, message_.mid((frame_ - 1) * wire::blockSize, wire::blockSize));
        // Decided at each sending, so a repeat is spoilt as well; the XOR with a nonzero value
        // always changes the last CRC byte.
        if (fault_.kind == TransferFault::CorruptFrames && frame_ >= fault_.atFrame)
            frame[wire::frameSize - 1] = char(frame[wire::frameSize - 1] ^ 0x5a);
        session_.push(frame);
    }
    timer_.start(kReplyWaitMs);
}

void XmodemSenderPeer::retry()
{
    // Counts repeats only: one frame can go out 11 times before CAN CAN.
    if (++tries_ > kMaxTries) {
        session_.push(QByteArray(2, wire::CAN));
        finish(TransferEnd::GaveUp);
        return;
    }
    sendCurrent();
}

void XmodemSenderPeer::finish(TransferEnd end, const QByteArray& rest)
{
    finished_ = true;
    timer_.stop();
    voice_.setLastTransferEnd(end);
    session_.giveBack(rest);
}

} // namespace rz::emu
