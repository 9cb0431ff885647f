#pragma once

#include "link/transport.h"

#include <QDeadlineTimer>
#include <QString>
#include <memory>

namespace rz
{

class SerialPort;

// The gateway's own serial line (and the ISDN adapter, which is driven like
// it): reads end when the line goes quiet.
class SerialTransport : public LinkTransport
{
  public:
    using LinkTransport::LinkTransport;
    qint32 write(const QByteArray& data, bool noLog) override;
    QByteArray read(int size) override;
    QByteArray readAnswer(int size, const QDeadlineTimer& answerTime) override;
    QByteArray readFor(int size, int ms) override;
    int firstTextWaitMs() const override;
    int answerEndQuietMs() const override;
    int readQuietMs() const override;
    bool lost() const override;
    bool hungUp() const override;

    // Opens a port with the standard read time-outs; empty when it cannot.
    static std::shared_ptr<SerialPort> openComPort(const QString& portName, qint32 speed);
    static bool setCommTimeouts(const Comm& link);
    // The terminal's read time-outs: a read returns as soon as the line is quiet.
    static bool setTerminalTimeouts(const Comm& link);

    // On a port of the caller's (a port search's probe, the voice port),
    // logged and counted as the link's activity.
    qint32 comWrite(SerialPort* handle, const QByteArray& data, bool noLog = false);
    // Ends at a 0 byte, a quiet line, `count` - 1 bytes or the deadline.
    QByteArray comReadText(SerialPort* handle, int count,
                           QDeadlineTimer deadline = QDeadlineTimer(LinkAccess::answerTimeLimitSeconds *
                                                                    1000));
    char comReadByte(SerialPort* handle);

    // What comes on `port` within `ms` (at most `count` - 1 bytes), in short
    // slices so that a cancel or a port gone ends the wait at once; text
    // counts as the link's activity.
    static QByteArray readPortFor(LinkAccess& link, SerialPort* port, int count, int ms);
    // No answer can come on `port` any more: it is closed, or the far end
    // ended it (portHungUp).
    static bool portLost(const SerialPort* port);
    // Its device went away under it, or the modem's call on it ended.
    static bool portHungUp(const SerialPort* port);
};

// The ISDN adapter: a serial line to the adapter, which carries the call.
class IsdnTransport final : public SerialTransport
{
  public:
    using SerialTransport::SerialTransport;
};

} // namespace rz
