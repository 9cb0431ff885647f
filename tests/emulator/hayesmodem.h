#pragma once

#include "emulator/modemstate.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QThread;

namespace rz::emu
{

class GatewayEmulator;
class ModemLine;

// A dial-up modem, or an ISDN terminal adapter, in front of an emulated
// gateway: the tool opens serialPath() as the modem's port, dials, and after
// CONNECT talks to a gateway session of `gateway` (login, identification and
// every command the gateway knows). Runs in a thread of its own; every public
// member may be called from any thread. See ModemLine for the behaviour.
class HayesModemEmulator
{
  public:
    explicit HayesModemEmulator(GatewayEmulator& gateway);
    ~HayesModemEmulator();
    HayesModemEmulator(const HayesModemEmulator&) = delete;
    HayesModemEmulator& operator=(const HayesModemEmulator&) = delete;

    bool start();
    void stop();
    QString serialPath() const { return path_; }

    void setOutcome(DialOutcome outcome);
    void setAnswerDelay(int ms);
    void setGuardTime(int ms);
    void setConnectText(const QByteArray& text);
    // `text` every `everyMs` while a dial waits for its answer.
    void setDialProgress(const QByteArray& text, int everyMs);
    void setIdentification(const QByteArray& text);
    // This command line is answered with ERROR from now on.
    void refuse(const QByteArray& commandLine);
    // Every command is taken again.
    void acceptAll();
    // The modem is unplugged as its next dial is answered, before it can say
    // CONNECT; it is gone then.
    void unplugOnAnswer();
    // The ISDN terminal adapter: "CONNECT 64000" and its own identification.
    void actAsIsdnAdapter();
    // The network or the gateway ends the call in progress: the modem says
    // NO CARRIER and is back in command mode.
    void dropCall();
    // A call the network drops keeps the modem waiting `ms` for its carrier
    // before it says NO CARRIER.
    void setCarrierLossTime(int ms);

    // Lines the modem took as commands ("+++" for an escape, "<abort>" for
    // a dial stopped by a character), in order.
    QList<QByteArray> commands() const { return state_.commands(); }
    bool waitForCommand(const QByteArray& line, int timeoutMs = 5000) const;
    bool online() const { return state_.online(); }
    bool waitForOnline(bool online, int timeoutMs = 5000) const;
    // The carrier line (DCD) the modem shows its port.
    bool carrier() const { return state_.carrier(); }
    bool waitForCarrier(bool up, int timeoutMs = 5000) const;
    QList<HangUpCause> hangUps() const { return state_.hangUps(); }
    bool waitForHangUps(qsizetype count, int timeoutMs = 5000) const;
    // The gateway's text dropped because the tool did not read it (said on
    // the emulator's error output as well).
    qint64 droppedBytes() const { return state_.droppedBytes(); }
    void clear() { state_.clear(); }

  private:
    GatewayEmulator& gateway_;
    ModemState state_;
    QThread* thread_ = nullptr;
    ModemLine* line_ = nullptr;
    QString path_;
};

} // namespace rz::emu
