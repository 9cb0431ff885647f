#pragma once

#include "emulator/faultrule.h"
#include "emulator/reply.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>

namespace rz::emu
{

class EmulatorState;
class GatewayControl;
class SessionLink;

enum class Channel { Telnet, Serial };

// Holds the line after a command for an exchange of its own (an XMODEM
// transfer, a recording): every byte the tool sends goes to it, not to the
// command parser, until it gives the line back.
class LineTakeover : public QObject
{
  public:
    using QObject::QObject;
    virtual void take(const QByteArray& bytes) = 0;
};

// One gateway session over one transport: login, echo, command lines ended by
// CR (LF and NUL ignored), the command table, paged listings and faults.
// Lives in the emulator's thread.
class Session : public QObject
{
    Q_OBJECT

  public:
    Session(EmulatorState& state, SessionLink& link, GatewayControl& control, Channel channel,
            QObject* parent = nullptr);

    // A new Telnet connection: show the login prompt when a login is wanted.
    void greet();
    void feed(const QByteArray& bytes);
    // Unsolicited text, such as a boot message.
    void push(const QByteArray& text);
    // While booting every input byte is lost.
    void setBooting(bool booting);
    // Back to a fresh session after a restart; the prompt shows when a login is wanted.
    void reboot(bool showPrompt);
    // The connection is gone: nothing more is taken or sent.
    void detach();
    // Hands the line to `peer` (the session owns it from now on); bytes left
    // over from the command's own input go to it at once.
    void takeOver(LineTakeover* peer);
    // The peer is done: it is deleted later, and `rest` (bytes it got that
    // belong to the next command) goes to the command parser.
    void giveBack(const QByteArray& rest = {});
    // While held (a flash erase runs), what comes is echoed as it comes,
    // but a command line waits; released, the lines run in the order they
    // came, each once the console is free.
    void holdCommands(bool held);

    EmulatorState& state() { return state_; }
    Channel channel() const { return channel_; }
    bool isSerial() const { return channel_ == Channel::Serial; }
    // The gateway echoes what it gets on this session's channel.
    bool echoOn() const;
    bool loggedIn() const { return stage_ == Stage::Commands; }

  private:
    enum class Stage { User, Password, Commands };

    void begin();
    void processInput();
    void take(const QByteArray& bytes);
    void takeByte(char c);
    void endLine();
    // The next page of a listing whose pages come late.
    void sendPageLate();
    void loginUser(const QByteArray& line);
    void loginPassword(const QByteArray& line);
    void runCommand(const QByteArray& line);
    void runHeldLines();
    void deliver(Reply reply, const std::optional<FaultRule>& fault);
    void finish(const Reply& reply);
    // Sends `fault.text` every fault.pauseMs until a restart, the end of the
    // session or a clear of the faults.
    void flood(const FaultRule& fault);
    // A Flowing answer: its lines for fault.pauseMs, then `reply`.
    void flow(const Reply& reply, const FaultRule& fault);
    void finishLater(const Reply& reply);
    void send(const QByteArray& bytes);
    void dropTakeover();
    bool loginWanted() const;
    QByteArray prompt() const;

    EmulatorState& state_;
    SessionLink& link_;
    GatewayControl& control_;
    Channel channel_;

    bool started_ = false;
    Stage stage_ = Stage::Commands;
    QByteArray line_;
    QByteArray input_;
    QList<QByteArray> laterPages_;
    // The page that the next blank asks for never ends.
    std::optional<FaultRule> endlessPage_;
    // Each later page of the listing goes out this long after its blank.
    int latePagesMs_ = 0;
    // A page of a listing was handed to the line; a Return may stop it.
    bool pageGoingOut_ = false;
    QByteArray user_;
    bool haveUser_ = false;
    bool busy_ = false; // a slow answer is still going out; input waits
    // A slow answer has begun and pauses: what comes now is written into it.
    bool answerBegun_ = false;
    bool booting_ = false;
    bool gone_ = false;  // the connection was dropped
    int generation_ = 0; // a restart makes a slow answer still under way void
    LineTakeover* takeover_ = nullptr;
    bool commandsHeld_ = false;
    QList<QByteArray> heldLines_;
};

} // namespace rz::emu
