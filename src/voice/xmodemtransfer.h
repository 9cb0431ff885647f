#pragma once

#include "voice/bytechannel.h"
#include "voice/voicecommands.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;

namespace rz
{

// XMODEM-CRC transfers of voice messages (128-byte frames, CRC-16, start
// request "C") with the gateway's own habits: its end frame is EOT padded to
// a whole frame, and its time limits are counted on a whole-second clock.
//
// How to drive it: the voice page opens the port at 57600 Bd, sends the
// gateway its "AT!M<n>=READ" or "=WRITE" command and reads the echo, then
// runs xmodemReceiveFile or xmodemSendFile in a worker thread over a
// ByteChannel of that port whose interruption check is the worker's
// isInterruptionRequested(). The call blocks until the transfer ends (a
// silent gateway is given up on after 10 to 40 s); `progress` is called in
// the worker after each frame, so hand it on by a queued signal. Stop it
// with requestInterruption(): the engine writes CAN and returns Interrupted
// within a read time-out. A line that goes under it (an adapter unplugged)
// ends it at once with LineGone. The result says how it ended; only Done is
// success.

enum class XmodemResult {
    Done,
    NoStart,          // receiving: no good first frame in three tries
    TooManyBadFrames, // receiving: eleven refused frames in a row
    EndAfterBadFrame, // receiving: the sender ended right after a refused frame
    TimedOut,         // no reply in time, or refused frames for too long
    CancelledByPeer,  // the other side sent CAN
    TooManyResends,   // sending: one frame refused too often
    TooLong,          // receiving: the sender went on past the largest voice message
    FileError,        // the file could not be opened, read or written
    Interrupted,      // stopped by the caller
    LineGone,         // the line's device failed or went away: nothing more can come
};

struct XmodemProgress {
    int frames = 0;        // frames received, or acknowledged before the last ACK when sending
    qint64 bytesDone = 0;  // 128 per frame
    qint64 bytesTotal = 0; // the file's size when sending; 0 when receiving (not known)
};

struct XmodemOptions {
    // One empty read: the port's time-out for a single byte at 57600 Bd.
    int byteTimeoutMs = 230;
    // Pause between the start tries of either side.
    int startPauseMs = 3000;
    // Between the two ACKs that end a receive.
    int ackGapMs = 10;
    // Sending: how often one frame is sent again after NAK before giving up.
    int maxResends = 10;
    // Sending: the gateway's end frame (EOT and 132 zeros in one write), or
    // the lone EOT of standard XMODEM receivers; a refused end goes out again
    // as it was.
    bool plainEnd = false;
    // Receiving: a sender that never ends is cut off once the message holds
    // this many bytes.
    qint64 maxReceiveBytes = voiceMessageLimit;
    // Whole seconds of the clock the time limits are counted on; the wall
    // clock when empty. Tests run a faster one.
    std::function<qint64()> clockSeconds;
    std::function<void(const XmodemProgress&)> progress;
};

// Receives into the open file (from its current position) and writes every
// good frame's 128 bytes, so the file grows in whole frames, the sender's
// padding included. On failure the file keeps the frames received.
XmodemResult xmodemReceive(ByteChannel& channel, QIODevice& file, const XmodemOptions& options = {});
// Sends the open file from its current position to its end.
XmodemResult xmodemSend(ByteChannel& channel, QIODevice& file, const XmodemOptions& options = {});

// The same on a file by name: receiving creates or empties it, sending opens
// it for reading; a file that cannot be had is FileError before any byte is
// sent.
XmodemResult xmodemReceiveFile(ByteChannel& channel, const QString& path, const XmodemOptions& options = {});
XmodemResult xmodemSendFile(ByteChannel& channel, const QString& path, const XmodemOptions& options = {});

} // namespace rz
