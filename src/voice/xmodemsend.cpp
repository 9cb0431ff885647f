#include "voice/xmodemframe.h"
#include "voice/xmodemline.h"
#include "voice/xmodemtransfer.h"

#include <QIODevice>

namespace rz
{

namespace
{

using namespace xmodem;

class Sender
{
  public:
    Sender(ByteChannel& channel, QIODevice& file, const XmodemOptions& options)
        : channel_(channel), file_(file), options_(options), line_(channel, options)
    {
    }

    XmodemResult run()
    {
        // Three looks for "C"; without it the first frame goes out all the same.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (channel_.readByte(options_.byteTimeoutMs) == crcRequest)
                break;
            if (channel_.lineGone())
                return XmodemResult::LineGone;
            if (!line_.pause(options_.startPauseMs))
                return line_.cancel(XmodemResult::Interrupted);
        }
        const qint64 total = file_.isSequential() ? 0 : qMax<qint64>(0, file_.size() - file_.pos());
        int frames = 0;
        int resends = 0;
        bool isEnd = false;
        if (!nextFrame(frames, &isEnd))
            return line_.cancel(XmodemResult::FileError);
        for (;;) {
            const qsizetype size = isEnd && options_.plainEnd ? 1 : frameSize;
            channel_.write(QByteArrayView(reinterpret_cast<const char*>(frame_.data()), size));
            const std::optional<quint8> reply = awaitReply();
            if (!reply)
                return channel_.lineGone() ? XmodemResult::LineGone : XmodemResult::TimedOut;
            if (*reply == CAN)
                return channel_.interrupted() ? XmodemResult::Interrupted : XmodemResult::CancelledByPeer;
            if (*reply == NAK) {
                if (++resends > options_.maxResends)
                    return line_.cancel(XmodemResult::TooManyResends);
                continue; // the same frame again, the end as well
            }
            if (options_.progress)
                options_.progress({frames, qint64(dataSize) * frames, total});
            ++frames;
            if (isEnd)
                break;
            resends = 0;
            if (!nextFrame(frames, &isEnd))
                return line_.cancel(XmodemResult::FileError);
        }
        for (int i = 0; i < 2; ++i) {
            line_.send(XON);
            channel_.readByte(options_.byteTimeoutMs);
        }
        return XmodemResult::Done;
    }

  private:
    // The next data frame from the file, or the end frame after its last
    // byte. False when the file cannot be read: that is no end of the file.
    bool nextFrame(int frames, bool* isEnd)
    {
        char data[dataSize];
        const qint64 count = file_.read(data, dataSize);
        if (count < 0)
            return false;
        *isEnd = count == 0;
        frame_ = *isEnd ? xmodemEndFrame() : xmodemDataFrame(quint8(frames + 1), QByteArrayView(data, count));
        return true;
    }

    // ACK, NAK or CAN; other bytes are noise. Nothing after 10 s or at once
    // on a line that is gone; CAN when interrupted.
    std::optional<quint8> awaitReply()
    {
        const qint64 note = line_.now();
        while (line_.now() - note < 10) {
            if (channel_.interrupted()) {
                line_.send(CAN);
                return CAN;
            }
            const std::optional<quint8> byte = channel_.readByte(options_.byteTimeoutMs);
            if (byte == ACK || byte == NAK || byte == CAN)
                return byte;
            if (!byte && channel_.lineGone())
                return std::nullopt;
        }
        return std::nullopt;
    }

    ByteChannel& channel_;
    QIODevice& file_;
    const XmodemOptions& options_;
    XmodemLine line_;
    XmodemFrame frame_{};
};

} // namespace

XmodemResult xmodemSend(ByteChannel& channel, QIODevice& file, const XmodemOptions& options)
{
    return Sender(channel, file, options).run();
}

} // namespace rz
