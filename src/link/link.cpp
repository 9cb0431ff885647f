#include "link/link.h"

#include "link/answercollector.h"
#include "link/commlog.h"
#include "link/modemtransport.h"
#include "link/serialtransport.h"
#include "link/telnettransport.h"
#include "link/uptonul.h"
#include "platform/serialport.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <limits>
#include <utility>

namespace rz
{

namespace
{
// The window's claim on a freed link holds this long after its wait last
// looked; the wait looks every few milliseconds unless a dialog of its own
// runs inside it.
constexpr int kWindowClaimMs = 500;
// A command waits for the rest of a stopped answer as long as for an answer.
constexpr int kRestWaitMs = LinkAccess::answerTimeLimitSeconds * 1000;
const QByteArray kCommandNotSent = "the rest of a stopped answer still came: a command is not sent";
const QByteArray kNothingRead = "the rest of a stopped answer still came: nothing is read";
const QByteArray kWaitCancelled = "the wait for the rest was cancelled: a command is not sent";
const QByteArray kReadCancelled = "the wait for the rest was cancelled: nothing is read";
} // namespace

Link::Link(QObject* parent) : QObject(parent), restReader_(std::make_unique<RestReader>(*this))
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

SerialTransport& Link::serialTransport() const
{
    return static_cast<SerialTransport&>(*transports_[LinkSerial]);
}

TelnetTransport& Link::telnetTransport() const
{
    return static_cast<TelnetTransport&>(*transports_[LinkLan]);
}

Link::~Link()
{
    // The reader reads through the link: it goes first.
    restReader_.reset();
    attachTelnetClient(nullptr);
}

Link::CancelScope::CancelScope(Link& link, const std::function<bool()>& cancelled)
    : link_(link), previous_(link.cancelCheck())
{
    link_.setCancelCheck(
        [previous = previous_, cancelled] { return (previous && previous()) || (cancelled && cancelled()); });
}

void Link::applySettings(const CommSettings& settings)
{
    static_cast<CommSettings&>(comm) = settings;
}

void Link::usePort(std::shared_ptr<SerialPort> port, qint32 baudRate)
{
    comm.baudRate = port ? baudRate : 0;
    comm.handle = std::move(port);
    setLastAnswer({});
}

void Link::takeFoundPort(const Comm& found)
{
    comm.portName = found.portName;
    comm.searchPorts = found.searchPorts;
    comm.handle = found.handle;
    comm.baudRate = found.baudRate;
    setLastAnswer({});
}

void Link::closePort()
{
    // Nothing reads a port that goes, also not the rest of an answer.
    stopReadingOff();
    if (comm.handle)
        comm.handle->close();
    comm.handle.reset();
    comm.baudRate = 0;
    setLastAnswer({});
}

std::shared_ptr<SerialPort> Link::releasePort()
{
    stopReadingOff();
    comm.baudRate = 0;
    setLastAnswer({});
    return std::exchange(comm.handle, nullptr);
}

bool Link::useTerminalTimeouts()
{
    return SerialTransport::setTerminalTimeouts(comm);
}

bool Link::useStandardTimeouts()
{
    return SerialTransport::setCommTimeouts(comm);
}

void Link::setConnected(bool connected)
{
    comm.connected = connected;
    ++connectedSets_;
}

void Link::forgetClosedLink()
{
    terminalLine_ = 0;
    setLastAnswer({});
    if (comm.logFile) {
        comm.logFile->close();
        comm.logFile.reset();
    }
    setConnected(false);
}

quint64 Link::generation() const
{
    return connectedSets_ * 2 + (hungUp() ? 1 : 0);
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
    if (telnetClient_ && telnetClient_ != client) {
        telnetClient_->setReadAllowance({});
        // Whoever lets the client go (a Disconnect detaches it before it
        // closes), nothing more comes of it: every reader learns it at once.
        comm.telnetBuffer->markClosed();
    }
    telnetClient_ = client;
    setLastAnswer({});
    comm.telnetBuffer->setRoomListener({});
    if (!client)
        return;
    // The receive buffer paces the socket: what it has no room for waits
    // there, and a take that makes room has the client read on.
    client->setReadAllowance([this] { return telnetReadAllowance(); });
    comm.telnetBuffer->setRoomListener([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (telnetClient_)
                    telnetClient_->readMore();
            },
            Qt::QueuedConnection);
    });
    telnetConnections_ << connect(client, &TelnetClient::dataReceived, this, &Link::telnetDataAvailable);
    // Text of the protocol's own that the client could not keep, as text
    // the buffer had to drop: counted and noted.
    telnetConnections_ << connect(client, &TelnetClient::textDropped, this, [this](qsizetype bytes) {
        comm.telnetBuffer->countDropped(bytes);
        logNote(QByteArray::number(bytes) + " bytes of an overlong subnegotiation dropped");
    });
    telnetConnections_ << connect(client, &TelnetClient::peerStoppedReading, this, [this](qint64 unsent) {
        logNote("the gateway stopped reading: " + QByteArray::number(unsent) +
                " bytes unsent; the connection is ended");
    });
    // A gateway that hangs up is noticed at once: waiting reads end.
    telnetConnections_ << connect(client, &TelnetClient::disconnected, this, [this] {
        comm.telnetBuffer->markClosed(true);
        // A page that streams learns of it as of an empty chunk.
        if (telnetRouter_)
            telnetRouter_({});
    });
    telnetConnections_ << connect(client, &TelnetClient::connected, this,
                                  [this] { comm.telnetBuffer->clear(); });
    telnetConnections_ << connect(client, &QObject::destroyed, this,
                                  [this] { comm.telnetBuffer->markClosed(); });
}

