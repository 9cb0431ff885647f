#pragma once

#include "emulator/session.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace rz::emu
{

// A recording after "AT!M<n>=RECORD": it runs for `ms`, or until the tool
// sends a CR ("\r\n\r\n" stops it), then the recorded message is stored and
// the gateway answers "\r\nOK\r\n".
class RecordingPeer : public LineTakeover
{
  public:
    RecordingPeer(Session& session, int ms, std::function<void(const QByteArray&)> store);
    void take(const QByteArray& bytes) override;

    // A WAV file (8 kHz, 8 bit, mono) of silence as long as the recording ran.
    static QByteArray recording(qint64 ms);

  private:
    void finish(const QByteArray& rest);

    Session& session_;
    std::function<void(const QByteArray&)> store_;
    QElapsedTimer running_;
    QTimer timer_;
    bool finished_ = false;
};

} // namespace rz::emu
