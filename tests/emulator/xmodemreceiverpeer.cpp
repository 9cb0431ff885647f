/*
 * Plays the receiving side of an XMODEM transfer with CRC, driven by the bytes the session passes
 * in and by one timer. It asks for the first frame at intervals, gathers each frame, appends good
 * blocks and answers ACK or NAK, then lingers briefly after the end of the transfer. The stage
 * decides what a byte or a timeout means. Every way out goes through finish, which hands the
 * session back, and a fault rule copied at the start can spoil the answers.
 */
#include "emulator/xmodemreceiverpeer.h"

#include "emulator/xmodemwire.h"

namespace rz::emu
{

namespace
{
constexpr int kRequestEveryMs = 1000;
constexpr int kMaxRequests = 30;
constexpr int kFrameStallMs = 1000;
constexpr int kFrameWaitMs = 10000;
constexpr int kMaxRefusals = 10;
constexpr int kLingerMs = 500;
constexpr int kSilenceMs = 60000;
} // namespace

XmodemReceiverPeer::XmodemReceiverPeer(Session& session, VoiceStore& voice,
                                       std::function<void(const QByteArray&)> store)
    : session_(session), voice_(voice), store_(std::move(store)), fault_(voice.transferFault())
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &XmodemReceiverPeer::timedOut);
    timedOut(); // the first "C"
}

void XmodemReceiverPeer::take(const QByteArray& bytes)
{
    // finish may already have handed the remaining bytes back to the session, so the loop must
    // stop there or they would be handled twice.
    for (qsizetype i = 0; i < bytes.size() && !finished_; ++i)
        takeByte(bytes[i], bytes.mid(i + 1));
}

void XmodemReceiverPeer::takeByte(char byte, const QByteArray& rest)
{
    switch (stage_) {
    case Stage::InFrame:
        // Bytes inside a frame are only counted, so a block may contain the values of EOT or CAN.
        frame_ += byte;
        if (frame_.size() == wire::frameSize)
            judgeFrame();
        else
            timer_.start(kFrameStallMs);
        return;
    case Stage::Linger:
        // The rest of the tool's end frame and its two XONs.
        if (byte != '\0' && byte != wire::XON)
            finish(TransferEnd::Done, byte + rest);
        else
            timer_.start(kLingerMs);
        return;
    case Stage::Silent:
        if (byte == wire::CAN || byte == '\r')
            finish(byte == wire::CAN ? TransferEnd::Cancelled : TransferEnd::GaveUp, rest);
        return;
    case Stage::RefusedEnd:
        // The zeros of the refused end frame; the next end starts with EOT.
        if (byte == '\0')
            return;
        stage_ = Stage::Between;
        break;
    case Stage::Requesting:
    case Stage::Between:
        break;
    }
    if (byte == wire::SOH) {
        stage_ = Stage::InFrame;
        frame_ = QByteArray(1, byte);
        timer_.start(kFrameStallMs);
    } else if (byte == wire::EOT && fault_.kind == TransferFault::RefusedEnd && !endRefused_) {
        endRefused_ = true;
        answer(wire::NAK);
        stage_ = Stage::RefusedEnd;
        timer_.start(kFrameWaitMs);
    } else if (byte == wire::EOT) {
        answer(wire::ACK);
        stage_ = Stage::Linger;
        timer_.start(kLingerMs);
    } else if (byte == wire::CAN) {
        finish(TransferEnd::Cancelled);
    } else if (byte == '\r') {
        finish(TransferEnd::GaveUp, rest);
    }
}

void XmodemReceiverPeer::judgeFrame()
{
    stage_ = Stage::Between;
    timer_.start(kFrameWaitMs);
    const int number = quint8(frame_[1]);
    const QByteArray block = frame_.mid(3, wire::blockSize);
    const quint16 crc = wire::crc16(block);
    // The second number byte is the complement of the first (5 goes with 250), and the CRC comes
    // high byte first.
    const bool intact = number + quint8(frame_[2]) == 255 && quint8(frame_[131]) == (crc >> 8) &&
                        quint8(frame_[132]) == (crc & 0xff);
    // Goes by the frame awaited, not the number received, so the fault stays on after the frame
    // number wraps at 256.
    const bool faulty = fault_.kind != TransferFault::None && expected_ >= fault_.atFrame;
    if (faulty && fault_.kind == TransferFault::Silence) {
        stage_ = Stage::Silent;
        timer_.start(kSilenceMs);
        return;
    }
    // Acknowledged but not appended, or the block would be in the message twice. When frame 257 is
    // awaited, a repeat of frame 256 carries number 0. This comes before the storm check, so
    // repeats are acknowledged even then.
    if (intact && number == ((expected_ - 1) & 0xff)) {
        answer(wire::ACK); // our ACK was lost: the frame is known already
        return;
    }
    if (faulty && fault_.kind == TransferFault::NakStorm) {
        // A storm never gives up: the tool has to.
        answer(wire::NAK);
        return;
    }
    if (!intact || number != (expected_ & 0xff)) {
        refuse();
        return;
    }
    received_ += block;
    refusals_ = 0;
    ++expected_;
    // The block is kept but stays unanswered once; when the tool repeats the frame, the branch for
    // known frames above acknowledges it.
    if (faulty && fault_.kind == TransferFault::LostAck && !ackLost_)
        ackLost_ = true;
    else
        answer(wire::ACK);
}

void XmodemReceiverPeer::answer(char byte)
{
    session_.push(QByteArray(1, byte));
}

void XmodemReceiverPeer::refuse()
{
    // Only a new good block resets the count, so the tenth refusal in a row sends two CANs in
    // place of a NAK and ends the transfer.
    if (++refusals_ >= kMaxRefusals) {
        session_.push(QByteArray(2, wire::CAN));
        finish(TransferEnd::GaveUp);
        return;
    }
    // Drops a half-received frame after a stall; the next SOH starts frame_ afresh.
    stage_ = Stage::Between;
    answer(wire::NAK);
    timer_.start(kFrameWaitMs);
}

void XmodemReceiverPeer::timedOut()
{
    switch (stage_) {
    case Stage::Requesting:
        if (++requests_ > kMaxRequests) {
            finish(TransferEnd::GaveUp);
            return;
        }
        answer(wire::crcRequest);
        timer_.start(kRequestEveryMs);
        return;
    case Stage::Between:
    case Stage::InFrame:
    case Stage::RefusedEnd:
        refuse();
        return;
    case Stage::Linger:
        finish(TransferEnd::Done);
        return;
    case Stage::Silent:
        finish(TransferEnd::GaveUp);
        return;
    }
}

void XmodemReceiverPeer::finish(TransferEnd end, const QByteArray& rest)
{
    finished_ = true;
    timer_.stop();
    // received_ consists of whole 128-byte blocks, padding included: 300 bytes sent in three
    // blocks are stored as 384.
    if (end == TransferEnd::Done)
        store_(received_);
    voice_.setLastTransferEnd(end);
    session_.giveBack(rest);
}

} // namespace rz::emu
