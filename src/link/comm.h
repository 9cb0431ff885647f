#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>
#include <functional>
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
//
// The buffer is bounded, and its bound paces the gateway: the Telnet client
// takes no more from the socket than there is room for (roomForMore), so a
// gateway that sends faster than the program reads waits in TCP's own flow
// control instead of losing text. Text appended past the bound all the same
// drops the oldest and is counted. A reader in a worker thread sleeps on the
// buffer and is woken by new text, by the connection's end or by wake().
class TelnetReceiveBuffer
{
  public:
    static constexpr qsizetype defaultBound = 1 << 20;

    explicit TelnetReceiveBuffer(qsizetype bound = defaultBound) : bound_(bound) {}

    // Returns how many of the oldest bytes had to go to stay within the bound.
    qsizetype append(const QByteArray& chunk);
    // How many more bytes fit within the bound now. When none do, the room
    // listener is told once a take or a clear has made room again.
    qsizetype roomForMore();
    // Called in the taking thread, outside the lock.
    void setRoomListener(std::function<void()> listener);
    // Every byte dropped so far, over every connection: a reading compares
    // the count at its start and end to know whether text was lost.
    quint64 droppedSoFar() const;
    // Counts text that was dropped before it reached the buffer.
    void countDropped(qsizetype bytes);
    QByteArray take();
    // What take() would give, left in the buffer.
    QByteArray peek() const;
    bool dataReceived() const;
    // Empties the buffer for a new connection (which is open again).
    void clear();

    // The connection is gone: waiting readers return at once. `byPeer`: the
    // gateway or the network ended it, not the program; that stays known
    // until the buffer is cleared for a new connection.
    void markClosed(bool byPeer = false);
    bool isClosed() const;
    bool closedByPeer() const;

    // Blocks the calling thread until data came, the connection closed,
    // wake() was called or `ms` passed. True when data is there.
    bool waitForData(int ms);
    // Ends every waitForData() in progress (a worker asked to stop).
    void wake();

  private:
    // Tells the listener, when somebody found no room before.
    void roomMade(bool wasWanted);

    mutable QMutex mutex_;
    QWaitCondition changed_;
    QByteArray text_;
    qsizetype bound_;
    quint64 dropped_ = 0;
    bool received_ = false;
    bool closed_ = false;
    bool closedByPeer_ = false;
    // Somebody found no room and waits to be told of it.
    bool roomWanted_ = false;
    std::function<void()> roomListener_;
    quint64 wakes_ = 0;
};

// What the communication settings choose: the link type, the port or its
// candidates, the time-outs, the modems and the LOG options. The settings
// file and dialog read and write these, and only these.
struct CommSettings {
    QString portName;
    quint8 linkType = LinkNone;
    QStringList searchPorts;
    quint32 lanTimeout = 0; // milliseconds
    qint32 modemTimeout = 0;
    qint32 isdnTimeout = 0;
    qint32 isdnModemIndex = 0;
    qint32 modemIndex = 0;
    // The dial-up modem's name as settings.ini holds it, in the code page's
    // bytes; the status bar and the dialling window show these bytes.
    QByteArray modemName;
    // The ISDN modem's name as ISDNModems.dat and settings.ini hold it: the
    // record is found by these bytes, whatever code page shows them.
    QByteArray isdnModemName;
    bool logAppend = false;
    bool logEnabled = false;
};

// The link record: the settings and the state of the open link. Copies
// share the open port, the LOG and the Telnet receive buffer; texts and the
// port list are copied.
struct Comm : CommSettings {
    std::shared_ptr<SerialPort> handle;
    qint32 baudRate = 0;
    bool connected = false;
    std::shared_ptr<CommLog> logFile;
    std::shared_ptr<TelnetReceiveBuffer> telnetBuffer = std::make_shared<TelnetReceiveBuffer>();

    // The data-received flag lives with the buffer it guards.
    bool telnetDataReceived() const { return telnetBuffer->dataReceived(); }
    bool hasOpenPort() const;
};

} // namespace rz
