/*
 * Runs the gateway's serial console over a pseudo-terminal. Bytes read from the master pass
 * through the probe responder, which decides what is answered at once and what the session gets.
 * Answers and the session's text share one output buffer, written as far as the terminal takes it.
 * With a pacing rate set, each direction asks its own pacer how much may pass; when that is
 * nothing, its notifier is switched off and a 2 ms timer tries again.
 */
#include "emulator/ptyline.h"

#include "emulator/emulatorstate.h"
#include "emulator/gatewaycontrol.h"
#include "emulator/ptymaster.h"
#include "emulator/session.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace rz::emu
{

namespace
{
// Output nobody reads is dropped once this much waits, as a real line would
// lose it; an answer that finds less waiting goes out whole, however long.
constexpr qsizetype kMaxPendingOutput = 1 << 20;
} // namespace

PtyLine::PtyLine(EmulatorState& state, GatewayControl& control, QObject* parent)
    : QObject(parent), state_(state), control_(control),
      session_(new Session(state, *this, control, Channel::Serial, this)),
      bootLoader_(state.flash(), state.bootFaults()), probe_(bootLoader_)
{
}

PtyLine::~PtyLine()
{
    close();
}

bool PtyLine::open()
{
    // The slave stays open: the tool may close and reopen its port.
    const PtyMaster pty = openPtyMaster(B57600, true);
    if (pty.master < 0)
        return false;
    master_ = pty.master;
    slave_ = pty.slave;
    path_ = pty.path;
    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtyLine::readMaster);
    writeNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write, this);
    // Enabled only while output waits; a terminal with room is writable all the time and would
    // fire the notifier without end.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &PtyLine::flushOutput);
    return true;
}

void PtyLine::close()
{
    // The notifiers go before the descriptors they watch. Everything is reset afterwards, so a
    // second close() does nothing and a timer still pending finds the line closed.
    delete readNotifier_;
    readNotifier_ = nullptr;
    delete writeNotifier_;
    writeNotifier_ = nullptr;
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
}

void PtyLine::readMaster()
{
    char buffer[4096];
    // Reads until nothing is left, which relies on a master that does not block.
    for (;;) {
        qint64 wanted = sizeof buffer;
        // Read in each round, so a changed rate applies from the next read on.
        const int pacingBaud = state_.config().serialPacingBaud;
        if (pacingBaud > 0) {
            // With an allowance of 10 bytes, at most 10 of the 4096 are asked for.
            wanted = qMin(wanted, pacer_.allowance(pacingBaud));
            if (wanted <= 0) {
                // Leave the bytes in the pty: the tool's writes slow down as on a real line.
                readNotifier_->setEnabled(false);
                // Keeps a single retry timer pending, however often this point is reached.
                if (!pacingWait_) {
                    pacingWait_ = true;
                    QTimer::singleShot(2, this, &PtyLine::resumeReading);
                }
                return;
            }
        }
        const ssize_t count = ::read(master_, buffer, size_t(wanted));
        // Fewer bytes than asked for means that the terminal has no more for now. A result of 0 or
        // -1 comes through here too, before the loop ends.
        if (count < wanted)
            pacer_.ranDry();
        if (count <= 0)
            break;
        pacer_.took(count);
        takeInput(QByteArray(buffer, static_cast<qsizetype>(count)));
    }
}

void PtyLine::resumeReading()
{
    pacingWait_ = false;
    // The line may have been closed while the timer ran.
    if (!readNotifier_)
        return;
    readNotifier_->setEnabled(true);
    readMaster();
}

void PtyLine::takeInput(const QByteArray& bytes)
{
    const ProbeResponder::Result result = probe_.take(state_.config().probeVariant, bytes);
    for (const QByteArray& record : result.records)
        state_.received().append(record);
    // Sent before the session is fed, so the probe's answer precedes whatever the session says to
    // the same bytes.
    send(result.answer);
    if (!result.toSession.isEmpty())
        session_->feed(result.toSession);
    if (result.flashed) {
        // The new firmware starts: the gateway boots and prints "Init: OK".
        bootLoader_.setActive(false);
        // Left on BootLoader, the variant would make probe_.take() enter the boot loader again
        // with the next input. Other variants are kept.
        state_.updateConfig([](EmulatorConfig& c) {
            if (c.probeVariant == ProbeVariant::BootLoader)
                c.probeVariant = ProbeVariant::Normal;
        });
        control_.restartGateway(state_.config().restartDelayMs);
    }
}

void PtyLine::enterBootLoader()
{
    // From now on probe_.take() gives the input to the boot loader instead of the session, until a
    // flash is finished.
    bootLoader_.setActive(true);
}

void PtyLine::send(const QByteArray& bytes)
{
    if (master_ < 0 || bytes.isEmpty())
        return;
    // Looks at what waits already, not at the new bytes: with 1048575 waiting a long answer is
    // still taken whole, with 1048576 it is dropped whole.
    if (output_.size() >= kMaxPendingOutput)
        return;
    output_ += bytes;
    flushOutput();
}

void PtyLine::flushOutput()
{
    const int pacingBaud = state_.config().serialPacingBaud;
    while (!output_.isEmpty()) {
        qint64 wanted = output_.size();
        if (pacingBaud > 0) {
            wanted = qMin(wanted, outputPacer_.allowance(pacingBaud));
            if (wanted <= 0) {
                // The answer leaves at the line rate, as the tool reads it on a real line.
                if (writeNotifier_)
                    writeNotifier_->setEnabled(false);
                if (!outputWait_) {
                    outputWait_ = true;
                    QTimer::singleShot(2, this, &PtyLine::resumeOutput);
                }
                return;
            }
        }
        const ssize_t count = ::write(master_, output_.constData(), static_cast<size_t>(wanted));
        // The terminal is full or the write failed: the rest stays in output_ and the write
        // notifier calls again.
        if (count <= 0)
            break;
        outputPacer_.took(count);
        state_.countSerialBytesSent(count);
        // A write may take only part, so just the bytes written are removed.
        output_.remove(0, count);
    }
    // Only an empty buffer counts as a pause; output held up by a full terminal does not.
    if (output_.isEmpty())
        outputPacer_.ranDry();
    if (writeNotifier_)
        writeNotifier_->setEnabled(!output_.isEmpty());
}

void PtyLine::resumeOutput()
{
    outputWait_ = false;
    if (master_ >= 0)
        flushOutput();
}

bool PtyLine::hangUp()
{
    // There is no call to end on this line, so nothing is closed and the result is false.
    return false;
}

} // namespace rz::emu
