#include "platform/serialport.h"

#include "platform/waits.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

namespace rz
{

SerialPort::SerialPort() = default;

SerialPort::~SerialPort()
{
    if (port_)
        port_->close();
}

bool SerialPort::inOwnerThread() const
{
    return QThread::currentThread() == thread();
}

namespace
{
// A call from another thread is carried out in the port's own thread; true
// when that happened and `result` holds its result.
template <typename Result, typename Work> bool carriedToOwner(QObject* port, Result& result, Work work)
{
    if (QThread::currentThread() == port->thread())
        return false;
    QMetaObject::invokeMethod(
        port, [&] { result = work(); }, Qt::BlockingQueuedConnection);
    return true;
}
} // namespace

bool SerialPort::open(const QString& device, qint32 baudRate)
{
    close();
    device_ = device;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(device);
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = port_->errorString();
        port_.reset();
        return false;
    }
    const bool lineSet = port_->setBaudRate(baudRate) && port_->setDataBits(QSerialPort::Data8) &&
                         port_->setParity(QSerialPort::NoParity) &&
                         port_->setStopBits(QSerialPort::OneStop) &&
                         port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
        error_ = port_->errorString();
        port_->close();
        port_.reset();
        return false;
    }
    // A pseudo-terminal refuses the modem lines; that is no reason to fail.
    port_->setDataTerminalReady(true);
    port_->setRequestToSend(true);
    port_->clearError();
    return true;
}

void SerialPort::close()
{
    if (port_ && !inOwnerThread()) {
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (port_)
        port_->close();
    port_.reset();
}

bool SerialPort::isOpen() const
{
    return port_ && port_->isOpen();
}

bool SerialPort::hasFailed() const
{
    return port_ &&
           (port_->error() == QSerialPort::ResourceError || port_->error() == QSerialPort::ReadError);
}

bool SerialPort::setBaudRate(qint32 baudRate)
{
    if (bool result{}; carriedToOwner(this, result, [&] { return setBaudRate(baudRate); }))
        return result;
    return port_ && port_->setBaudRate(baudRate);
}

bool SerialPort::setLineFormat(int dataBits, Parity parity, StopBits stopBits, bool ctsFlow)
{
    if (bool result{};
        carriedToOwner(this, result, [&] { return setLineFormat(dataBits, parity, stopBits, ctsFlow); }))
        return result;
    if (!port_ || dataBits < 5 || dataBits > 8)
        return false;
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    bool ok = port_->setDataBits(QSerialPort::DataBits(dataBits)) &&
              port_->setParity(parities[int(parity)]) && port_->setStopBits(stops[int(stopBits)]);
    if (ok && ctsFlow)
        ok = port_->setFlowControl(QSerialPort::HardwareControl);
    if (!ok)
        error_ = port_->errorString();
    return ok;
}

bool SerialPort::setDataTerminalReady(bool on)
{
    if (bool result{}; carriedToOwner(this, result, [&] { return setDataTerminalReady(on); }))
        return result;
    return port_ && port_->setDataTerminalReady(on);
}

void SerialPort::setReadTimeouts(const ReadTimeouts& timeouts)
{
    timeouts_ = timeouts;
}

qint64 SerialPort::write(const QByteArray& data)
{
    if (qint64 result{}; carriedToOwner(this, result, [&] { return write(data); }))
        return result;
    if (!isOpen() || data.isEmpty())
        return 0;
    const qint64 written = port_->write(data);
    if (written <= 0)
        return 0;
    QDeadlineTimer deadline(2000 + data.size());
    while (port_->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!port_->waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    return written - port_->bytesToWrite();
}

bool SerialPort::waitForData(int ms)
{
    if (port_->bytesAvailable() > 0)
        return true;
    if (ms <= 0)
        return false;
    // In the window's thread keep the window alive; elsewhere block.
    if (inGuiThread())
        return waitFor([this] { return !port_ || port_->bytesAvailable() > 0 || !port_->isOpen(); }, ms) &&
               port_ && port_->bytesAvailable() > 0;
    return port_->waitForReadyRead(ms) || port_->bytesAvailable() > 0;
}

QByteArray SerialPort::read(int count)
{
    if (QByteArray result{}; carriedToOwner(this, result, [&] { return read(count); }))
        return result;
    QByteArray data;
    if (!isOpen() || count <= 0)
        return data;
    QDeadlineTimer total(timeouts_.totalConstantMs + qint64(count) * timeouts_.totalMultiplierMs);
    while (data.size() < count) {
        const int interval = data.isEmpty() ? int(total.remainingTime()) : timeouts_.intervalMs;
        const int wait = int(qMin<qint64>(interval, total.remainingTime()));
        if (!waitForData(wait))
            break;
        data += port_->read(count - data.size());
        if (total.hasExpired())
            break;
    }
    return data;
}

QByteArray SerialPort::readAvailable(int count, int ms)
{
    if (QByteArray result{}; carriedToOwner(this, result, [&] { return readAvailable(count, ms); }))
        return result;
    if (!isOpen() || count <= 0 || !waitForData(ms))
        return {};
    return port_->read(count);
}

void SerialPort::clearInput()
{
    if (!inOwnerThread()) {
        QMetaObject::invokeMethod(
            this, [this] { clearInput(); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (isOpen()) {
        port_->clear(QSerialPort::Input);
        port_->readAll();
    }
}

} // namespace rz
