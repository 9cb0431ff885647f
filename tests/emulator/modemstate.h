#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QWaitCondition>

#include <functional>

namespace rz::emu
{

// What the far end does with a dialled call.
enum class DialOutcome { Connect, Busy, NoCarrier, NoAnswer, NoDialtone, Error };

// How a call ended.
enum class HangUpCause { Dtr, Ath, Remote, Gateway };

struct ModemConfig {
    DialOutcome outcome = DialOutcome::Connect;
    QByteArray connectText = "CONNECT 9600";
    // Between the dial command and its result code.
    int answerDelayMs = 100;
    // Between CONNECT and the gateway's first words (its login prompt): long
    // enough for the tool to have finished reading the CONNECT line.
    int greetingDelayMs = 500;
    // Silence needed before and after "+++".
    int guardMs = 1000;
    // First line of the answer to "ATI".
    QByteArray identification = "Emulated data modem V.34";
    // Command lines (compared without regard to case) answered with ERROR.
    QList<QByteArray> refused;
    // The modem is unplugged as a dial is answered, before it says CONNECT.
    bool unplugOnAnswer = false;
    // The carrier line (DCD) follows the call ("AT&C1"), or is always up
    // ("AT&C0").
    bool carrierFollowsCall = true;
    // A call the network drops: the modem waits this long for the carrier
    // to come back before it hangs up and says NO CARRIER (as a real
    // modem's S10 register says).
    int carrierLossMs = 0;
    // While the call is set up the modem says this every dialProgressMs
    // (none when empty), as an adapter that reports the call's progress.
    QByteArray dialProgress;
    int dialProgressMs = 50;
};

// The modem's shared records: its configuration, every line it took as a
// command, the number dialled and the calls ended. Thread-safe; a test may
// wait for an event while the modem's thread records it.
class ModemState
{
  public:
    ModemConfig config() const;
    void updateConfig(const std::function<void(ModemConfig&)>& change);

    void recordCommand(const QByteArray& line);
    QList<QByteArray> commands() const;
    bool waitForCommand(const QByteArray& line, int timeoutMs) const;

    void setOnline(bool online);
    bool online() const;
    bool waitForOnline(bool online, int timeoutMs) const;

    // The carrier line (DCD) the modem shows its port.
    void setCarrier(bool up);
    bool carrier() const;
    bool waitForCarrier(bool up, int timeoutMs) const;

    void recordHangUp(HangUpCause cause);
    QList<HangUpCause> hangUps() const;
    bool waitForHangUps(qsizetype count, int timeoutMs) const;

    // The gateway's text the modem could not keep for the tool: more than
    // its buffer held already while the tool did not read.
    void countDropped(qsizetype bytes);
    qint64 droppedBytes() const;

    void clear();

  private:
    bool waitUntil(const std::function<bool()>& done, int timeoutMs) const;

    mutable QMutex mutex_;
    mutable QWaitCondition changed_;
    ModemConfig config_;
    QList<QByteArray> commands_;
    QList<HangUpCause> hangUps_;
    bool online_ = false;
    bool carrier_ = false;
    qint64 dropped_ = 0;
};

} // namespace rz::emu
