#pragma once

#include "emulator/session.h"
#include "emulator/voicestore.h"

#include <QByteArray>
#include <QTimer>

#include <functional>

namespace rz::emu
{

// The gateway receiving a voice message after "AT!M<n>=WRITE": a standard
// XMODEM-CRC receiver. It asks with "C" every second (30 times at most),
// takes 133-byte SOH frames, answers ACK to the next frame and to a repeat of
// the last one, NAK to anything else and to a frame that stalls for 1 s, and
// gives up with CAN CAN after ten NAKs in a row. The end is a lone EOT or the
// tool's end frame, EOT followed by 132 bytes of 0x00: it is answered with
// ACK, the zeros and the tool's two XONs are taken in silence, and the blocks
// received, padding included, become the message (`store`). A refused end
// (TransferFault::RefusedEnd) is answered with NAK, its zeros dropped. CAN,
// or a CR between frames (the tool leaving the transfer), gives the line back.
class XmodemReceiverPeer : public LineTakeover
{
  public:
    XmodemReceiverPeer(Session& session, VoiceStore& voice, std::function<void(const QByteArray&)> store);
    void take(const QByteArray& bytes) override;

  private:
    enum class Stage { Requesting, Between, InFrame, Linger, Silent, RefusedEnd };

    void takeByte(char byte, const QByteArray& rest);
    void judgeFrame();
    void answer(char byte);
    void refuse();
    void timedOut();
    void finish(TransferEnd end, const QByteArray& rest = {});

    Session& session_;
    VoiceStore& voice_;
    std::function<void(const QByteArray&)> store_;
    TransferFaultRule fault_;
    Stage stage_ = Stage::Requesting;
    QByteArray frame_;
    QByteArray received_;
    int expected_ = 1; // number of the next frame, counted without wrapping
    int requests_ = 0;
    int refusals_ = 0;
    bool ackLost_ = false;
    bool endRefused_ = false;
    bool finished_ = false;
    QTimer timer_;
};

} // namespace rz::emu
