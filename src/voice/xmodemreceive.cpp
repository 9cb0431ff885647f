#include "voice/xmodemframe.h"
#include "voice/xmodemline.h"
#include "voice/xmodemtransfer.h"

#include <QIODevice>

namespace rz
{

namespace
{

using namespace xmodem;

class Receiver
{
  public:
    Receiver(ByteChannel& channel, QIODevice& file, const XmodemOptions& options)
        : channel_(channel), file_(file), options_(options), line_(channel, options)
    {
    }

    XmodemResult run()
    {
        const std::optional<XmodemResult> start = firstFrame();
        return start ? *start : rest();
    }

  private:
    // Three tries of "C" and one frame; nothing when the first frame is in.
    // An EOT does not end the reading here: where the first frame belongs
    // it brings no message, and the try fails like any other.
    std::optional<XmodemResult> firstFrame()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            line_.send(crcRequest);
            const qint64 note = line_.now();
            const std::optional<XmodemResult> cut = readFrame(false, [&] {
                if (line_.now() - note <= 10)
                    return false;
                acknowledgeTwice();
                return true;
            });
            if (cut)
                return stopped(*cut);
            if (xmodemCheckBlock(frame_, 0) == BlockCheck::Good)
                return store() ? std::nullopt : std::optional(line_.cancel(XmodemResult::FileError));
            if (!line_.pause(options_.startPauseMs))
                return line_.cancel(XmodemResult::Interrupted);
            drainLine();
        }
        return XmodemResult::NoStart;
    }

    XmodemResult rest()
    {
        int counter = 1;
        int bad = 0;
        quint8 reply = ACK;
        qint64 note = line_.now();
        std::optional<XmodemResult> stop;
        while (!stop) {
            line_.send(reply);
            if (const std::optional<XmodemResult> cut = readFrame(true, {}))
                return stopped(*cut);
            const BlockCheck check = xmodemCheckBlock(frame_, quint8(counter));
            if (check == BlockCheck::Good) {
                // A sender that goes on past the largest message sends no message.
                if (qint64(dataSize) * counter >= options_.maxReceiveBytes)
                    return line_.cancel(XmodemResult::TooLong);
                if (!store())
                    return line_.cancel(XmodemResult::FileError);
                ++counter;
                if (options_.progress)
                    options_.progress({counter, qint64(dataSize) * counter, 0});
                reply = ACK;
                bad = 0;
                note = line_.now();
            } else if (check == BlockCheck::Repeated) {
                // Our ACK was lost and the sender tried again; its data are in the file.
                reply = ACK;
            } else {
                if (check == BlockCheck::End) {
                    stop = XmodemResult::EndAfterBadFrame;
                } else if (bad > 9) {
                    line_.send(CAN);
                    stop = XmodemResult::TooManyBadFrames;
                } else {
                    drainLine();
                }
                if (bad == 0)
                    note = line_.now();
                reply = NAK;
                ++bad; // the end itself counts, so it must follow a good frame
            }
            if (line_.now() - note > 9) {
                line_.send(CAN);
                stop = stop.value_or(XmodemResult::TimedOut);
            }
        }
        if (*stop != XmodemResult::EndAfterBadFrame || bad > 1)
            return *stop;
        acknowledgeTwice();
        return XmodemResult::Done;
    }

    // One frame by the gateway's pacing: a first empty read before the frame
    // is forgiven, every later one stands for a 0x00 byte. Reading stops at
    // an EOT in the first position when `stopAtEnd`, or when `enough` says so
    // after a read. Interrupted or LineGone when the frame was cut short so.
    std::optional<XmodemResult> readFrame(bool stopAtEnd, const std::function<bool()>& enough)
    {
        frame_.fill(0);
        bool forgiven = false;
        int position = 0;
        while (position < frameSize) {
            if (channel_.interrupted())
                return XmodemResult::Interrupted;
            const std::optional<quint8> read = channel_.readByte(options_.byteTimeoutMs);
            // A gap on a line that is gone would never end.
            if (!read && channel_.lineGone())
                return XmodemResult::LineGone;
            const quint8 byte = read.value_or(0);
            if (byte == 0 && position == 0 && !forgiven)
                forgiven = true;
            else
                frame_[position++] = byte;
            if (stopAtEnd && position == 1 && frame_[0] == EOT)
                break;
            if (enough && enough())
                break;
        }
        if (channel_.interrupted())
            return XmodemResult::Interrupted;
        return std::nullopt;
    }

    // The caller's stop is answered with CAN; a line that is gone takes nothing.
    XmodemResult stopped(XmodemResult why) { return why == XmodemResult::LineGone ? why : line_.cancel(why); }

    // A frame that came late was read misaligned and its tail is still on
    // the line; left there it would misalign every frame sent again.
    void drainLine()
    {
        for (int dropped = 0; dropped < 2 * frameSize; ++dropped)
            if (!channel_.readByte(options_.byteTimeoutMs))
                return;
    }

    bool store()
    {
        return file_.write(reinterpret_cast<const char*>(frame_.data() + dataOffset), dataSize) == dataSize;
    }

    void acknowledgeTwice()
    {
        line_.send(ACK);
        line_.pause(options_.ackGapMs);
        line_.send(ACK);
    }

    ByteChannel& channel_;
    QIODevice& file_;
    const XmodemOptions& options_;
    XmodemLine line_;
    XmodemFrame frame_{};
};

} // namespace

XmodemResult xmodemReceive(ByteChannel& channel, QIODevice& file, const XmodemOptions& options)
{
    return Receiver(channel, file, options).run();
}

} // namespace rz
