/*
 * Drives one gateway session from the bytes its transport feeds in. feed() logs them and take()
 * passes them to a takeover peer or to input_, which processInput() works off byte by byte until
 * something occupies the line. A finished line goes by stage_ to the login or to runCommand(); the
 * handler's Reply then passes deliver(), where a fault may change it, and finish(), which sends it
 * and sets up its pages and after-effects. Slow answers run on timers, each of which remembers the
 * generation_ it began under and sends nothing once a restart has raised that number.
 */
#include "emulator/session.h"

#include "emulator/emulatorstate.h"
#include "emulator/gatewaycontrol.h"
#include "emulator/sessionlink.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

#include <utility>

namespace rz::emu
{

namespace
{
constexpr qsizetype kMaxLineLength = 4096;
const QByteArray kPasswordMark = "<password>";
// A garbled answer: no line end, no result word, no byte the Telnet
// protocol or the line's end of text would take for its own.
const QByteArray kLineNoise = "~%q\xa4^j@!\xd7z$\xb1&|w]";
constexpr int kFlowLineMs = 100;
} // namespace

// Only references are kept, so the state, the link and the control must outlive the session.
Session::Session(EmulatorState& state, SessionLink& link, GatewayControl& control, Channel channel,
                 QObject* parent)
    : QObject(parent), state_(state), link_(link), control_(control), channel_(channel)
{
}

// NoPrompt wins over everything, even over serialLoginRequired; otherwise Telnet asks for a login
// and a serial line does so only when configured.
bool Session::loginWanted() const
{
    const EmulatorConfig config = state_.config();
    if (config.loginVariant == LoginVariant::NoPrompt)
        return false;
    return channel_ == Channel::Telnet || config.serialLoginRequired;
}

bool Session::echoOn() const
{
    const EmulatorConfig config = state_.config();
    return channel_ == Channel::Telnet ? config.telnetEcho : config.serialEcho;
}

QByteArray Session::prompt() const
{
    return kindCode(state_.config().kind) + " login: ";
}

// The stage is taken from the configuration when the session starts, so a
// test may change it between sessions.
void Session::begin()
{
    // Marks the session as begun, so that take() does not start it a second time and lose the
    // stage it has reached.
    started_ = true;
    line_.clear();
    laterPages_.clear();
    endlessPage_.reset();
    latePagesMs_ = 0;
    user_.clear();
    haveUser_ = false;
    if (!loginWanted())
        stage_ = Stage::Commands;
    else if (state_.config().loginVariant == LoginVariant::PasswordFirst)
        stage_ = Stage::Password;
    else
        stage_ = Stage::User;
}

void Session::greet()
{
    begin();
    if (stage_ == Stage::User)
        send(prompt());
    else if (stage_ == Stage::Password)
        send("Password: ");
}

void Session::detach()
{
    gone_ = true;
    input_.clear();
    dropTakeover();
}

void Session::takeOver(LineTakeover* peer)
{
    // A peer still holding the line is dropped first, so at most one gets the bytes.
    dropTakeover();
    peer->setParent(this);
    takeover_ = peer;
}

void Session::giveBack(const QByteArray& rest)
{
    // The order matters: runHeldLines() and take() both look at takeover_, so the peer goes first,
    // and the held lines came before `rest`. It goes to take() and not to feed(), which would log
    // the bytes again.
    dropTakeover();
    runHeldLines();
    if (!rest.isEmpty())
        take(rest);
}

void Session::holdCommands(bool held)
{
    commandsHeld_ = held;
    runHeldLines();
}

void Session::runHeldLines()
{
    // All conditions are tested again before each line, since the line just run may itself start a
    // slow answer, a takeover or a restart. If the first of three held lines makes the session
    // busy, the other two stay until a later processInput() comes back here.
    while (!heldLines_.isEmpty() && !commandsHeld_ && !busy_ && !takeover_ && !gone_ && !booting_)
        runCommand(heldLines_.takeFirst());
}

void Session::dropTakeover()
{
    // Deleted later and not at once, because giveBack() may be called from within the peer's own
    // take(). The pointer is cleared right away, so no more bytes reach it.
    if (takeover_)
        takeover_->deleteLater();
    takeover_ = nullptr;
}

void Session::reboot(bool showPrompt)
{
    // Timers of answers under way see the new number and give up. They then no longer clear busy_
    // and answerBegun_, so that has to happen here.
    ++generation_;
    dropTakeover();
    booting_ = false;
    busy_ = false;
    answerBegun_ = false;
    input_.clear();
    commandsHeld_ = false;
    heldLines_.clear();
    begin();
    if (showPrompt && stage_ != Stage::Commands)
        send(stage_ == Stage::User ? prompt() : QByteArray("Password: "));
}

void Session::setBooting(bool booting)
{
    booting_ = booting;
    // Only the start of booting wipes the state. Ending it just lets input in again and leaves
    // stage_ as it was; reboot() is what starts the login anew.
    if (booting) {
        ++generation_;
        dropTakeover();
        busy_ = false;
        answerBegun_ = false;
        input_.clear();
        commandsHeld_ = false;
        heldLines_.clear();
        laterPages_.clear();
        endlessPage_.reset();
        latePagesMs_ = 0;
    }
}

void Session::push(const QByteArray& text)
{
    send(text);
}

void Session::send(const QByteArray& bytes)
{
    if (!gone_ && !bytes.isEmpty())
        link_.send(bytes);
}

void Session::feed(const QByteArray& bytes)
{
    if (gone_)
        return;
    // Logged before take() decides what becomes of the bytes, so even those lost while booting
    // show up among the arrivals.
    state_.arrivals().append(bytes);
    if (answerBegun_)
        state_.intoAnswers().append(bytes);
    take(bytes);
}

// What came, once logged as it arrived: to a peer that has taken the line
// over, or to the command line.
void Session::take(const QByteArray& bytes)
{
    if (gone_ || booting_)
        return;
    // A session that was never greeted begins silently with its first bytes.
    if (!started_)
        begin();
    if (takeover_) {
        takeover_->take(bytes);
        return;
    }
    input_ += bytes;
    processInput();
}

void Session::processInput()
{
    // Held lines are older than anything in input_, so they run first.
    runHeldLines();
    qsizetype used = 0;
    // Stops at the first byte that must wait. With "AT\rATI3\r" and a slow answer to "AT", `used`
    // is 3 and the five bytes of "ATI3\r" stay in input_ until the timer calls this again. The
    // size is read anew on each pass, as a command may have cleared input_.
    while (used < input_.size() && !busy_ && !gone_ && !booting_ && !takeover_)
        takeByte(input_[used++]);
    if (gone_ || booting_) {
        input_.clear();
    } else if (takeover_) {
        // What came after the command belongs to the exchange it started.
        const QByteArray rest = input_.mid(used);
        // Emptied before the peer gets the rest: it may give the line back at once, and giveBack()
        // would then append to input_ and parse these bytes a second time.
        input_.clear();
        if (!rest.isEmpty())
            takeover_->take(rest);
    } else {
        input_.remove(0, used);
    }
}

void Session::takeByte(char c)
{
    // The line feed of a command sent with CR LF does not end a listing
    // that the CR started.
    if (c == '\n' || c == '\0')
        return;
    // The flag is used up by the first Return after a page, whether or not the configuration lets
    // it stop the listing. The Return is then handled as usual below.
    if (c == '\r' && std::exchange(pageGoingOut_, false) && state_.config().listingStopsAtReturn)
        link_.dropUnsent();
    if (!laterPages_.isEmpty() || endlessPage_) {
        // At a page the gateway waits for a key: one blank brings the next
        // page, a carriage return leaves the listing, any other key is lost.
        if (c == ' ') {
            state_.received().append(" ");
            if (endlessPage_) {
                // The endless text replaces the remaining pages. With both cleared, the bytes that
                // follow are command input again while the text flows.
                laterPages_.clear();
                flood(*std::exchange(endlessPage_, std::nullopt));
            } else if (latePagesMs_ > 0) {
                sendPageLate();
            } else {
                // Once the last page is taken the list is empty, and the next byte counts as
                // command input.
                send(laterPages_.takeFirst());
                pageGoingOut_ = true;
            }
        } else if (c == '\r') {
            laterPages_.clear();
            endlessPage_.reset();
            latePagesMs_ = 0;
        }
        // Nothing typed at a page is echoed or gets into line_, and the Return that leaves the
        // listing does not also end a command line.
        return;
    }
    const bool echo = echoOn();
    switch (c) {
    case '\r':
        if (echo)
            send("\r\n");
        endLine();
        return;
    case '\b':
    case '\x7f':
        // With an empty line nothing is erased, so the prompt stays on the screen. The echo steps
        // back, overwrites the character with a blank and steps back again; a password was not
        // echoed and so has nothing to wipe out.
        if (!line_.isEmpty()) {
            line_.chop(1);
            if (echo && stage_ != Stage::Password)
                send("\b \b");
        }
        return;
    default:
        // Bytes past the limit are dropped without echo; the Return still ends the line, which
        // then holds its first 4096 bytes.
        if (line_.size() >= kMaxLineLength)
            return;
        line_ += c;
        if (echo && stage_ != Stage::Password)
            send(QByteArray(1, c));
    }
}

void Session::sendPageLate()
{
    // The gateway fetches the page a while; what comes meanwhile waits.
    busy_ = true;
    QTimer::singleShot(latePagesMs_, this, [this, generation = generation_] {
        if (generation != generation_)
            return;
        busy_ = false;
        if (!laterPages_.isEmpty()) {
            send(laterPages_.takeFirst());
            pageGoingOut_ = true;
        }
        // Works off what came during the wait. Two blanks sent together with a pause of 500 ms
        // bring one page after about 500 ms and the next after about 1000 ms.
        processInput();
    });
}

void Session::endLine()
{
    // Copied and cleared before anything acts on it, so the next line starts empty whatever the
    // command does to the session.
    const QByteArray line = line_;
    line_.clear();
    switch (stage_) {
    case Stage::User:
        loginUser(line);
        return;
    case Stage::Password:
        loginPassword(line);
        return;
    case Stage::Commands:
        // Logged when it ends, not when it runs: a held line is in the log before it is carried
        // out, and an empty one is logged though it gets no answer.
        state_.received().append(line);
        if (line.isEmpty())
            return;
        if (commandsHeld_)
            heldLines_ << line;
        else
            runCommand(line);
        return;
    }
}

void Session::loginUser(const QByteArray& line)
{
    state_.received().append(line);
    if (line.isEmpty()) {
        send(prompt());
        return;
    }
    // Any name that is not empty is taken here; it is compared only together with the password.
    user_ = line;
    haveUser_ = true;
    stage_ = Stage::Password;
    send("Password: ");
}

void Session::loginPassword(const QByteArray& line)
{
    // The password itself never goes into the log.
    state_.received().append(line.isEmpty() ? QByteArray() : kPasswordMark);
    if (!haveUser_) {
        // Started at "Password:" without a user name: back to the login prompt.
        stage_ = Stage::User;
        send(prompt());
        return;
    }
    const EmulatorConfig config = state_.config();
    // An empty configured user name lets nobody in, since user_ holds at least one character here.
    const bool accepted = config.loginVariant != LoginVariant::RejectAll && !config.user.isEmpty() &&
                          user_ == config.user && line == config.password;
    user_.clear();
    haveUser_ = false;
    if (accepted) {
        stage_ = Stage::Commands;
        send(config.initAfterTelnetLogin && !isSerial() ? "\r\nOK\r\n\r\nInit: OK\r\n" : "\r\nOK\r\n");
    } else {
        stage_ = Stage::User;
        send("\r\nLogin incorrect\r\n\r\n" + prompt());
    }
}

void Session::runCommand(const QByteArray& line)
{
    // The fault is looked up before the handler, because some kinds must keep the command from
    // taking effect.
    const std::optional<FaultRule> fault = state_.faults().take(line);
    // A command that is lost or refused is not carried out.
    if (fault && (fault->kind == FaultKind::Silent || fault->kind == FaultKind::Error ||
                  fault->kind == FaultKind::OkInsideWord || fault->kind == FaultKind::Endless ||
                  fault->kind == FaultKind::Garbled)) {
        deliver(Reply::none(), fault);
        return;
    }
    const std::optional<CommandHandler> handler = state_.commands().find(line);
    // The handler runs before deliver() sends anything, so with a fault such as Drop or Unended
    // the command has taken effect although its answer is cut short.
    deliver(handler ? (*handler)(*this, line) : Reply::error(), fault);
}

void Session::deliver(Reply reply, const std::optional<FaultRule>& fault)
{
    if (!fault) {
        finish(reply);
        return;
    }
    // Rounded down: of a nine-byte answer four bytes go out before the fault acts and five are
    // left.
    const qsizetype half = reply.text.size() / 2;
    switch (fault->kind) {
    case FaultKind::Silent:
        return;
    case FaultKind::Error:
        finish(Reply::error());
        return;
    case FaultKind::OkInsideWord:
        // "BOOK" ends in the letters OK without being a result word; the result is the ERROR line
        // after it.
        finish(Reply::raw("\r\nBOOK\r\nERROR\r\n"));
        return;
    case FaultKind::Slow: {
        send(reply.text.left(half));
        reply.text = reply.text.mid(half);
        busy_ = true;
        answerBegun_ = true;
        QTimer::singleShot(fault->pauseMs, this, [this, reply, generation = generation_] {
            if (generation != generation_)
                return;
            // Cleared before finish(), which may set busy_ again for a reply that takes time;
            // clearing it afterwards would let input through too early.
            busy_ = false;
            answerBegun_ = false;
            finish(reply);
            processInput();
        });
        return;
    }
    case FaultKind::Unended:
        // finish() is skipped, so neither later pages nor the reply's after-effect come about, and
        // the session takes the next command at once.
        send(reply.text.left(half));
        return;
    case FaultKind::Drop:
        send(reply.text.left(half));
        // On a link that cannot be dropped hangUp() returns false, and the session stays usable
        // after the half answer.
        gone_ = link_.hangUp();
        return;
    case FaultKind::Restart:
        send(reply.text);
        // A fault without a pause of its own falls back to the configured restart delay.
        control_.restartGateway(fault->pauseMs > 0 ? fault->pauseMs : state_.config().restartDelayMs);
        return;
    case FaultKind::StopListening:
        send(reply.text);
        control_.refuseConnections(true);
        gone_ = link_.hangUp();
        return;
    case FaultKind::Endless:
        flood(*fault);
        return;
    case FaultKind::EndlessPage:
        send(reply.text);
        // Only the first page goes out now; takeByte() starts the flood at the next blank.
        endlessPage_ = *fault;
        return;
    case FaultKind::LatePages:
        finish(reply);
        // Set after finish(), which resets it to 0.
        latePagesMs_ = fault->pauseMs;
        return;
    case FaultKind::Late:
        reply.takesMs = fault->pauseMs;
        finish(reply);
        return;
    case FaultKind::Garbled:
        send(kLineNoise);
        return;
    case FaultKind::Flowing:
        flow(reply, *fault);
        return;
    case FaultKind::LineAfter:
        // The gateway goes on taking commands meanwhile.
        finish(reply);
        QTimer::singleShot(fault->pauseMs, this, [this, text = fault->text, generation = generation_] {
            if (generation == generation_ && !gone_)
                send(text);
        });
        return;
    }
}

void Session::flood(const FaultRule& fault)
{
    // Whatever the tool sends meanwhile: only a restart, the end of the
    // session or clearing the faults stops it.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this,
            [this, timer, text = fault.text, generation = generation_, clears = state_.faults().clears()] {
                if (generation != generation_ || gone_ || clears != state_.faults().clears())
                    timer->deleteLater();
                else
                    send(text);
            });
    // The first text goes out after one interval, not at once. At least 1 ms is kept, since a
    // QTimer with interval 0 fires whenever the event loop has nothing else to do.
    timer->start(qMax(1, fault.pauseMs));
}

