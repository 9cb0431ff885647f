#pragma once

#include "emulator/session.h"
#include "emulator/voicestore.h"

#include <QByteArray>
#include <QTimer>

namespace rz::emu
{

// The gateway sending a voice message after "AT!M<n>=READ": a standard
// XMODEM-CRC sender that starts on "C", sends the message in 128-byte frames
// (the last one filled up with 0x00), sends a frame again on NAK or after
// 10 s without an answer (ten times at most, then CAN CAN), and ends with a
// lone EOT. CAN from the tool, or a CR (the tool leaving the transfer),
// gives the line back at once.
class XmodemSenderPeer : public LineTakeover
{
  public:
    XmodemSenderPeer(Session& session, VoiceStore& voice, const QByteArray& message);
    void take(const QByteArray& bytes) override;

  private:
    enum class Stage { Waiting, Frame, End, Linger, Silent };

    void takeByte(char byte, const QByteArray& rest);
    void sendCurrent();
    void advance();
    void retry();
    void finish(TransferEnd end, const QByteArray& rest = {});

    Session& session_;
    VoiceStore& voice_;
    QByteArray message_;
    TransferFaultRule fault_;
    Stage stage_ = Stage::Waiting;
    int frame_ = 1;
    int frameCount_;
    int tries_ = 0;
    bool ackLost_ = false;
    bool finished_ = false;
    QTimer timer_;
};

} // namespace rz::emu