qsizetype Link::telnetReadAllowance()
{
    // A streaming page takes its text as it comes, whatever the buffer holds.
    if (telnetRouting_ && telnetRouting_())
        return TelnetClient::readChunk;
    return comm.telnetBuffer->roomForMore();
}

void Link::telnetDataAvailable(const QByteArray& text)
{
    touch();
    handedOn_.see(text);
    if (telnetRouter_ && telnetRouter_(text)) {
        if (!text.isEmpty()) {
            telnetDataSeen = true;
            // A page that streams reads the answer to the last command.
            addToLastAnswer(text);
        }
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
        // A worker's pause ends with the link the far end ends meanwhile, so
        // that the read after it finds the end at once.
        const bool endedBefore = hungUp();
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && !waitCancelled()) {
            QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, deadline.remainingTime())));
            if (!endedBefore && farEndEndedForHolder())
                break;
        }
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
        if (readingOff_ || !mayTakeFreeLink(ticket))
            return false;
        exchangeOwner_ = self;
        exchangeDepth_ = 1;
        exchangeWaitDepth_ = waitDepth;
        exchangeGaveUp_ = false;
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

Link::HoldOutcome Link::beginExchange(int waitMs)
{
    // The depth of the caller, not of the wait below that may take the link.
    const int waitDepth = eventWaitDepth();
    bool ownWait = false;
    if (tryBeginExchange(waitDepth, ownWait))
        return HoldOutcome::Held;
    if (ownWait)
        return HoldOutcome::InOwnWait;
    if (waitMs <= 0)
        return readingOff() ? HoldOutcome::RestStillComing : HoldOutcome::TimedOut;
    // A run that gave up on this rest once does not wait for it again.
    if (runGaveUp() && readingOff()) {
        gaveUpOnRest(kCommandNotSent);
        return HoldOutcome::RestStillComing;
    }
    const Ticket ticket = startWaiting();
    const auto waiting = qScopeGuard([this, ticket] { stopWaiting(ticket); });
    // The time the rest of a stopped answer holds the link counts on a clock
    // of its own, bounded as the wait for an answer is: the rest holds the
    // link only while the gateway sends it, however long the wait allowed.
    const qint64 restWaitMs = qMin(waitMs, kRestWaitMs);
    QElapsedTimer clock;
    clock.start();
    qint64 looked = 0;
    qint64 heldWaited = 0;
    RestWait rest(*this);
    HoldOutcome outcome = HoldOutcome::TimedOut;
    const auto settled = [&] {
        if (tryBeginExchange(waitDepth, ownWait, ticket))
            outcome = HoldOutcome::Held;
        else if (ownWait)
            outcome = HoldOutcome::InOwnWait;
        else if (waitCancelled() || rest.cancelled())
            outcome = HoldOutcome::Cancelled;
        else {
            const qint64 now = clock.elapsed();
            if (!rest.look(now - looked))
                heldWaited += now - looked;
            looked = now;
            if (rest.countedMs() >= restWaitMs)
                outcome = HoldOutcome::RestStillComing;
            else if (heldWaited >= waitMs)
                outcome = HoldOutcome::TimedOut;
            else
                return false;
        }
        return true;
    };
    // The holder is a worker or the rest reader; the condition ends the
    // wait, and bounds it: an act the gateway was left in counts up to its
    // own time.
    waitUntilSettled(settled, std::numeric_limits<int>::max(),
                     [&] { return exchangeDepth_ > 0 || readingOff_ || !mayTakeFreeLink(ticket); });
    if (outcome == HoldOutcome::RestStillComing)
        gaveUpOnRest(kCommandNotSent);
    else if (outcome == HoldOutcome::Cancelled && rest.cancelled())
        cancelledRestWait(kWaitCancelled);
    return outcome;
}