void Session::flow(const Reply& reply, const FaultRule& fault)
{
    // The answer has begun with its first line: what comes until its end
    // waits, and is written into it.
    busy_ = true;
    answerBegun_ = true;
    QElapsedTimer flowing;
    flowing.start();
    auto* timer = new QTimer(this);
    // Shared because connect() stores a copy of `next`: the direct call below and the timer's
    // calls must count on in one sequence.
    auto lines = std::make_shared<int>(0);
    const auto next = [this, timer, lines, flowing, reply, text = fault.text, flowMs = fault.pauseMs,
                       generation = generation_] {
        if (generation != generation_ || gone_) {
            timer->deleteLater();
            return;
        }
        if (flowing.elapsed() < flowMs) {
            send(text.isEmpty()
                     ? "flowing line " + QByteArray::number(++*lines).rightJustified(5, '0') + "\r\n"
                     : text);
            return;
        }
        timer->deleteLater();
        busy_ = false;
        answerBegun_ = false;
        finish(reply);
        processInput();
    };
    connect(timer, &QTimer::timeout, this, next);
    // The first line goes out at once and the end is checked only at a tick. With a pause of 250
    // ms, lines go out at about 0, 100 and 200 ms and the answer at 300 ms.
    next();
    timer->start(kFlowLineMs);
}

