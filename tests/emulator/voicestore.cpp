/*
 * Holds the messages and the settings that steer erases, recordings and transfers, all behind one
 * mutex. Each method here locks it for its whole body and returns a copy, so no caller keeps a
 * reference into the store. A single call is atomic, but a sequence of calls is not: a setting can
 * change between two reads.
 */
#include "emulator/voicestore.h"

namespace rz::emu
{

std::optional<QByteArray> VoiceStore::message(int slot) const
{
    QMutexLocker lock(&mutex_);
    const auto found = messages_.constFind(slot);
    return found == messages_.cend() ? std::nullopt : std::optional(*found);
}

// Replaces what the slot held. The slot number is not checked here; the command handlers do that
// with isSlot beforehand.
void VoiceStore::setMessage(int slot, const QByteArray& bytes)
{
    QMutexLocker lock(&mutex_);
    messages_.insert(slot, bytes);
}

void VoiceStore::erase(int slot)
{
    QMutexLocker lock(&mutex_);
    messages_.remove(slot);
}

void VoiceStore::setBusy(bool busy)
{
    QMutexLocker lock(&mutex_);
    busy_ = busy;
}

bool VoiceStore::busy() const
{
    QMutexLocker lock(&mutex_);
    return busy_;
}

void VoiceStore::setRecordTime(int ms)
{
    QMutexLocker lock(&mutex_);
    recordMs_ = ms;
}

int VoiceStore::recordTime(int slot) const
{
    QMutexLocker lock(&mutex_);
    // Negative means no time was set, so 0 counts as a real time. A time set here applies to all
    // slots alike.
    if (recordMs_ >= 0)
        return recordMs_;
    return slot == 0 ? 64000 : slot == 9 ? 16000 : 8000;
}

void VoiceStore::setEraseTime(int ms)
{
    QMutexLocker lock(&mutex_);
    eraseMs_ = ms;
}

int VoiceStore::eraseTime() const
{
    QMutexLocker lock(&mutex_);
    return eraseMs_;
}

void VoiceStore::setEraseProgress(int ms)
{
    QMutexLocker lock(&mutex_);
    eraseProgressMs_ = ms;
}

int VoiceStore::eraseProgress() const
{
    QMutexLocker lock(&mutex_);
    return eraseProgressMs_;
}

void VoiceStore::setEraseFails(bool fails)
{
    QMutexLocker lock(&mutex_);
    eraseFails_ = fails;
}

bool VoiceStore::eraseFails() const
{
    QMutexLocker lock(&mutex_);
    return eraseFails_;
}

void VoiceStore::setEraseHoldsCommands(bool holds)
{
    QMutexLocker lock(&mutex_);
    eraseHoldsCommands_ = holds;
}

bool VoiceStore::eraseHoldsCommands() const
{
    QMutexLocker lock(&mutex_);
    return eraseHoldsCommands_;
}

void VoiceStore::setStopAnswerTime(int ms)
{
    QMutexLocker lock(&mutex_);
    stopAnswerMs_ = ms;
}

int VoiceStore::stopAnswerTime() const
{
    QMutexLocker lock(&mutex_);
    return stopAnswerMs_;
}

void VoiceStore::setStopLost(bool lost)
{
    QMutexLocker lock(&mutex_);
    stopLost_ = lost;
}

bool VoiceStore::stopLost() const
{
    QMutexLocker lock(&mutex_);
    return stopLost_;
}

void VoiceStore::noteRecordingEnd(qint64 at)
{
    QMutexLocker lock(&mutex_);
    lastRecordingEnd_ = at;
}

std::optional<qint64> VoiceStore::lastRecordingEnd() const
{
    QMutexLocker lock(&mutex_);
    return lastRecordingEnd_;
}

// XmodemReceiverPeer copies the rule when it is built, so a change reaches the next WRITE, not one
// already running.
void VoiceStore::setTransferFault(const TransferFaultRule& rule)
{
    QMutexLocker lock(&mutex_);
    fault_ = rule;
}

TransferFaultRule VoiceStore::transferFault() const
{
    QMutexLocker lock(&mutex_);
    return fault_;
}

// The receiver calls this after storing the message, so whoever sees Done from a WRITE finds its
// message already in the slot.
void VoiceStore::setLastTransferEnd(TransferEnd end)
{
    QMutexLocker lock(&mutex_);
    lastEnd_ = end;
}

TransferEnd VoiceStore::lastTransferEnd() const
{
    QMutexLocker lock(&mutex_);
    return lastEnd_;
}

} // namespace rz::emu
