#pragma once

#include "emulator/gatewaycontrol.h"
#include "emulator/linepacer.h"
#include "emulator/sessionlink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <optional>

class QTimer;

namespace rz::emu
{

class EmulatorState;
class ModemState;
class Session;
enum class HangUpCause;

// A Hayes AT modem on a pseudo-terminal, with the gateway at the far end of
// its calls. The tool opens path() as the modem's serial port.
//
// - Command mode: lines end with CR (LF ignored), echoed while echo is on
//   ("ATE0"/"ATE1"). "AT" lines made of the modem's own commands (E, H, I,
//   L, M, O, Q, V, X, Z, S registers, &C, &D, &F, &K, &W, the extended "+"
//   ones, D) are answered "\r\nOK\r\n" (or ERROR when the configuration
//   refuses them), "ATI" with the identification first; any other "AT" line
//   (the gateway's commands, given to the modem once its call is gone) with
//   ERROR; lines without "AT" get no answer. Every line is recorded.
// - "ATD<number>": after the answer delay the configured outcome: CONNECT
//   (the call is up and a fresh gateway session greets after a while), BUSY,
//   NO CARRIER, NO ANSWER, NO DIALTONE or ERROR. Any byte while dialling
//   aborts the dial with NO CARRIER.
// - On line, bytes go to the gateway session; "+++" framed by the guard time
//   of silence (CR and LF after it are allowed) brings the command mode with
//   OK, where "ATH" ends the call and "ATO" goes back on line.
// - The carrier line (DCD) is up while a call has its carrier ("AT&C1", as
//   the modem starts), or always ("AT&C0").
// - The gateway or the network ending the call (a session's hang-up,
//   dropCall()): the carrier drops, the gateway's text that had not crossed
//   the line yet is lost, the modem says NO CARRIER and is in command mode
//   again. A call the network drops keeps the modem waiting for its carrier
//   for the configured loss time first: what the tool sends meanwhile is
//   lost. The modem counts as offline (ModemState::online) once its
//   NO CARRIER has gone out to the tool.
// - The tool closing its port drops DTR: a call is ended.
// - The gateway's text waits for the tool as long as less than 1 MiB waits
//   already; past that it is dropped, counted and said on the error output.
//   The modem's own result codes always go out.
// Lives in the modem's own thread.
class ModemLine : public QObject, public SessionLink, public GatewayControl
{
    Q_OBJECT

  public:
    ModemLine(EmulatorState& gateway, ModemState& modem, QObject* parent = nullptr);
    ~ModemLine() override;

    bool open();
    QString path() const { return path_; }

    // From the gateway session of the call.
    void send(const QByteArray& bytes) override;
    bool hangUp() override;
    void dropUnsent() override { output_.clear(); }
    void restartGateway(int bootMs) override;
    void refuseConnections(bool) override {}
    // The far end ends the call in progress.
    void dropCall();

  private:
    enum class Mode { Command, Dialing, Online, Escaped };

    void close();
    void tick();
    void take(const QByteArray& bytes);
    void takeOnline(const QByteArray& bytes);
    void commandByte(char c);
    void commandLine(const QByteArray& line);
    void dialAnswered();
    void escapeConfirmed();
    void endCall(HangUpCause cause, bool sayNoCarrier);
    // The ended call counts as over once what the modem said of it is out.
    void callOverOnceSaid();
    // The call has its carrier, or not; DCD shows it as "AT&C" says.
    void setCallCarrier(bool up);
    void result(const QByteArray& code);
    // The gateway's text, kept for the tool within the modem's buffer.
    void write(const QByteArray& bytes);
    // The modem's own words: never dropped.
    void say(const QByteArray& bytes);
    void flush();

    EmulatorState& gateway_;
    ModemState& modem_;
    int master_ = -1;
    QString path_;
    bool lineOpen_ = false;
    QTimer* ticker_;
    QTimer* dialTimer_;
    QTimer* escapeTimer_;
    QTimer* greetTimer_;
    QTimer* lossTimer_;
    QElapsedTimer quiet_; // since the last byte from the tool
    QByteArray output_;
    // The gateway's text leaves at its serial line's pace, when it has one.
    LinePacer outputPacer_;
    QElapsedTimer sinceProgress_;

    Mode mode_ = Mode::Command;
    bool echo_ = true;
    bool callCarrier_ = false;
    QByteArray line_;
    QByteArray escape_;
    Session* session_ = nullptr;
    std::optional<HangUpCause> endedCall_;
};

} // namespace rz::emu
