#pragma once

#include "link/linkworker.h"
#include "voice/xmodemtransfer.h"

#include <QString>
#include <atomic>
#include <memory>

namespace rz
{

class SerialPort;

// Runs one voice-message transfer off the GUI thread over the port the voice
// command opened. Reading writes a temporary file that replaces the target
// only when the whole message came, so a failed or stopped read leaves no
// file behind. Progress goes out as the output text "<bytes done> <frames>".
class VoiceTransferWorker : public LinkWorker
{
    Q_OBJECT
  public:
    enum class Direction { Receive, Send };

    VoiceTransferWorker(Link& link, QObject* owner);

    // Set before startRun(): receiving writes `path`; sending sends `data`,
    // read whole from the file before the gateway was asked to erase.
    void prepare(Direction direction, std::shared_ptr<SerialPort> port, const QString& path,
                 const QByteArray& data, const XmodemOptions& options);
    // How the last run ended; valid once it has finished.
    XmodemResult result() const { return result_.load(); }

    struct Progress {
        qint64 bytes = 0;
        int frames = 0;
    };
    static Progress progressOf(const QByteArray& output);

  protected:
    bool step() override;

  private:
    XmodemResult receive(ByteChannel& channel, const XmodemOptions& options);
    XmodemResult send(ByteChannel& channel, const XmodemOptions& options);

    Direction direction_ = Direction::Receive;
    std::shared_ptr<SerialPort> port_;
    QString path_;
    QByteArray data_;
    XmodemOptions options_;
    std::atomic<XmodemResult> result_{XmodemResult::Interrupted};
};

} // namespace rz
