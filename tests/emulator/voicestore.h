#pragma once

#include <QByteArray>
#include <QMap>
#include <QMutex>

#include <optional>

namespace rz::emu
{

// How a voice-message transfer goes wrong, from frame `atFrame` on.
enum class TransferFault {
    None,
    NakStorm,      // the gateway receiving: every frame is answered with NAK
    CorruptFrames, // the gateway sending: frames go out with a wrong CRC
    LostAck,       // sending: the first ACK of the frame is lost, so it goes out twice;
                   // receiving: the ACK of the frame is never sent
    Silence,       // either way: nothing more comes from the gateway
    RefusedEnd,    // the gateway receiving: the first end of the transfer is answered with NAK
};

struct TransferFaultRule {
    TransferFault kind = TransferFault::None;
    int atFrame = 1;
};

// How the last transfer ended, as the gateway saw it.
enum class TransferEnd { None, Done, Cancelled, GaveUp };

// The gateway's voice-message slots (0 to 4 and 9) and how its transfers
// behave. Thread-safe.
class VoiceStore
{
  public:
    static bool isSlot(int slot) { return (slot >= 0 && slot <= 4) || slot == 9; }

    // Nothing for an empty slot.
    std::optional<QByteArray> message(int slot) const;
    void setMessage(int slot, const QByteArray& bytes);
    void erase(int slot);

    // A busy gateway answers READ, WRITE, ERASE and RECORD with BUSY.
    void setBusy(bool busy);
    bool busy() const;

    // How long a recording runs unless stopped; by default the slot's own
    // length (64 s for 0, 16 s for 9, 8 s for the others).
    void setRecordTime(int ms);
    int recordTime(int slot) const;

    // How long an erase takes before its "OK" comes (0 by default); the
    // console takes further commands meanwhile.
    void setEraseTime(int ms);
    int eraseTime() const;
    // Through the erase the gateway prints a dot every `ms` (none when 0),
    // as a flash that reports its progress.
    void setEraseProgress(int ms);
    int eraseProgress() const;
    // The flash fails: after its time the erase ends with "ERROR" instead
    // of "OK", and the slot keeps its message.
    void setEraseFails(bool fails);
    bool eraseFails() const;
    // The console answers its commands in the order it took them: a line
    // that comes during the erase is echoed at once, but runs only after
    // the erase's answer. Otherwise it runs at once, its answer first.
    void setEraseHoldsCommands(bool holds);
    bool eraseHoldsCommands() const;

    // A recording stopped by a CR ends this long after it (0: at once): the
    // CR is echoed at once (when echo is on), the "OK" comes then.
    void setStopAnswerTime(int ms);
    int stopAnswerTime() const;
    // The gateway loses a recording's Stop: a CR is neither echoed nor
    // ends the recording, which runs its whole time before its "OK".
    void setStopLost(bool lost);
    bool stopLost() const;
    // When the last recording ended and its "OK" went out (milliseconds of
    // the steady clock, QDeadlineTimer::current()); none since the start.
    void noteRecordingEnd(qint64 at);
    std::optional<qint64> lastRecordingEnd() const;

    void setTransferFault(const TransferFaultRule& rule);
    TransferFaultRule transferFault() const;

    void setLastTransferEnd(TransferEnd end);
    TransferEnd lastTransferEnd() const;

  private:
    mutable QMutex mutex_;
    QMap<int, QByteArray> messages_;
    bool busy_ = false;
    int recordMs_ = -1;
    int eraseMs_ = 0;
    int eraseProgressMs_ = 0;
    bool eraseFails_ = false;
    bool eraseHoldsCommands_ = false;
    int stopAnswerMs_ = 0;
    bool stopLost_ = false;
    std::optional<qint64> lastRecordingEnd_;
    TransferFaultRule fault_;
    TransferEnd lastEnd_ = TransferEnd::None;
};

} // namespace rz::emu