void Link::gaveUpOnRest(const QByteArray& note)
{
    markGaveUp();
    logNote(note);
    // Why the command failed, said while the rest comes; a read-off that
    // ended meanwhile has nothing to say.
    restKeepsComing();
    if (!readingOff())
        endStillSending();
}

void Link::cancelledRestWait(const QByteArray& note)
{
    markGaveUp();
    logNote(note);
}

void Link::markGaveUp()
{
    if (inGuiThread() && commandRunDepth_ > 0)
        commandRunGaveUp_ = true;
    QMutexLocker lock(&exchangeMutex_);
    if (exchangeOwner_ == QThread::currentThreadId())
        exchangeGaveUp_ = true;
}

bool Link::runGaveUp() const
{
    return inGuiThread() && commandRunDepth_ > 0 && commandRunGaveUp_;
}

void Link::waitUntilSettled(const std::function<bool()>& settled, qint64 boundMs,
                            const std::function<bool()>& blocked)
{
    if (inGuiThread()) {
        // The Telnet text of whoever has the link comes through this thread.
        waitFor(settled, int(qMin<qint64>(std::numeric_limits<int>::max(), boundMs)));
        return;
    }
    while (!settled()) {
        QMutexLocker lock(&exchangeMutex_);
        if (blocked())
            exchangeFreed_.wait(&exchangeMutex_, QDeadlineTimer(50));
    }
}

void Link::beginCommandRun()
{
    if (commandRunDepth_++ == 0)
        commandRunGaveUp_ = false;
}

void Link::endCommandRun()
{
    if (--commandRunDepth_ == 0)
        commandRunGaveUp_ = false;
}

void Link::endExchange()
{
    bool windowWaits = false;
    bool readOff = false;
    {
        QMutexLocker lock(&exchangeMutex_);
        if (--exchangeDepth_ <= 0) {
            exchangeDepth_ = 0;
            exchangeOwner_ = nullptr;
            windowWaits = waitingWindow_ > 0;
            // The rests go to the link's reader before anyone else.
            readOff = passOwedRests();
        }
        exchangeFreed_.wakeAll();
    }
    if (readOff)
        restReader_->begin();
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
    return exchangeDepth_ > 0 || readingOff_;
}

