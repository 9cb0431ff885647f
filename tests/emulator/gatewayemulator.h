#pragma once

#include "emulator/bootfaults.h"
#include "emulator/commandpattern.h"
#include "emulator/commandtable.h"
#include "emulator/diagcommands.h"
#include "emulator/emulatorconfig.h"
#include "emulator/emulatorstate.h"
#include "emulator/faultrule.h"
#include "emulator/flashimage.h"
#include "emulator/gatewayidentity.h"
#include "emulator/gatewaykind.h"
#include "emulator/reply.h"
#include "emulator/session.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace rz::emu
{

class EmulatorWorker;

// An emulated gateway for tests and for trying the tool by hand.
//
// It runs in a thread of its own (the tool under test blocks its thread in
// serial reads and local event loops) and serves one gateway session per
// Telnet connection on 127.0.0.1 and one on a pseudo-terminal that the tool
// opens as its serial port. Every public member may be called from any thread.
//
// Session behaviour (Telnet and serial alike, unless said otherwise):
// - Telnet: the gateway offers WILL ECHO (when the Telnet echo is on), WILL
//   SUPPRESS-GO-AHEAD and DO TERMINAL-TYPE, and records the terminal type the
//   client names (terminalType()). Answers escape IAC bytes.
// - Login (LoginVariant): Telnet shows "ZQ login: " (by kind) on connect and
//   again for every empty line; a user name brings "Password: "; the right
//   pair gives "\r\nOK\r\n", a wrong one "\r\nLogin incorrect\r\n\r\n" and the
//   prompt again. The serial line is logged in already unless
//   setSerialLoginRequired(true); then it prompts on the first line.
// - Lines end with CR; LF and NUL are ignored; Backspace/DEL erase. Every
//   character is echoed as it comes (CR as CR LF) when echo is on; password
//   characters never are.
// - An answer is the echo, then the reply: body lines "...\r\n" and
//   "\r\nOK\r\n" or "\r\nERROR\r\n". Unknown commands get "\r\nERROR\r\n".
//   Paged listings end each page but the last with "\r\n<SPACE>\r\n" and
//   wait for a key: one blank (no line end) brings the next page, a CR leaves
//   the listing without an answer, any other byte is lost.
// - Standard commands: "AT" and "AT&M0" -> OK; "ATI3" and "ATI4" (any case)
//   -> GatewayIdentity's bodies for the kind; "AT&V..." -> the listing table
//   of the register store ("AT&V" without a table row lists every register),
//   ERROR for an unknown listing; "AT%NAME=values" -> stored, OK (ERROR for an
//   unknown register in strict mode); "AT&BSYS=RESET" -> OK and a restart;
//   "AT&FRES" -> factory registers back, OK and a restart.
// - Restart: Telnet sessions are dropped and connects refused for the boot
//   time (setRestartDelay), then the listener comes back on the same port; the
//   serial line ignores input meanwhile and then prints "\r\nInit: OK\r\n"
//   (and the login prompt when the serial login is required).
// - Voice messages (slots 0 to 4 and 9, others ERROR; READ and WRITE on the
//   serial line only, ERROR over Telnet), kept in
//   voice(): "AT!M<n>=view" -> the first 16 bytes in hex ("52 49 46 46 ...",
//   all "FF" for an empty slot) and "Length : <bytes>", then OK;
//   "AT!M<n>=READ" -> an XMODEM-CRC sender of the message
//   (XmodemSenderPeer); "AT!M<n>=WRITE" -> an XMODEM-CRC receiver whose
//   blocks become the message (XmodemReceiverPeer); "AT!M<n>=ERASE" -> the
//   slot emptied, OK (after VoiceStore::setEraseTime; ERROR and the slot
//   kept with setEraseFails; lines typed meanwhile run at once, or after
//   the erase's answer with setEraseHoldsCommands); "AT!M<n>=RECORD" -> a
//   recording (RecordingPeer) ended by its time or a CR, then OK (a CR's OK
//   VoiceStore::setStopAnswerTime after it; none with setStopLost, the
//   recording runs its time). A busy gateway
//   (VoiceStore::setBusy)
//   answers the last four with "\r\nBUSY\r\n". Transfer faults (NAK storm,
//   corrupt frames, a lost ACK, silence, a refused end) come from
//   VoiceStore::setTransferFault; lastTransferEnd() tells how the gateway
//   saw the last transfer end.
// - LOG and call data records, kept in state().records(): "AT&L" and
//   "AT&C" -> paged listings, the header line ("   date ...") first;
//   "AT&CR" -> the oldest call record alone ("...\r\n"); each "#" deletes
//   the record it acknowledges and brings the next, "\r\nOK\r\n" (or the end
//   set by setCallListingEnd, such as a bare "#") when none is left; any
//   other byte ends the listing and keeps the unacknowledged record.
//   setCallRecordAck makes each "#" echoed and the next record come a
//   while after it, whether or not the session echoes the command
//   (setEcho); from a given "#" on it may come later. setCallRecordSending
//   delays the first record, sends each in two halves with a pause between
//   them, and lets a record still due when the listing is left go out all
//   the same. Each "#" shows in receivedCommands() as "#".
// - Statistics, calls in progress, port states, GSM module information and
//   the dynamic CLIP routing table, kept in state().liveState(): see
//   livestatecommands.h for the commands.
// - receivedCommands(): every complete line in order, login lines included;
//   a password line shows as "<password>" (empty when it was empty); a blank
//   asking for the next page as " "; boot-loader records as received.
// - Serial firmware upgrade: "AT!ERAS" on the console erases the flash and
//   answers the erase acknowledgement "Boot: Erase done." and "Boot: Ready";
//   the serial line then belongs to the boot loader (see BootLoader for its
//   records and answers; ProbeVariant::BootLoader starts the line there).
//   After the end-of-file record it prints "Boot: OK" and the gateway
//   restarts ("Init: OK" after the boot time). flash() holds what it wrote.
class GatewayEmulator
{
  public:
    GatewayEmulator();
    ~GatewayEmulator();
    GatewayEmulator(const GatewayEmulator&) = delete;
    GatewayEmulator& operator=(const GatewayEmulator&) = delete;

    // Starts the thread, the Telnet listener (port 0 = a free port) and the pty.
    bool start(quint16 telnetPort = 0);
    // Not from inside a handler (it waits for the emulator's thread to end).
    void stop();
    bool isRunning() const;
    quint16 telnetPort() const;
    QString serialPath() const;

    // Configuration; takes effect for the next session or line, as it applies.
    void setKind(GatewayKind kind);
    GatewayKind kind() const;
    // There is no built-in account: until this is called every login fails.
    void setCredentials(const QByteArray& user, const QByteArray& password);
    void setLoginVariant(LoginVariant variant);
    void setSerialLoginRequired(bool required);
    void setProbeVariant(ProbeVariant variant);
    void setEcho(bool telnet, bool serial);
    void setStrictRegisters(bool strict);
    // The Telnet login's "OK" is followed at once by "\r\nInit: OK\r\n".
    void setInitAfterTelnetLogin(bool on);
    void setRestartDelay(int ms);
    // A slow boot firmware: the flash erase takes `eraseMs`, and through it
    // and through every restart's boot time the serial line shows a progress
    // line every `progressLineMs`.
    void setSlowUnit(int eraseMs, int progressLineMs);
    void setOneValueE08(bool oneValue);
    void setOlderFreeMinutes(bool older);
    void setIdentity(const GatewayIdentity& identity);
    EmulatorConfig config() const;

    // Registers and listings.
    void setRegister(const QByteArray& name, const QByteArray& value);
    std::optional<QByteArray> registerValue(const QByteArray& name) const;
    bool hasRegister(const QByteArray& name) const;
    void removeRegister(const QByteArray& name);
    QList<RegisterStore::Entry> registers() const;
    void setListing(const QByteArray& command, const QList<QByteArray>& names);
    // "AT&FRES" brings back the registers as they are now.
    void keepAsFactoryDefaults();

    // Adds a command row; it wins over earlier rows for the lines it matches.
    // The handler runs in the emulator's thread.
    void addHandler(const CommandPattern& pattern, CommandHandler handler);

    // Faults; the first matching rule hits a command. Silent, Error,
    // OkInsideWord, Endless and Garbled leave the command undone; the others
    // carry it out. clearFaults() also silences an Endless peer.
    void addFault(const FaultRule& rule);
    void addFault(FaultKind kind, const CommandPattern& pattern = CommandPattern::any(), int pauseMs = 0,
                  int times = -1);
    void clearFaults();
    // Boot-loader faults (refused or repeated blocks, silence, no "Boot: OK").
    void addBootFault(const BootFault& fault);
    void clearBootFaults();
    // The serial line carries bytes both ways no faster than `baud` would (0: no pacing).
    void setSerialPacing(int baud);
    // The gateway's Telnet text goes out no faster than this (0: at once).
    void setTelnetPacing(int bytesPerSecond);
    // A Return while a listing's page still goes out stops that page.
    void setListingStopsAtReturn(bool stops);
    // Bytes written on the serial line since the start.
    qint64 serialBytesSent() const { return state_->serialBytesSent(); }
    // The gateway's flash as its boot loader wrote it.
    const FlashImage& flash() const;

    // Stop listening (connects are refused) or listen again; open sessions stay.
    void setRefuseConnections(bool refuse);

    // Restarts the gateway now (bootMs < 0: the configured boot time).
    void restart(int bootMs = -1);
    // The gateway's end of a channel goes now, with what it still had to
    // send: Telnet connections are closed by the gateway, the serial line is
    // unplugged (the tool's port fails; the line stays gone).
    void hangUp(Channel channel);
    // Sends unsolicited text to every open session, or to those of one channel
    // (a login prompt on the serial line, as after a modem call came up).
    void push(const QByteArray& text, std::optional<Channel> only = std::nullopt);

    QList<QByteArray> receivedCommands() const;
    // Every byte received, as it came, and when a byte first came (the
    // steady clock of QDeadlineTimer::current(), in ms).
    QByteArray receivedBytes() const;
    // When each byte of receivedBytes() came.
    QList<qint64> receivedByteTimes() const;
    std::optional<qint64> arrivalOf(char byte) const;
    // The bytes that came while an answer the gateway had begun was still
    // unfinished (a Slow answer's pause): what the tool wrote into it.
    QByteArray bytesIntoBegunAnswers() const;
    bool waitForBytes(const QByteArray& bytes, int timeoutMs = 5000) const;
    // Forgets the lines and the bytes received so far.
    void clearReceived();
    bool waitForCommand(const QByteArray& line, int timeoutMs = 5000) const;
    bool waitForCommandCount(qsizetype count, int timeoutMs = 5000) const;
    QByteArray terminalType() const;
    int telnetConnections() const;

    VoiceStore& voice() { return state_->voice(); }

    // The shared state, for handlers and helpers that need more.
    EmulatorState& state() { return *state_; }
    // The boards the diagnostics commands report.
    DiagBoards& diagBoards() { return *diagBoards_; }

  private:
    // Runs fn in the emulator's thread and waits for it.
    void inWorker(const std::function<void()>& fn) const;

    std::unique_ptr<EmulatorState> state_;
    DiagBoards* diagBoards_ = nullptr;
    QThread* thread_ = nullptr;
    EmulatorWorker* worker_ = nullptr;
};

} // namespace rz::emu
