/*
 * Fronts the emulated gateway for tests and splits each call by where its work belongs. Settings,
 * registers, faults and received data are reached directly in the shared EmulatorState, from the
 * caller's thread. Whatever touches the open transports goes through inWorker() to the worker,
 * which lives in a thread of its own. start() builds thread and worker and stop() takes them down;
 * the state belongs to this object and outlives both, so it can be prepared before start() and
 * read after stop().
 */
#include "emulator/gatewayemulator.h"

#include "emulator/bootcommands.h"
#include "emulator/defaultregisters.h"
#include "emulator/emulatorworker.h"
#include "emulator/gsmcommands.h"
#include "emulator/livestatecommands.h"
#include "emulator/monitorcommands.h"
#include "emulator/outgoingcommands.h"
#include "emulator/pagecommands.h"
#include "emulator/recordcommands.h"
#include "emulator/routingcommands.h"
#include "emulator/standardcommands.h"
#include "emulator/voicecommands.h"

#include <QThread>

namespace rz::emu
{

namespace
{
constexpr unsigned long kThreadStopWaitMs = 5000;
}

// A later command row wins over earlier ones for the lines it matches, so the order of these calls
// counts wherever two patterns overlap. Rows from addHandler() come after all of these and can
// therefore replace any built-in answer.
GatewayEmulator::GatewayEmulator() : state_(std::make_unique<EmulatorState>())
{
    installStandardCommands(state_->commands());
    installPageCommands(state_->commands());
    installGsmCommands(state_->commands());
    installOutgoingCommands(state_->commands());
    installRoutingCommands(state_->commands());
    installVoiceCommands(state_->commands());
    installBootCommands(state_->commands());
    installRecordCommands(state_->commands());
    installLiveStateCommands(state_->commands());
    // Only the address is kept: diagBoards() hands out the object that installDiagCommands()
    // returned, so this call must come before any use of diagBoards().
    diagBoards_ = &installDiagCommands(state_->commands());
    installMonitorCommands(state_->commands());
    seedDefaultRegisters(state_->registers());
}

GatewayEmulator::~GatewayEmulator()
{
    stop();
}

// A start() while running ends the old run first. On failure everything built here is torn down
// again, so isRunning() is false and a new attempt starts from nothing.
bool GatewayEmulator::start(quint16 telnetPort)
{
    stop();
    thread_ = new QThread;
    thread_->setObjectName("gateway-emulator");
    worker_ = new EmulatorWorker(*state_);
    // A QObject can be moved only from the thread it lives in and only without a parent, so this
    // happens here, while the worker still belongs to the caller's thread.
    worker_->moveToThread(thread_);
    // The worker's sockets and notifiers must go in their own thread.
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    bool started = false;
    // The transports are opened inside the new thread so that their sockets belong to it.
    // Capturing started by reference works because inWorker() returns only after the function has
    // run.
    inWorker([&] { started = worker_->startTransports(telnetPort); });
    if (!started)
        stop();
    return started;
}

// The order matters: the transports close while the thread's event loop still runs, then the loop
// is told to quit, and the thread object is deleted after the wait. A call without a thread does
// nothing, so start() and the destructor can call it freely.
void GatewayEmulator::stop()
{
    if (!thread_)
        return;
    inWorker([this] { worker_->stopTransports(); });
    // Cleared and not deleted, since the thread's finished signal already schedules the deletion.
    // From here on isRunning() is false and inWorker() drops what it is given.
    worker_ = nullptr;
    thread_->quit();
    thread_->wait(kThreadStopWaitMs);
    delete thread_;
    thread_ = nullptr;
    // The state outlives the run, so without these two lines telnetPort() and serialPath() would
    // go on naming the endpoints of a finished one.
    state_->setTelnetPort(0);
    state_->setSerialPath({});
}

bool GatewayEmulator::isRunning() const
{
    return worker_ != nullptr;
}

// Without a worker the function is dropped silently, so restart(), hangUp(), push() and
// setRefuseConnections() have no effect before start() or after stop().
void GatewayEmulator::inWorker(const std::function<void()>& fn) const
{
    if (!worker_)
        return;
    // A blocking queued call from the emulator's own thread would wait for itself forever. The
    // direct call lets a command handler use restart() or push().
    if (QThread::currentThread() == thread_)
        fn();
    else
        QMetaObject::invokeMethod(worker_, fn, Qt::BlockingQueuedConnection);
}

quint16 GatewayEmulator::telnetPort() const
{
    return state_->telnetPort();
}

QString GatewayEmulator::serialPath() const
{
    return state_->serialPath();
}

void GatewayEmulator::setKind(GatewayKind kind)
{
    state_->updateConfig([kind](EmulatorConfig& c) { c.kind = kind; });
}

GatewayKind GatewayEmulator::kind() const
{
    return state_->config().kind;
}

// Name and password travel in one update, so there is no step between them that pairs the new name
// with the old password.
void GatewayEmulator::setCredentials(const QByteArray& user, const QByteArray& password)
{
    state_->updateConfig([&](EmulatorConfig& c) {
        c.user = user;
        c.password = password;
    });
}

void GatewayEmulator::setLoginVariant(LoginVariant variant)
{
    state_->updateConfig([variant](EmulatorConfig& c) { c.loginVariant = variant; });
}

void GatewayEmulator::setSerialLoginRequired(bool required)
{
    state_->updateConfig([required](EmulatorConfig& c) { c.serialLoginRequired = required; });
}

void GatewayEmulator::setProbeVariant(ProbeVariant variant)
{
    state_->updateConfig([variant](EmulatorConfig& c) { c.probeVariant = variant; });
}

void GatewayEmulator::setEcho(bool telnet, bool serial)
{
    state_->updateConfig([=](EmulatorConfig& c) {
        c.telnetEcho = telnet;
        c.serialEcho = serial;
    });
}

void GatewayEmulator::setOneValueE08(bool oneValue)
{
    state_->updateConfig([oneValue](EmulatorConfig& c) { c.oneValueE08 = oneValue; });
}

void GatewayEmulator::setOlderFreeMinutes(bool older)
{
    state_->updateConfig([older](EmulatorConfig& c) { c.olderFreeMinutes = older; });
}

void GatewayEmulator::setInitAfterTelnetLogin(bool on)
{
    state_->updateConfig([on](EmulatorConfig& c) { c.initAfterTelnetLogin = on; });
}

void GatewayEmulator::setStrictRegisters(bool strict)
{
    state_->updateConfig([strict](EmulatorConfig& c) { c.strictRegisters = strict; });
}

void GatewayEmulator::setSlowUnit(int eraseMs, int progressLineMs)
{
    state_->updateConfig([=](EmulatorConfig& c) {
        c.eraseMs = eraseMs;
        c.progressLineMs = progressLineMs;
    });
}

void GatewayEmulator::setRestartDelay(int ms)
{
    state_->updateConfig([ms](EmulatorConfig& c) { c.restartDelayMs = ms; });
}

void GatewayEmulator::setIdentity(const GatewayIdentity& identity)
{
    state_->updateConfig([&](EmulatorConfig& c) { c.identity = identity; });
}

EmulatorConfig GatewayEmulator::config() const
{
    return state_->config();
}

void GatewayEmulator::setRegister(const QByteArray& name, const QByteArray& value)
{
    state_->registers().set(name, value);
}

std::optional<QByteArray> GatewayEmulator::registerValue(const QByteArray& name) const
{
    return state_->registers().value(name);
}

bool GatewayEmulator::hasRegister(const QByteArray& name) const
{
    return state_->registers().contains(name);
}

void GatewayEmulator::removeRegister(const QByteArray& name)
{
    state_->registers().remove(name);
}

QList<RegisterStore::Entry> GatewayEmulator::registers() const
{
    return state_->registers().all();
}

void GatewayEmulator::setListing(const QByteArray& command, const QList<QByteArray>& names)
{
    state_->registers().setListing(command, names);
}

void GatewayEmulator::keepAsFactoryDefaults()
{
    state_->registers().keepAsFactoryDefaults();
}

void GatewayEmulator::addHandler(const CommandPattern& pattern, CommandHandler handler)
{
    state_->commands().add(pattern, std::move(handler));
}

void GatewayEmulator::addFault(const FaultRule& rule)
{
    state_->faults().add(rule);
}

// The rule is filled by position, so these arguments must follow the member order of FaultRule;
// the last member gets its default value.
void GatewayEmulator::addFault(FaultKind kind, const CommandPattern& pattern, int pauseMs, int times)
{
    addFault(FaultRule{kind, pattern, pauseMs, times, {}});
}

void GatewayEmulator::clearFaults()
{
    state_->faults().clear();
}

void GatewayEmulator::setSerialPacing(int baud)
{
    state_->updateConfig([baud](EmulatorConfig& c) { c.serialPacingBaud = baud; });
}

void GatewayEmulator::setTelnetPacing(int bytesPerSecond)
{
    state_->updateConfig([bytesPerSecond](EmulatorConfig& c) { c.telnetBytesPerSecond = bytesPerSecond; });
}

void GatewayEmulator::setListingStopsAtReturn(bool stops)
{
    state_->updateConfig([stops](EmulatorConfig& c) { c.listingStopsAtReturn = stops; });
}

void GatewayEmulator::addBootFault(const BootFault& fault)
{
    state_->bootFaults().add(fault);
}

void GatewayEmulator::clearBootFaults()
{
    state_->bootFaults().clear();
}

// The reference points into state_ and ends with this object. Each FlashImage call locks for
// itself, so span() followed by range() may see different contents if the boot loader writes in
// between.
const FlashImage& GatewayEmulator::flash() const
{
    return state_->flash();
}

// This goes to the worker and not into the configuration, so a call before start() is not
// remembered for the run that follows.
void GatewayEmulator::setRefuseConnections(bool refuse)
{
    inWorker([=, this] { worker_->refuseConnections(refuse); });
}

// Only a negative time falls back to the configuration: restart(-1) uses restartDelayMs, while
// restart(0) really passes 0.
void GatewayEmulator::restart(int bootMs)
{
    const int ms = bootMs >= 0 ? bootMs : state_->config().restartDelayMs;
    inWorker([=, this] { worker_->restartGateway(ms); });
}

void GatewayEmulator::hangUp(Channel channel)
{
    inWorker([=, this] { worker_->hangUp(channel); });
}

void GatewayEmulator::push(const QByteArray& text, std::optional<Channel> only)
{
    inWorker([&, this] { worker_->push(text, only); });
}

QList<QByteArray> GatewayEmulator::receivedCommands() const
{
    return state_->received().all();
}

QByteArray GatewayEmulator::receivedBytes() const
{
    return state_->arrivals().bytes();
}

QList<qint64> GatewayEmulator::receivedByteTimes() const
{
    return state_->arrivals().times();
}

QByteArray GatewayEmulator::bytesIntoBegunAnswers() const
{
    return state_->intoAnswers().bytes();
}

std::optional<qint64> GatewayEmulator::arrivalOf(char byte) const
{
    return state_->arrivals().firstArrival(byte);
}

// The wait blocks the calling thread. Called from a command handler it would hold up the very
// thread that takes in the bytes.
bool GatewayEmulator::waitForBytes(const QByteArray& bytes, int timeoutMs) const
{
    return state_->arrivals().waitForAll(bytes, timeoutMs);
}

// Three separate records are emptied one after the other, so bytes that arrive meanwhile may stay
// in one and be gone from another. Call it while the tool is quiet if they have to agree.
void GatewayEmulator::clearReceived()
{
    state_->received().clear();
    state_->arrivals().clear();
    state_->intoAnswers().clear();
}

bool GatewayEmulator::waitForCommand(const QByteArray& line, int timeoutMs) const
{
    return state_->received().waitFor(line, timeoutMs);
}

bool GatewayEmulator::waitForCommandCount(qsizetype count, int timeoutMs) const
{
    return state_->received().waitForCount(count, timeoutMs);
}

QByteArray GatewayEmulator::terminalType() const
{
    return state_->terminalType();
}

int GatewayEmulator::telnetConnections() const
{
    return state_->telnetConnections();
}

} // namespace rz::emu
