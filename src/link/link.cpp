#include "link/link.h"

#include "link/commlog.h"
#include "link/modemtransport.h"
#include "link/serialtransport.h"
#include "link/telnettransport.h"
#include "platform/serialport.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>

namespace rz
{

namespace
{
// Standard read time-outs of the gateway's port: about a quarter of a
// second of quiet line ends a read.
const SerialPort::ReadTimeouts kStandardTimeouts{70, 70, 160};

// The window's claim on a freed link holds this long after its wait last
// looked; the wait looks every few milliseconds unless a dialog of its own
// runs inside it.
constexpr int kWindowClaimMs = 500;

QByteArray upToNul(const QByteArray& data)
{
    const qsizetype nul = data.indexOf('\0');
    return nul < 0 ? data : data.left(nul);
}
} // namespace

Link::Link(QObject* parent) : QObject(parent)
{
    transports_[LinkNone] = std::make_unique<NoTransport>(*this);
    transports_[LinkSerial] = std::make_unique<SerialTransport>(*this);
    transports_[LinkLan] = std::make_unique<TelnetTransport>(*this);
    transports_[LinkModem] = std::make_unique<ModemTransport>(*this);
    transports_[LinkIsdnModem] = std::make_unique<IsdnTransport>(*this);
}

LinkTransport& Link::transport() const
{
    const quint8 type = comm.linkType;
    return *transports_[type < transports_.size() ? type : quint8(LinkNone)];
}

Link::~Link()
{
    attachTelnetClient(nullptr);
}

void Link::touch()
{
    lastActivityTime = secondsClock();
}

void Link::attachTelnetClient(TelnetClient* client)
{
    for (const QMetaObject::Connection& c : telnetConnections_)
        disconnect(c);
    telnetConnections_.clear();
    telnetClient_ = client;
    if (!client)
        return;
    telnetConnections_ << connect(client, &TelnetClient::dataReceived, this, &Link::telnetDataAvailable);
    // A gateway that hangs up is noticed at once: waiting reads end.
    telnetConnections_ << connect(client, &TelnetClient::disconnected, this, [this] {
        comm.telnetBuffer->markClosed();
        // A page that streams learns of it as of an empty chunk.
        if (telnetRouter_)
            telnetRouter_({});
    });
    telnetConnections_ << connect(client, &TelnetClient::connected, this,
                                  [this] { comm.telnetBuffer->clear(); });
    telnetConnections_ << connect(client, &QObject::destroyed, this,
                                  [this] { comm.telnetBuffer->markClosed(); });
}

void Link::telnetDataAvailable(const QByteArray& text)
{
    touch();
    if (telnetRouter_ && telnetRouter_(text)) {
        if (!text.isEmpty())
            telnetDataSeen = true;
        return;
    }
    if (text.isEmpty())
        return;
    telnetDataSeen = true;
    const qsizetype dropped = comm.telnetBuffer->append(text);
    if (dropped > 0)
        logNote(QByteArray::number(dropped) + " bytes of unread gateway text dropped");
}

bool Link::waitCancelled() const
{
    if (!inGuiThread())
        return QThread::currentThread()->isInterruptionRequested();
    return cancelCheck_ && cancelCheck_();
}

void Link::wakeWaiters()
{
    comm.telnetBuffer->wake();
    if (const std::shared_ptr<SerialPort> port = comm.handle)
        port->wake();
    QMutexLocker lock(&exchangeMutex_);
    exchangeFreed_.wakeAll();
}

bool Link::pause(int ms)
{
    if (waitCancelled())
        return false;
    if (!inGuiThread()) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !waitCancelled())
            QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, deadline.remainingTime())));
        return !waitCancelled();
    }
    waitFor([this] { return waitCancelled(); }, ms);
    return !waitCancelled();
}

bool Link::mayTakeFreeLink(Ticket ticket) const
{
    // The window's exchange goes first (of its waits one inside the other,
    // the innermost is the one that runs).
    if (inGuiThread())
        return true;
    if (waitingWindow_ > 0 && !windowClaim_.hasExpired())
        return false;
    return waitingWorkers_.isEmpty() || waitingWorkers_.first() == ticket;
}

bool Link::tryBeginExchange(int waitDepth, bool& ownWait, Ticket ticket)
{
    QMutexLocker lock(&exchangeMutex_);
    const Qt::HANDLE self = QThread::currentThreadId();
    ownWait = false;
    if (ticket != 0 && inGuiThread())
        windowClaim_.setRemainingTime(kWindowClaimMs);
    if (exchangeDepth_ == 0) {
        if (!mayTakeFreeLink(ticket))
            return false;
        exchangeOwner_ = self;
        exchangeDepth_ = 1;
        exchangeWaitDepth_ = waitDepth;
        return true;
    }
    if (exchangeOwner_ == self) {
        if (waitDepth <= exchangeWaitDepth_) {
            ++exchangeDepth_;
            return true;
        }
        // Started by an event inside the holder's own wait: the holder is
        // below us on the stack and cannot finish before we do.
        ownWait = true;
    }
    return false;
}

Link::Ticket Link::startWaiting()
{
    QMutexLocker lock(&exchangeMutex_);
    const Ticket ticket = ++nextTicket_;
    if (inGuiThread()) {
        ++waitingWindow_;
        windowClaim_.setRemainingTime(kWindowClaimMs);
    } else {
        waitingWorkers_.append(ticket);
    }
    return ticket;
}

