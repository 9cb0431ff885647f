#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QSerialPort;

namespace rz
{

// A serial port with the read time-outs of a Windows COM handle: a read of
// n bytes waits at most constant + n * multiplier ms in all, and ends when
// the line stays quiet for the interval between two bytes.
//
// The port belongs to the thread that opened it; calls from another thread
// are carried out in the owner's thread.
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
    QString errorString() const { return error_; }

    bool setBaudRate(qint32 baudRate);
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };
    // The frame of a modem's stored settings: data bits (5 to 8), parity,
    // stop bits and the CTS/RTS handshake; the rest stays as open() set it.
    bool setLineFormat(int dataBits, Parity parity, StopBits stopBits, bool ctsFlow);
    bool setDataTerminalReady(bool on);
    void setReadTimeouts(const ReadTimeouts& timeouts);
    ReadTimeouts readTimeouts() const { return timeouts_; }

    // Writes everything and waits until it has left; returns the count
    // written (0 when nothing could be written).
    qint64 write(const QByteArray& data);
    // Reads up to `count` bytes with the Windows time-out rules.
    QByteArray read(int count);
    // Waits up to `ms` for the first data, then returns what is there (at
    // most `count` bytes), as an overlapped modem read does.
    QByteArray readAvailable(int count, int ms);
    void clearInput();

  private:
    bool inOwnerThread() const;
    bool waitForData(int ms);

    std::unique_ptr<QSerialPort> port_;
    QString device_;
    QString error_;
    ReadTimeouts timeouts_;
};

} // namespace rz