void Link::readOffRest(const RestReadOff& rest)
{
    // A line end the reader writes finishes the gateway's line, as a held
    // write's does: no command of the program goes out before it.
    for (const RestStep& step : rest.steps)
        if (step.write.contains('\r'))
            terminalLine_ = 0;
    if (rest.stopped)
        logNote("the rest of a stopped answer is read off and dropped before the next command");
    {
        QMutexLocker lock(&exchangeMutex_);
        if (exchangeDepth_ > 0) {
            // A rest owed before, with nothing of its own to write, is read
            // off as part of this one, so a handshake goes out at once.
            RestReadOff owed = rest;
            if (!owedRests_.isEmpty() && owedRests_.last().steps.isEmpty() && !owedRests_.last().answered) {
                const bool stoppedBefore = owedRests_.takeLast().stopped;
                owed.stopped = owed.stopped || stoppedBefore;
            }
            owedRests_.append(owed);
            return;
        }
        pendingRests_.append(rest);
        if (readingOff_)
            return;
        readingOff_ = true;
    }
    restReader_->begin();
}

RestReadOff Link::answerRest(qint64 pauseLeftMs) const
{
    RestReadOff rest;
    rest.stopped = false;
    rest.wholeAnswer = true;
    rest.firstTextMs =
        int(qBound<qint64>(rest.quietMs, pauseLeftMs + transport().firstTextWaitMs(), rest.ms));
    // What the act read of the answer counts, and so does its clock: an
    // answer it had begun is read on to its end within the time that runs
    // from its command. Not knowing the command, any text is its answer.
    const AnswerProgress last = lastAnswer();
    rest.answer = last.known() ? last : AnswerProgress(QByteArray());
    return rest;
}

RestReadOff Link::terminalRest() const
{
    const AnswerProgress last = lastAnswer();
    const qint64 limitMs = qint64(answerLimits().seconds) * 1000;
    // The answer to a line the operator ended may still come, or go on.
    const bool owed = last.asked() && !last.ended() && !last.timeUp(limitMs).hasExpired();
    QByteArray typed;
    {
        QMutexLocker lock(&typedMutex_);
        typed = typedLine_;
    }
    const bool lineOpen = terminalLineOpen();
    RestReadOff rest;
    if (owed || lineOpen) {
        rest = answerRest();
        // The line end ends the operator's line: it is a command too, and
        // its answer comes after the one still owed.
        if (!owed)
            rest.answer = AnswerProgress(typed);
        else if (lineOpen)
            rest.answer.lineTyped(typed, true);
    }
    rest.steps = {{"\r\n", 0, 0, false}};
    return rest;
}

bool Link::readingOff() const
{
    QMutexLocker lock(&exchangeMutex_);
    return readingOff_;
}

std::optional<RestWaitLink::ReadOff> Link::readOffNow() const
{
    QMutexLocker lock(&exchangeMutex_);
    if (!readingOff_)
        return std::nullopt;
    return ReadOff{readingKind_, readingKind_ != RestKind::Answer && !actUnderwayUntil_.hasExpired()};
}

void Link::stopReadingOff()
{
    restReader_->stop(RestReader::Stop::Closing);
    handedOn_.drop();
}

