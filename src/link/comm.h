#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace rz
{

class SerialPort;
class CommLog;

// Link types, in the order of the communication settings' type list.
enum LinkType : quint8 { LinkNone = 0, LinkSerial = 1, LinkLan = 2, LinkModem = 3, LinkIsdnModem = 4 };

// Telnet receive buffer with its data-received flag. Received chunks are
// appended by the GUI thread; a read in any thread takes the text and clears
// the flag. Both happen under the one lock, so no chunk is lost in between.
class TelnetReceiveBuffer
{
  public:
    void append(const QByteArray& chunk);
    // Text that did not fit the reader's buffer goes back to the front, for
    // the next read.
    void putBack(const QByteArray& rest);
    QByteArray take();
    bool dataReceived() const;
    void clear();

  private:
    mutable QMutex mutex_;
    QByteArray text_;
    bool received_ = false;
};

// The link record. Copies share the open port, the LOG and the Telnet
// receive buffer; texts and the port list are copied.
struct TComm {
    QString portName;
    quint8 linkType = LinkNone;
    QStringList searchPorts;
    std::shared_ptr<SerialPort> handle;
    qint32 baudRate = 0;
    quint32 lanTimeout = 0; // milliseconds
    qint32 tapiTimeout = 0;
    qint32 isdnTimeout = 0;
    qint32 isdnModemIndex = 0;
    qint32 tapiModemIndex = 0;
    QString tapiModemName;
    QString isdnModemName;
    bool connected = false;
    bool logAppend = false;
    std::shared_ptr<CommLog> logFile;
    bool logEnabled = false;
    std::shared_ptr<TelnetReceiveBuffer> telnetBuffer = std::make_shared<TelnetReceiveBuffer>();

    // The data-received flag lives with the buffer it guards.
    bool telnetDataReceived() const { return telnetBuffer->dataReceived(); }
};

} // namespace rz