void Session::finish(const Reply& reply)
{
    if (reply.takesMs > 0) {
        finishLater(reply);
        return;
    }
    send(reply.text);
    // A list that is not empty switches takeByte() to waiting for a key.
    laterPages_ = reply.laterPages;
    latePagesMs_ = 0;
    pageGoingOut_ = reply.listing;
    // The text has been handed to the link by now, so the tool can still get its answer before the
    // restart or hang-up.
    switch (reply.after) {
    case Reply::After::Nothing:
        return;
    case Reply::After::Restart:
        control_.restartGateway(state_.config().restartDelayMs);
        return;
    case Reply::After::HangUp:
        gone_ = link_.hangUp();
        return;
    case Reply::After::EnterBootLoader:
        control_.enterBootLoader();
        return;
    }
}

void Session::finishLater(const Reply& reply)
{
    busy_ = true;
    auto* progress = new QTimer(this);
    connect(progress, &QTimer::timeout, this,
            [this, progress, text = reply.progress, generation = generation_] {
                if (generation != generation_)
                    progress->deleteLater();
                else
                    send(text);
            });
    // Without progress text the timer never starts, but it still exists and is deleted along with
    // the wait. With 1000 ms in all and progress every 300 ms, three texts precede the answer.
    if (reply.progressMs > 0 && !reply.progress.isEmpty())
        progress->start(reply.progressMs);
    Reply rest = reply;
    // Without this, finish() would send the reply straight back here and it would never go out.
    rest.takesMs = 0;
    QTimer::singleShot(reply.takesMs, this, [this, rest, progress, generation = generation_] {
        progress->deleteLater();
        if (generation != generation_)
            return;
        busy_ = false;
        finish(rest);
        processInput();
    });
}

} // namespace rz::emu