std::optional<RestReadOff> Link::nextRest(bool stopping, bool keyTookLine)
{
    bool windowWaits = false;
    QList<RestReadOff> dropped;
    {
        QMutexLocker lock(&exchangeMutex_);
        if (stopping)
            dropped = std::exchange(pendingRests_, {});
        if (!pendingRests_.isEmpty()) {
            const RestReadOff next = pendingRests_.takeFirst();
            // An act the gateway was left in takes up to the wait for its
            // answer, and the quiet after it.
            readingKind_ = next.kind;
            actUnderwayUntil_.setRemainingTime(qint64(next.firstTextMs) + next.quietMs);
            lock.unlock();
            tellRestUnderway(next.kind == RestKind::Answer ? std::nullopt : std::optional(next.kind));
            return next;
        }
        // The link is free for the next in line.
        readingOff_ = false;
        readingKind_ = RestKind::Answer;
        windowWaits = waitingWindow_ > 0;
        exchangeFreed_.wakeAll();
    }
    tellRestUnderway(std::nullopt);
    // Whoever waits to hear how a dropped answer ended hears it never came,
    // unless its command is out and a key in the Terminal hands it on.
    for (const RestReadOff& rest : dropped) {
        if (!rest.answered)
            continue;
        const bool asked =
            std::none_of(rest.steps.begin(), rest.steps.end(), [](const RestStep& s) { return s.asks; });
        if (keyTookLine && rest.wholeAnswer && asked)
            answerGoesOn(rest.answered, rest.answer,
                         std::max(QDeadlineTimer(rest.firstTextMs),
                                  rest.answer.timeUp(LinkAccess::answerTimeLimitSeconds * 1000)));
        else
            rest.answered(false);
    }
    endStillSending();
    if (windowWaits)
        QMetaObject::invokeMethod(
            this, [] {}, Qt::QueuedConnection);
    return std::nullopt;
}

bool Link::passOwedRests()
{
    if (owedRests_.isEmpty())
        return false;
    pendingRests_ += std::exchange(owedRests_, {});
    return !std::exchange(readingOff_, true);
}

bool Link::handOverOwnRestsAndWait(HeldUse use)
{
    bool begin = false;
    {
        QMutexLocker lock(&exchangeMutex_);
        // The rests the holder owes go to the link's reader now; the holder
        // waits for them as any command waits for a rest.
        begin = passOwedRests();
        if (!readingOff_)
            return true;
    }
    if (begin)
        restReader_->begin();
    return waitForOwnRest(use);
}

bool Link::waitForOwnRest(HeldUse use)
{
    const QByteArray note = use == HeldUse::Write ? kCommandNotSent : kNothingRead;
    // An exchange or a run that gave up on a rest once does not wait for it
    // again; a read after a write that was not sent has nothing to say.
    if (ownExchangeGaveUp() || runGaveUp()) {
        if (use == HeldUse::Write)
            gaveUpOnRest(note);
        return false;
    }
    // Counted as the wait of any command for a rest.
    QElapsedTimer clock;
    clock.start();
    qint64 looked = 0;
    RestWait rest(*this);
    bool cancelled = false;
    const auto settled = [&] {
        const qint64 now = clock.elapsed();
        if (!rest.look(now - looked))
            return true;
        looked = now;
        cancelled = waitCancelled() || rest.cancelled();
        return cancelled || rest.countedMs() >= kRestWaitMs;
    };
    waitUntilSettled(settled, std::numeric_limits<int>::max(), [this] { return readingOff_; });
    if (!readingOff())
        return true;
    if (rest.cancelled())
        cancelledRestWait(use == HeldUse::Write ? kWaitCancelled : kReadCancelled);
    else if (!cancelled)
        gaveUpOnRest(note);
    return false;
}

bool Link::ownExchangeGaveUp() const
{
    QMutexLocker lock(&exchangeMutex_);
    return exchangeGaveUp_ && exchangeOwner_ == QThread::currentThreadId();
}

void Link::restKeepsComing()
{
    // The act the gateway is at says itself why commands wait.
    if (const std::optional<ReadOff> now = readOffNow(); now && now->kind != RestKind::Answer)
        return;
    if (!stillSendingShown_.exchange(true))
        tellStillSending(true);
}

void Link::tellRestUnderway(std::optional<RestKind> kind)
{
    if (underwayTold_ == kind)
        return;
    const std::optional<RestKind> before = std::exchange(underwayTold_, kind);
    QMetaObject::invokeMethod(
        this,
        [this, before, kind] {
            if (!ui_)
                return;
            if (before)
                ui_->showRestUnderway(*before, false);
            if (kind)
                ui_->showRestUnderway(*kind, true);
        },
        Qt::QueuedConnection);
}

