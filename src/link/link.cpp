#include "link/link.h"

#include "link/commlog.h"
#include "platform/serialport.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"

#include <QDateTime>
#include <QThread>

namespace rz
{

namespace
{
// Standard read time-outs of the gateway's port: about a quarter of a
// second of quiet line ends a read.
const SerialPort::ReadTimeouts kStandardTimeouts{70, 70, 160};

QByteArray upToNul(const QByteArray& data)
{
    const qsizetype nul = data.indexOf('\0');
    return nul < 0 ? data : data.left(nul);
}

// Milliseconds until more than `limit` seconds have passed since `start` on
// the whole-seconds clock.
int msUntilSecondsPassed(qint64 start, double limit)
{
    const qint64 firstSecondOver = start + qint64(limit) + 1;
    const qint64 deadlineMs = firstSecondOver * 1000;
    return int(qMax<qint64>(0, deadlineMs - QDateTime::currentMSecsSinceEpoch()));
}
} // namespace

Link::Link(QObject* parent) : QObject(parent) {}

Link::~Link() = default;

void Link::touch()
{
    lastActivityTime = secondsClock();
}

void Link::attachTelnetClient(TelnetClient* client)
{
    if (telnetConnection_)
        disconnect(telnetConnection_);
    telnetClient_ = client;
    if (client)
        telnetConnection_ = connect(client, &TelnetClient::dataReceived, this, &Link::telnetDataAvailable);
}

void Link::telnetDataAvailable(const QByteArray& text)
{
    touch();
    if (text.isEmpty())
        return;
    telnetDataSeen = true;
    comm.telnetBuffer->append(text);
}

void Link::logWrite(const QByteArray& data, bool noLog)
{
    if (noLog || !comm.logEnabled || !comm.logFile)
        return;
    comm.logFile->recordWrite(data);
}

void Link::logRead(const QByteArray& text)
{
    if (!comm.logEnabled || !comm.logFile)
        return;
    comm.logFile->recordRead(text);
}

qint32 Link::commWrite(const TComm& link, const QByteArray& data, bool noLog)
{
    touch();
    if (noLog && comm.logFile)
        comm.logFile->rememberSecret(upToNul(data));
    switch (link.linkType) {
    case LinkSerial:
    case LinkIsdnModem:
        return comWrite(link.handle.get(), data, noLog);
    case LinkLan:
        return telnetSendText(upToNul(data), noLog);
    case LinkModem:
        return modemWriteOverlapped(link.handle.get(), data, noLog);
    default:
        return 0;
    }
}

qint32 Link::comWrite(SerialPort* handle, const QByteArray& data, bool noLog)
{
    const qint64 written = handle ? handle->write(data) : 0;
    logWrite(data, noLog);
    touch();
    return qint32(written);
}

char Link::comReadByte(SerialPort* handle)
{
    if (!handle)
        return 0;
    const QByteArray byte = handle->read(1);
    const char c = byte.isEmpty() ? 0 : byte[0];
    if (c != 0)
        touch();
    return c;
}

QByteArray Link::comReadText(SerialPort* handle, int count)
{
    QByteArray text;
    while (text.size() < count - 1) {
        const char c = comReadByte(handle);
        if (c == 0)
            break;
        text += c;
    }
    if (!text.isEmpty()) {
        logRead(text);
        touch();
    }
    return text;
}

qint32 Link::modemWriteOverlapped(SerialPort* handle, const QByteArray& data, bool noLog)
{
    const qint64 written = handle ? handle->write(data) : 0;
    logWrite(data, noLog);
    return written == data.size() ? qint32(written) : 0;
}

QByteArray Link::modemReadOverlapped(SerialPort* handle, int count, double seconds)
{
    if (!handle || count <= 1)
        return {};
    const qint64 start = secondsClock();
    const QByteArray text = handle->readAvailable(count - 1, msUntilSecondsPassed(start, seconds));
    if (!text.isEmpty())
        touch();
    return text;
}

qint32 Link::telnetSendText(const QByteArray& text, bool noLog)
{
    // A read that polls in another thread keeps the link; a send issued from
    // within the reading thread's own event processing goes ahead.
    while (telnetReadBusy && !inGuiThread())
        QThread::msleep(10);
    if (!telnetClient_ || !telnetClient_->isConnected())
        return 0;
    if (!telnetClient_->sendText(text))
        return 0;
    logWrite(text, noLog);
    touch();
    return qint32(text.size());
}

bool Link::telnetSendChar(char c)
{
    if (!telnetClient_ || !telnetClient_->isConnected())
        return false;
    if (!telnetClient_->sendChar(c))
        return false;
    touch();
    return true;
}

QByteArray Link::keepWithinSize(const QByteArray& text, int size)
{
    const int room = qMax(0, size - 1);
    if (text.size() <= room)
        return text;
    // No answer is silently cut: the rest waits for the next read.
    comm.telnetBuffer->putBack(text.mid(room));
    return text.left(room);
}

QByteArray Link::telnetRead(int size, double limitSeconds)
{
    telnetReadBusy = true;
    const qint64 start = secondsClock();
    waitFor([this] { return comm.telnetBuffer->dataReceived(); }, msUntilSecondsPassed(start, limitSeconds));
    telnetReadBusy = false;
    sleepProcessing(100);
    const QByteArray text = keepWithinSize(comm.telnetBuffer->take(), size);
    if (!text.isEmpty()) {
        touch();
        logRead(text);
    }
    return text;
}

QByteArray Link::commRead(int size)
{
    switch (comm.linkType) {
    case LinkSerial:
    case LinkIsdnModem:
        return comReadText(comm.handle.get(), size);
    case LinkLan:
        return telnetRead(size, double(comm.lanTimeout / 1000));
    case LinkModem:
        return modemReadOverlapped(comm.handle.get(), size, 10);
    default:
        return {};
    }
}

QByteArray Link::commReadTimeout(int size, double seconds)
{
    switch (comm.linkType) {
    case LinkLan:
        return telnetRead(size, seconds);
    case LinkModem:
        return modemReadOverlapped(comm.handle.get(), size, seconds * 10);
    default:
        return commRead(size);
    }
}

std::shared_ptr<SerialPort> Link::openComPort(const QString& portName, qint32 speed)
{
    auto port = std::make_shared<SerialPort>();
    if (!port->open(portName, speed))
        return nullptr;
    port->setReadTimeouts(kStandardTimeouts);
    return port;
}

bool Link::setCommTimeouts(const TComm& link)
{
    if (!link.handle || !link.handle->isOpen())
        return false;
    link.handle->setReadTimeouts(kStandardTimeouts);
    return true;
}

} // namespace rz