void Link::stopWaiting(Ticket ticket)
{
    QMutexLocker lock(&exchangeMutex_);
    if (inGuiThread())
        --waitingWindow_;
    else
        waitingWorkers_.removeOne(ticket);
    // The next in line may take a free link now.
    exchangeFreed_.wakeAll();
}

bool Link::beginExchange(int waitMs)
{
    // The depth of the caller, not of the wait below that may take the link.
    const int waitDepth = eventWaitDepth();
    bool ownWait = false;
    if (tryBeginExchange(waitDepth, ownWait))
        return true;
    if (ownWait)
        return false;
    const Ticket ticket = startWaiting();
    const auto waiting = qScopeGuard([this, ticket] { stopWaiting(ticket); });
    const QDeadlineTimer deadline(qMax(0, waitMs));
    if (inGuiThread()) {
        // The holder is a worker; its Telnet data come through this thread.
        bool held = false;
        waitFor(
            [&] {
                held = tryBeginExchange(waitDepth, ownWait, ticket);
                return held || ownWait || waitCancelled();
            },
            waitMs);
        return held;
    }
    for (;;) {
        if (tryBeginExchange(waitDepth, ownWait, ticket))
            return true;
        if (ownWait || waitCancelled() || deadline.hasExpired())
            return false;
        QMutexLocker lock(&exchangeMutex_);
        if (exchangeDepth_ > 0 || !mayTakeFreeLink(ticket))
            exchangeFreed_.wait(&exchangeMutex_, QDeadlineTimer(qMin<qint64>(50, deadline.remainingTime())));
    }
}

void Link::endExchange()
{
    bool windowWaits = false;
    {
        QMutexLocker lock(&exchangeMutex_);
        if (--exchangeDepth_ <= 0) {
            exchangeDepth_ = 0;
            exchangeOwner_ = nullptr;
            windowWaits = waitingWindow_ > 0;
        }
        exchangeFreed_.wakeAll();
    }
    // The window's wait looks again at once instead of at its next tick.
    if (windowWaits && !inGuiThread())
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);
}

void Link::yieldToWaiters(int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (hasWaiters() && !deadline.hasExpired() && !waitCancelled())
        QThread::msleep(1);
}

bool Link::hasWaiters() const
{
    QMutexLocker lock(&exchangeMutex_);
    return waitingWindow_ > 0 || !waitingWorkers_.isEmpty();
}

bool Link::inExchange() const
{
    QMutexLocker lock(&exchangeMutex_);
    return exchangeDepth_ > 0;
}

void Link::logWrite(const QByteArray& data, bool noLog)
{
    if (!comm.logEnabled || !comm.logFile)
        return;
    if (noLog)
        comm.logFile->withholdWrite();
    else
        comm.logFile->recordWrite(data);
}

void Link::logRead(const QByteArray& text)
{
    if (!comm.logEnabled || !comm.logFile)
        return;
    comm.logFile->recordRead(text);
}

void Link::logNote(const QByteArray& note)
{
    if (!comm.logEnabled || !comm.logFile)
        return;
    comm.logFile->recordNote(note);
}

qint32 Link::commWrite(const QByteArray& data, bool noLog)
{
    touch();
    const Hold hold(*this);
    if (!hold)
        return 0;
    if (noLog && comm.logFile)
        comm.logFile->expectSecretEcho(upToNul(data));
    return transport().write(data, noLog);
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

QByteArray Link::comReadText(SerialPort* handle, int count, QDeadlineTimer deadline)
{
    QByteArray text;
    // A line that never goes quiet still ends the read, and a peer that keeps
    // sending cannot hold it past a cancel.
    while (text.size() < count - 1 && !deadline.hasExpired() && !waitCancelled()) {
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
    // One consumer at a time is kept by the exchange hold; a worker's send
    // is queued to the client's thread and never waits for it.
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

QByteArray Link::withinAnswerLimit(QByteArray text, qsizetype dropped)
{
    if (text.size() > answerLimit) {
        dropped += text.size() - answerLimit;
        text.truncate(answerLimit);
    }
    if (dropped > 0)
        logNote(QByteArray::number(dropped) + " bytes past the answer limit discarded");
    return text;
}

QByteArray Link::commRead(int size)
{
    const Hold hold(*this);
    if (!hold)
        return {};
    return transport().read(size);
}

QByteArray Link::commReadTimeout(int size, double seconds)
{
    const Hold hold(*this);
    if (!hold)
        return {};
    return transport().readTimeout(size, seconds);
}

std::shared_ptr<SerialPort> Link::openComPort(const QString& portName, qint32 speed)
{
    auto port = std::make_shared<SerialPort>();
    if (!port->open(portName, speed))
        return nullptr;
    port->setReadTimeouts(kStandardTimeouts);
    return port;
}

bool Link::setTerminalTimeouts(const Comm& link)
{
    if (!link.handle || !link.handle->isOpen())
        return false;
    link.handle->setReadTimeouts({1, 1, 1});
    return true;
}

bool Link::setCommTimeouts(const Comm& link)
{
    if (!link.handle || !link.handle->isOpen())
        return false;
    link.handle->setReadTimeouts(kStandardTimeouts);
    return true;
}

} // namespace rz