void Link::endStillSending()
{
    if (stillSendingShown_.exchange(false))
        tellStillSending(false);
}

void Link::tellStillSending(bool sending)
{
    if (inGuiThread()) {
        if (ui_)
            ui_->showStillSending(sending);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, sending] {
            if (ui_)
                ui_->showStillSending(sending);
        },
        Qt::QueuedConnection);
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
    return heldWrite(transport(), data, noLog);
}

bool Link::farEndEndedForHolder()
{
    {
        QMutexLocker lock(&exchangeMutex_);
        if (exchangeOwner_ != QThread::currentThreadId())
            return hungUp();
    }
    if (comm.handle)
        comm.handle->checkFarEnd();
    return hungUp();
}

void Link::checkFarEnd()
{
    const Hold hold(*this, 0);
    if (hold && comm.handle)
        comm.handle->checkFarEnd();
}

qint32 Link::heldWrite(LinkTransport& through, const QByteArray& data, bool noLog)
{
    const Hold hold(*this);
    // Nothing of an answer that was stopped may come back as this one's,
    // and nothing is sent into it.
    if (!hold || !handOverOwnRestsAndWait(HeldUse::Write))
        return 0;
    // Nothing goes to a modem whose call has ended: it would answer itself.
    if (comm.handle)
        comm.handle->checkFarEnd();
    if (noLog && comm.logFile)
        comm.logFile->expectSecretEcho(upToNul(data));
    const qint32 written = through.write(data, noLog);
    // A line the program ends with CR (the Terminal's leave, a command) is
    // the gateway's finished line as well.
    if (written > 0 && data.contains('\r'))
        terminalLine_ = 0;
    if (written > 0)
        setLastAnswer(AnswerProgress(upToNul(data)));
    return written;
}

QByteArray Link::answerRead(const AnswerCollector& answer)
{
    if (answer.dropped() > 0) {
        logNote(QByteArray::number(answer.dropped()) + " bytes past the answer limit discarded");
        ++answersCut_;
    }
    return answer.text();
}

AnswerProgress Link::lastAnswer() const
{
    QMutexLocker lock(&lastAnswerMutex_);
    return lastAnswer_;
}

void Link::setLastAnswer(const AnswerProgress& answer)
{
    QMutexLocker lock(&lastAnswerMutex_);
    lastAnswer_ = answer;
}

void Link::addToLastAnswer(const QByteArray& text)
{
    QMutexLocker lock(&lastAnswerMutex_);
    lastAnswer_.add(text);
}

void Link::answerStillComing()
{
    cutAtItsTime("the answer still came after " + QByteArray::number(answerLimits().seconds) +
                 " s: cut there");
}

void Link::cutAtItsTime(const QByteArray& note)
{
    logNote(note);
    ++answersCut_;
    // The command waited its whole time for text: the rest of its exchange
    // and of its run do not wait for this text again.
    markGaveUp();
    readOffRest(RestReadOff{});
}

AnswerLimits Link::answerLimits() const
{
    QMutexLocker lock(&answerLimitsMutex_);
    return answerLimits_;
}

void Link::setAnswerLimits(const AnswerLimits& limits)
{
    QMutexLocker lock(&answerLimitsMutex_);
    answerLimits_ = limits;
}

qint32 Link::portWrite(const QByteArray& data, bool noLog)
{
    return heldWrite(serialTransport(), data, noLog);
}

QByteArray Link::portRead(int size)
{
    const Hold hold(*this);
    if (!hold || !handOverOwnRestsAndWait(HeldUse::Read))
        return {};
    setLastAnswer({});
    return serialTransport().read(size);
}

