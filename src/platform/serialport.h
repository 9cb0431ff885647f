#pragma once

#include "platform/endlinefilter.h"
#include "platform/linestatusreader.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>
#include <functional>

struct termios;

namespace rz
{

// A serial port with the read time-outs of a Windows COM handle: a read of
// n bytes waits at most constant + n * multiplier ms in all, and ends when
// the line stays quiet for the interval between two bytes.
//
// The port is a plain file descriptor waited on with poll(), so any thread
// may read and write it without help from the GUI thread. In the GUI thread
// the waits keep processing events. close() never pulls the descriptor from
// under a read or write in progress: it wakes the operation and waits for it
// (bounded); when the close comes from inside that operation's own event
// processing, the descriptor is closed as the operation returns.
class SerialPort : public QObject
{
    Q_OBJECT
  public:
    struct ReadTimeouts {
        int intervalMs = 70;
        int totalMultiplierMs = 70;
        int totalConstantMs = 160;
    };

    SerialPort();
    ~SerialPort() override;

    // 8N1, no flow control, DTR and RTS on (failures to set DTR/RTS are
    // tolerated: a pseudo-terminal has no modem lines).
    bool open(const QString& device, qint32 baudRate);
    void close();
    bool isOpen() const;
    // The device failed under the open port (a modem unplugged, the far end
    // of a pseudo-terminal gone): nothing more can be read.
    bool hasFailed() const;
    QString device() const { return device_; }
    QString errorString() const;

    // The port carries a modem's call from now on, and its end ends the
    // port's use. Where the port reports the carrier line and it follows the
    // call (down before it, up now), the carrier dropping alone ends it, and
    // a line `endLine` is text of the call like any other (the gateway's
    // own), until the line can no longer be read. Elsewhere, and from then
    // on, the modem saying `endLine` on a line of its own ends it. Nothing
    // that comes after the end (the modem's own talk once the call is gone)
    // is read, and nothing more is written.
    void watchCall(const QByteArray& endLine);
    // The call ended: its carrier dropped, or the modem said so.
    bool callEnded() const;
    // Learns without waiting whether the far end has ended the port's use:
    // a device that failed, or a call that ended. For a call, what waits is
    // read (and kept for the next read), so that its end is known before
    // anything more is written.
    void checkFarEnd();

    bool setBaudRate(qint32 baudRate);
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };
    // The frame of a modem's stored settings: data bits (5 to 8), parity,
    // stop bits and the CTS/RTS handshake; the rest stays as open() set it.
    bool setLineFormat(int dataBits, Parity parity, StopBits stopBits, bool ctsFlow);
    bool setDataTerminalReady(bool on);
    void setReadTimeouts(const ReadTimeouts& timeouts);
    ReadTimeouts readTimeouts() const;

    // Writes everything; returns the count written (0 when nothing could be
    // written). Writes from two threads never mix: one waits for the other.
    qint64 write(const QByteArray& data);
    // Reads up to `count` bytes with the Windows time-out rules.
    QByteArray read(int count);
    // Waits up to `ms` for the first data, then returns what is there (at
    // most `count` bytes), as a modem read does.
    QByteArray readAvailable(int count, int ms);
    void clearInput();

    // Ends the wait of a read in progress now (a worker asked to stop); the
    // read returns what it has.
    void wake();

    // How long close() waits for an operation in progress.
    static constexpr int closeBoundMs = 3000;

  private:
    class Use;
    enum class Ready { Data, Quiet, Ended };
    bool beginUse();
    void endUse();
    bool usedByThisThread() const;
    void closeDescriptors();
    Ready waitReadable(int ms);
    Ready pollOnce(int ms);
    void dropStaleWake();
    // What of `raw` is the call's text: at most `room` bytes of it; the
    // rest waits for the next read.
    QByteArray passRead(const QByteArray& raw, qsizetype room);
    QByteArray takePassed(qsizetype count);
    bool applyTermios(const std::function<bool(struct termios&)>& change);
    // The carrier line of the open port.
    CarrierLine carrier() const;
    // Before a call: a carrier seen down shows that the line follows calls.
    void noteCarrierBeforeCall();
    // True once the carrier of a call watched by it has dropped. A line
    // that can no longer be read hands the call's end to the modem's words.
    bool carrierGone();

    mutable QMutex mutex_;
    QWaitCondition idle_;
    // Held through one whole write.
    QMutex writeMutex_;
    int fd_ = -1;
    int wakeFd_ = -1;
    bool failed_ = false;
    bool closing_ = false;
    QHash<Qt::HANDLE, int> users_;
    QString device_;
    QString error_;
    ReadTimeouts timeouts_;
    bool watchingCall_ = false;
    bool carrierDownBeforeCall_ = false;
    // The call's end is its carrier's drop.
    bool carrierWatched_ = false;
    bool carrierLost_ = false;
    QByteArray endLine_;
    EndLineFilter callEnd_;
    // The modem's end line in what is read once the carrier has dropped.
    EndLineFilter afterDrop_;
    // Text read and let through that no caller has taken yet.
    QByteArray passed_;
};

} // namespace rz
