/*
 * Runs an emulated modem in front of a gateway emulator. start() creates a ModemLine in a thread
 * of its own and has it opened there; the setters and waits work on state_ from the caller's
 * thread, whether or not the line is running. Only start(), stop() and dropCall() deal with the
 * line itself.
 */
#include "emulator/hayesmodem.h"

#include "emulator/gatewayemulator.h"
#include "emulator/modemline.h"

#include <QThread>

namespace rz::emu
{

namespace
{
constexpr unsigned long kThreadStopWaitMs = 5000;
}

// Only a reference is kept, and start() takes the gateway's state from it, so the gateway must
// outlive this object.
HayesModemEmulator::HayesModemEmulator(GatewayEmulator& gateway) : gateway_(gateway) {}

HayesModemEmulator::~HayesModemEmulator()
{
    stop();
}

bool HayesModemEmulator::start()
{
    stop();
    thread_ = new QThread;
    thread_->setObjectName("modem-emulator");
    line_ = new ModemLine(gateway_.state(), state_);
    line_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, line_, &QObject::deleteLater);
    thread_->start();
    bool opened = false;
    // The line is opened in its own thread, and the call blocks until that is done, so opened is
    // set before it is tested.
    QMetaObject::invokeMethod(
        line_, [&] { opened = line_->open(); }, Qt::BlockingQueuedConnection);
    if (!opened) {
        stop();
        return false;
    }
    // Copied once after a successful open; stop() clears it, so after a failed start() the path is
    // empty.
    path_ = line_->path();
    return true;
}

void HayesModemEmulator::stop()
{
    if (!thread_)
        return;
    line_ = nullptr; // deleted in its thread as the thread ends
    thread_->quit();
    thread_->wait(kThreadStopWaitMs);
    delete thread_;
    thread_ = nullptr;
    path_.clear();
}

void HayesModemEmulator::setOutcome(DialOutcome outcome)
{
    state_.updateConfig([=](ModemConfig& c) { c.outcome = outcome; });
}

void HayesModemEmulator::setAnswerDelay(int ms)
{
    state_.updateConfig([=](ModemConfig& c) { c.answerDelayMs = ms; });
}

void HayesModemEmulator::setGuardTime(int ms)
{
    state_.updateConfig([=](ModemConfig& c) { c.guardMs = ms; });
}

void HayesModemEmulator::setDialProgress(const QByteArray& text, int everyMs)
{
    state_.updateConfig([&](ModemConfig& c) {
        c.dialProgress = text;
        c.dialProgressMs = everyMs;
    });
}

void HayesModemEmulator::setConnectText(const QByteArray& text)
{
    state_.updateConfig([&](ModemConfig& c) { c.connectText = text; });
}

void HayesModemEmulator::setIdentification(const QByteArray& text)
{
    state_.updateConfig([&](ModemConfig& c) { c.identification = text; });
}

// Each call adds a line to the refused ones and leaves earlier entries in place; only acceptAll()
// empties the list.
void HayesModemEmulator::refuse(const QByteArray& commandLine)
{
    state_.updateConfig([&](ModemConfig& c) { c.refused.append(commandLine); });
}

// Stays on once set: no other setter here turns it off.
void HayesModemEmulator::unplugOnAnswer()
{
    state_.updateConfig([](ModemConfig& c) { c.unplugOnAnswer = true; });
}

void HayesModemEmulator::acceptAll()
{
    state_.updateConfig([](ModemConfig& c) { c.refused.clear(); });
}

// Writes the same two fields as setConnectText() and setIdentification(), so whichever is called
// last decides.
void HayesModemEmulator::actAsIsdnAdapter()
{
    state_.updateConfig([](ModemConfig& c) {
        c.connectText = "CONNECT 64000/X.75";
        c.identification = "Emulated ISDN terminal adapter";
    });
}

void HayesModemEmulator::setCarrierLossTime(int ms)
{
    state_.updateConfig([=](ModemConfig& c) { c.carrierLossMs = ms; });
}

void HayesModemEmulator::dropCall()
{
    // Unlike the call in start(), this one doesn't wait: from another thread it is queued, and the
    // call may still be up on return. Follow it with waitForCarrier() or waitForHangUps(). The
    // pointer is copied into the lambda because stop() may clear line_ before the lambda runs.
    if (line_)
        QMetaObject::invokeMethod(line_, [line = line_] { line->dropCall(); });
}

bool HayesModemEmulator::waitForCommand(const QByteArray& line, int timeoutMs) const
{
    return state_.waitForCommand(line, timeoutMs);
}

bool HayesModemEmulator::waitForOnline(bool online, int timeoutMs) const
{
    return state_.waitForOnline(online, timeoutMs);
}

bool HayesModemEmulator::waitForCarrier(bool up, int timeoutMs) const
{
    return state_.waitForCarrier(up, timeoutMs);
}

bool HayesModemEmulator::waitForHangUps(qsizetype count, int timeoutMs) const
{
    return state_.waitForHangUps(count, timeoutMs);
}

} // namespace rz::emu