Link::KeySent Link::sendTerminalKey(char c)
{
    // The operator takes the line by hand: what the gateway sends from now
    // on is the Terminal's to show, the echo of this key included.
    if (readingOff()) {
        logNote("a key typed in the Terminal ends the read-off of the rest");
        restReader_->stop(RestReader::Stop::KeyTookLine);
    }
    KeySent sent;
    if (comm.linkType == LinkLan) {
        sent = telnetTransport().sendChar(c) ? KeySent::Sent : KeySent::ConnectionGone;
    } else {
        // As every write on a port: the activity counts whatever the outcome.
        touch();
        sent = transport().write(QByteArray(1, c), false) == 1 ? KeySent::Sent : KeySent::NotSent;
    }
    if (sent == KeySent::Sent)
        keyInTerminalLine(c);
    return sent;
}

// The characters the gateway holds in its line: Return's CR ends the line
// (the gateway ends a command there, not at a line feed, which it drops), a
// Backspace takes one back, every other key adds one.
void Link::keyInTerminalLine(char c)
{
    QMutexLocker lock(&typedMutex_);
    switch (c) {
    case '\r':
        if (terminalLine_ > 0)
            typedLineEnded(typedLine_);
        terminalLine_ = 0;
        typedLine_.clear();
        break;
    case '\n':
        break;
    case '\b': {
        // One step, never below 0: a worker's write may end the line meanwhile.
        int held = terminalLine_.load();
        while (held > 0 && !terminalLine_.compare_exchange_weak(held, held - 1)) {
        }
        typedLine_.chop(1);
        break;
    }
    default:
        if (terminalLine_++ == 0)
            typedLine_.clear();
        typedLine_ += c;
    }
}

void Link::typedLineEnded(const QByteArray& line)
{
    // An answer handed on to the Terminal's text comes before this line's.
    handedOn_.commandSent(line);
    // The line is a command: its answer is the one the link follows, after
    // the answer still owed to a line before it.
    AnswerProgress last = lastAnswer();
    const qint64 limitMs = qint64(answerLimits().seconds) * 1000;
    if (last.asked() && !last.ended() && !last.timeUp(limitMs).hasExpired())
        last.lineTyped(line, true);
    else
        last = AnswerProgress(line);
    setLastAnswer(last);
}

QByteArray Link::heldRead(const std::function<QByteArray()>& read)
{
    const Hold hold(*this);
    if (!hold || !handOverOwnRestsAndWait(HeldUse::Read))
        return {};
    // A plain read takes what comes as it is: an echo it takes is no
    // answer's to judge any more.
    setLastAnswer({});
    const QByteArray text = read();
    portTextRead(text);
    return text;
}

void Link::portTextRead(const QByteArray& text)
{
    if (comm.linkType != LinkLan)
        handedOn_.see(text);
}

void Link::textReadOff(const QByteArray& text)
{
    logRead(text);
    portTextRead(text);
}

void Link::answerGoesOn(std::function<void(bool ok)> answered, const AnswerProgress& seen,
                        QDeadlineTimer until)
{
    handedOn_.begin(std::move(answered), seen, until);
    // Telnet text that came after the read-off's last read is still in the
    // buffer; the window's thread, which adds to it, waits for this reader.
    if (comm.linkType == LinkLan)
        handedOn_.see(comm.telnetBuffer->peek());
}

QByteArray Link::commRead(int size)
{
    return heldRead([&] { return transport().read(size); });
}

QByteArray Link::terminalRead(int size)
{
    const Hold hold(*this);
    if (!hold || !handOverOwnRestsAndWait(HeldUse::Read))
        return {};
    const QByteArray text = transport().read(size);
    portTextRead(text);
    addToLastAnswer(text);
    return text;
}

QByteArray Link::commReadTimeout(int size, double seconds)
{
    return heldRead([&] { return transport().readTimeout(size, seconds); });
}

QByteArray Link::commReadFor(int size, int ms)
{
    return heldRead([&] {
        const QByteArray text = transport().readFor(size, ms);
        if (!text.isEmpty())
            logRead(text);
        return text;
    });
}

} // namespace rz
