/*
 * Runs a whole XMODEM transfer inside a single step: prepare sets the inputs, step wraps the port
 * in a channel and picks receive or send, and the result stays for reading after the run. Progress
 * travels as text that progressOf parses back.
 */
#include "voice/voicetransferworker.h"

#include "platform/serialport.h"
#include "voice/serialportchannel.h"

#include <QBuffer>
#include <QSaveFile>

namespace rz
{

VoiceTransferWorker::VoiceTransferWorker(Link& link, QObject* owner) : LinkWorker(link, owner) {}

void VoiceTransferWorker::prepare(Direction direction, std::shared_ptr<SerialPort> port, const QString& path,
                                  const QByteArray& data, const XmodemOptions& options)
{
    direction_ = direction;
    port_ = std::move(port);
    path_ = path;
    data_ = data;
    options_ = options;
    // A run stopped before its step thus reads as interrupted, not as the outcome of the run
    // before.
    result_ = XmodemResult::Interrupted;
}

bool VoiceTransferWorker::step()
{
    if (!port_) {
        result_ = XmodemResult::FileError;
        return false;
    }
    SerialPortChannel channel(link(), *port_, [this] { return isInterruptionRequested(); });
    XmodemOptions options = options_;
    options.progress = [this](const XmodemProgress& progress) {
        report(QByteArray::number(progress.bytesDone) + ' ' + QByteArray::number(progress.frames));
    };
    result_ = direction_ == Direction::Receive ? receive(channel, options) : send(channel, options);
    return false;
}

VoiceTransferWorker::Progress VoiceTransferWorker::progressOf(const QByteArray& output)
{
    const QList<QByteArray> parts = output.split(' ');
    // A missing part reads as an empty array and so as 0: "1280 10" gives 1280 bytes and 10
    // frames, an empty text gives 0 and 0.
    return {parts.value(0).toLongLong(), parts.value(1).toInt()};
}

XmodemResult VoiceTransferWorker::receive(ByteChannel& channel, const XmodemOptions& options)
{
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        // The XMODEM cancel byte, so that the sender need not wait for a receiver that never
        // starts.
        channel.write(QByteArray(1, '\x18'));
        return XmodemResult::FileError;
    }
    const XmodemResult result = xmodemReceive(channel, file, options);
    if (result != XmodemResult::Done)
        return result; // the temporary file goes with `file`
    return file.commit() ? result : XmodemResult::FileError;
}

XmodemResult VoiceTransferWorker::send(ByteChannel& channel, const XmodemOptions& options)
{
    // The buffer reads data_ in place, so data_ must not change until the send returns.
    QBuffer file(&data_);
    file.open(QIODevice::ReadOnly);
    return xmodemSend(channel, file, options);
}

} // namespace rz
