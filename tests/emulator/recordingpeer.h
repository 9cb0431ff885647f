#pragma once

#include "emulator/session.h"
#include "emulator/voicestore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace rz::emu
{

// A recording after "AT!M<n>=RECORD": it runs for `ms`, or until the tool
// sends a CR ("\r\n\r\n" stops it), then the recorded message is stored and
// the gateway answers "\r\nOK\r\n". A stopped recording ends the voice
// store's stop answer time after the CR, which is echoed at once (when echo
// is on); what comes meanwhile is the console's once the recording is over.
// A gateway that loses the Stop (VoiceStore::stopLost) drops every byte
// and records its whole time.
class RecordingPeer : public LineTakeover
{
  public:
    RecordingPeer(Session& session, VoiceStore& voice, int ms, std::function<void(const QByteArray&)> store);
    void take(const QByteArray& bytes) override;

    // A WAV file (8 kHz, 8 bit, mono) of silence as long as the recording ran.
    static QByteArray recording(qint64 ms);

  private:
    void finish(const QByteArray& rest);

    Session& session_;
    VoiceStore& voice_;
    std::function<void(const QByteArray&)> store_;
    // A CR has stopped the recording; the input after it waits here.
    bool stopping_ = false;
    QByteArray afterStop_;
    QElapsedTimer running_;
    QTimer timer_;
    bool finished_ = false;
};

} // namespace rz::emu
