#pragma once

#include "link/answerprogress.h"
#include "link/answerwatch.h"
#include "link/comm.h"
#include "link/linkaccess.h"
#include "link/linkui.h"
#include "link/restreader.h"
#include "link/restwait.h"
#include "link/transport.h"
#include "platform/telnetclient.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace rz
{

class CommLog;
class SerialPort;
class SerialTransport;
class TelnetTransport;

// The one road to the gateway: the current link record `comm` and the
// operations that write to and read from it on every link type.
//
// Reads and the answer collection may run in worker threads; received Telnet
// text arrives in the GUI thread and is handed over through the guarded
// receive buffer of `comm`, and a worker's Telnet writes are queued to the
// GUI thread without waiting for it.
//
// One consumer at a time: an exchange (a command and its answer) holds the
// link through a Hold; another thread waits for it, and a handler that runs
// inside one of the holder's own waits is refused. A terminal key needs no
// hold: it waits for no answer (sendTerminalKey). A freed link goes to the
// window's waiting exchange first, then to the workers in the order they
// asked, so a worker that lets the link go cannot take it straight back.
class Link : public QObject, public RestReaderLink, private RestWaitLink
{
    Q_OBJECT
  public:
    // How long a second consumer waits for the link by default.
    static constexpr int holdWaitMs = 20000;

    explicit Link(QObject* parent = nullptr);
    ~Link() override;

    // How a wait for the link ended.
    enum class HoldOutcome {
        Held,
        InOwnWait,       // a handler inside the holder's own wait
        Cancelled,       // the wait's cancel check
        TimedOut,        // another exchange held the link all the while
        RestStillComing, // the rest of a stopped answer outlasted the wait
    };

    // Holds the link for one exchange. Holds nest within one call chain.
    class Hold
    {
      public:
        explicit Hold(Link& link, int waitMs = holdWaitMs) : link_(link), outcome_(link.beginExchange(waitMs))
        {
        }
        ~Hold()
        {
            if (outcome_ == HoldOutcome::Held)
                link_.endExchange();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        explicit operator bool() const { return outcome_ == HoldOutcome::Held; }
        // Not held: the gateway still sent the rest of a stopped answer.
        bool restStillComing() const { return outcome_ == HoldOutcome::RestStillComing; }

      private:
        Link& link_;
        HoldOutcome outcome_;
    };

    // One act of the operator that sends several commands in the window's
    // thread: a page's Load or Save, the whole configuration's, the
    // factory reset, the connect. Once one of them has waited its whole time
    // for the rest of a stopped answer (or had its own answer cut at its
    // time), those after it that find the rest still coming fail at once,
    // so that the act ends with its own message within about one such wait.
    // Runs nest; the outermost counts. The commands of one exchange (a
    // retried command's tries, a probe and its listing) are such a run in
    // any thread.
    class CommandRun
    {
      public:
        explicit CommandRun(Link& link) : link_(link) { link_.beginCommandRun(); }
        ~CommandRun() { link_.endCommandRun(); }
        CommandRun(const CommandRun&) = delete;
        CommandRun& operator=(const CommandRun&) = delete;

      private:
        Link& link_;
    };

    // While it lives, `cancelled` also ends the link's waits in the window's
    // thread (a busy box's Cancel), beside the check that was there.
    class CancelScope
    {
      public:
        CancelScope(Link& link, const std::function<bool()>& cancelled);
        ~CancelScope() { link_.setCancelCheck(previous_); }
        CancelScope(const CancelScope&) = delete;
        CancelScope& operator=(const CancelScope&) = delete;

      private:
        Link& link_;
        std::function<bool()> previous_;
    };

    // The connecting window's Cancel or a download's time bound: while it
    // holds, the link's waits in the GUI thread end at once. Worker threads
    // end theirs on requestInterruption.
    void setCancelCheck(std::function<bool()> cancelled) { cancelCheck_ = std::move(cancelled); }
    const std::function<bool()>& cancelCheck() const { return cancelCheck_; }
    bool waitCancelled() const override;
    // Wakes every wait of the link in every thread (a worker asked to stop).
    void wakeWaiters() override;
    // Sleeps `ms` as the link's waits do; false when it ended by a cancel.
    // A worker's pause also ends once the far end has ended the link.
    bool pause(int ms) override;

    // The current link record, to read; only the operations below change it.
    const Comm& record() const override { return comm; }

    // --- what changes the record ---------------------------------------------
    // The settings part, as the settings file or dialog has it; the open
    // port and the connection stay as they are.
    void applySettings(const CommSettings& settings);
    // Runs the link over another type for a while (a search of the serial
    // line whatever the settings name); the settings' type comes back after.
    void setLinkType(quint8 linkType) { comm.linkType = linkType; }
    // Every connect and every close sets it, either way: each begins
    // another link (generation()).
    void setConnected(bool connected);
    // An open port becomes the link's: a modem's call, the voice pages' port.
    void usePort(std::shared_ptr<SerialPort> port, qint32 baudRate);
    // What a port search found: its port name, the candidates in their new
    // order and the port it left open.
    void takeFoundPort(const Comm& found);
    // The port closes and goes.
    void closePort();
    // The port goes without being closed, to whoever still needs it (a
    // hang-up that talks to the modem once more).
    std::shared_ptr<SerialPort> releasePort();
    // The port's read time-outs: the terminal's, which return at once, or
    // the standard ones of the exchanges. False without an open port.
    bool useTerminalTimeouts();
    bool useStandardTimeouts();
    void setLogFile(std::shared_ptr<CommLog> log) { comm.logFile = std::move(log); }
    // A link that was closed is forgotten: its LOG closes and it no longer
    // counts as connected.
    void forgetClosedLink();
    // Tells the link in use from every link before and after it: each
    // connect and each close begins another, and so does the far end's end
    // of it. What the operator asked for on one link (a topic chosen while
    // an entry step talked to the gateway) is not done on another.
    quint64 generation() const;
    std::atomic<qint64> lastActivityTime{0};
    std::atomic<bool> telnetReadBusy{false};
    void setTelnetReadBusy(bool busy) override { telnetReadBusy = busy; }
    std::atomic<bool> telnetDataSeen{false};

    void setUi(LinkUi* ui) { ui_ = ui; }

    // The Telnet client of a LAN link; its received text goes through
    // telnetDataAvailable(). The client is owned elsewhere. A client let go
    // of brings no more text: every read waiting for it ends at once.
    void attachTelnetClient(TelnetClient* client);
    TelnetClient* telnetClient() const override { return telnetClient_; }
    void telnetDataAvailable(const QByteArray& text);
    // While a page streams over Telnet its router takes the received text
    // (returns true) instead of the receive buffer; empty: no page streams.
    // `routing`: whether a page streams now, so that the socket is read on
    // whatever the receive buffer holds.
    void setTelnetRouter(std::function<bool(const QByteArray&)> router, std::function<bool()> routing = {})
    {
        telnetRouter_ = std::move(router);
        telnetRouting_ = std::move(routing);
    }

    // The transport of the current link type.
    LinkTransport& transport() const override;
    // The serial line's transport, for a port of its own (a port search's
    // probe, the voice port) whatever the link type.
    SerialTransport& serialTransport() const;

    // --- operations on the current link --------------------------------------
    // Writes to the current link through its transport.
    qint32 commWrite(const QByteArray& data, bool noLog = false);
    QByteArray commRead(int size);
    // A read of the Terminal: what comes goes on the answer to the last
    // line the operator ended, which a leave then knows how far it came.
    QByteArray terminalRead(int size);
    QByteArray commReadTimeout(int size, double seconds);
    // What comes within `ms` real milliseconds, the same wait on every link
    // type: the first text, as soon as there is any.
    QByteArray commReadFor(int size, int ms);
    // Straight to the port of the link, whatever its type: the pages that
    // talk to the port itself (the login account, the voice messages).
    qint32 portWrite(const QByteArray& data, bool noLog = false);
    QByteArray portRead(int size);
    // One key of the terminal, from the window's thread. A key is the
    // operator's: it goes out at once, whoever holds the link for an
    // exchange (a reader, the keep-alive, the window's own wait), so keys
    // leave in the order typed. It never lands inside another write: a
    // port writes whole, and a worker's Telnet text is sent whole in this
    // thread. Over Telnet it is not logged. A read-off of a rest ends with
    // it, so that the Terminal shows what comes; an act that waits to hear
    // how the answer read off ends hears it from that text instead
    // (RestReadOff::answered). ConnectionGone: the Telnet client is no
    // longer connected; NotSent: the port took nothing.
    enum class KeySent { Sent, NotSent, ConnectionGone };
    KeySent sendTerminalKey(char c);
    // True while the keys sent since the last CR (Return, a pasted line end
    // or a line the program ended) leave a line at the gateway that the
    // operator has not finished: nothing of the program's own may join it.
    bool terminalLineOpen() const { return terminalLine_ > 0; }

    // --- answers and commands ------------------------------------------------
    // The whole answer to the command written last. The link's read ends at
    // its quiet; an answer the gateway has begun there and not yet ended at
    // its result line (AnswerProgress) is read on, in slices that a cancel
    // or a stop ends at once, for as long as an answer is waited for
    // (answerLimits()). Still not ended then, it is cut and its rest read
    // off; ended by a cancel or a stop, the link's reader reads it on to its
    // line. Either way no later command goes out into its rest.
    QByteArray readAnswer(int size);
    // Appends CR LF, writes, waits `ms` on the seconds clock, reads once.
    // Returns the answer, or an empty text after a short write (then
    // `answer` is left as it was).
    QByteArray sendAndWait(QByteArray command, QByteArray& answer, int size, int ms, bool noLog = false);
    QByteArray sendAndReadAnswer(const QByteArray& command, QByteArray& answer, int size, bool& error,
                                 bool noLog = false);
    QByteArray sendCommand(const QByteArray& command, QByteArray& answer, int size, bool noLog = false);
    bool sendWithRetry(const QByteArray& command, QByteArray& answer, int size, QByteArray& errorList,
                       const QByteArray& errorText, bool noLog = false);

    // True while an exchange runs or the rest of an answer is read off; a
    // timer handler that fires inside one of its waits must not start
    // another exchange on the link.
    bool inExchange() const;
    // A worker between two steps lets a waiting exchange (the window's, a
    // Stop) take the link first, instead of taking it straight back; bounded.
    void yieldToWaiters(int boundMs = 200);

    // The LOG of the current link, when it is wanted and open.
    void logWrite(const QByteArray& data, bool noLog) override;
    void logRead(const QByteArray& text) override;
    void logNote(const QByteArray& note) override;

    QByteArray answerRead(const AnswerCollector& answer) override;
    void answerStillComing() override;
    AnswerLimits answerLimits() const override;
    // A download reads one answer as far as its own bounds; the defaults
    // come back when it ends.
    void setAnswerLimits(const AnswerLimits& limits);
    // How many answers were cut so far: a download compares the count at its
    // start and end to know whether an answer was read whole.
    quint64 answersCutSoFar() const { return answersCut_; }
    void touch() override;

    // --- the rest of a stopped answer ----------------------------------------
    // The answer in hand was stopped while the gateway may still send it (a
    // Cancel, a download's bound, its time, the Terminal left), or the
    // closing answers of a listing are still to come, with its end
    // handshake to write: they are read off and dropped before the link
    // serves anyone else, and never become another command's answer. The
    // link's own reader takes them as soon as the exchange ends, or the
    // holder writes or reads again, one rest after the other, so the window
    // is free at once. A command given meanwhile, the holder's own too, goes
    // out once the gateway is quiet, or fails when the rest outlasts the
    // wait of an answer (LinkAccess::answerTimeLimitSeconds); the status bar
    // says so while text of the rest keeps coming. The time the gateway
    // takes for an act it was left in (a voice message's erase) does not
    // count, up to that act's own wait (`firstTextMs`): the status bar says
    // what the gateway is at meanwhile. A command of the window's thread
    // that waits for a rest is told why (at once behind such an act, after a
    // moment otherwise), with a Cancel that ends its wait and those of its
    // run. Closing the link or its port, or a key typed in the Terminal,
    // ends the reading at once.
    void readOffRest(const RestReadOff& rest);
    // The answer to a command the act wrote last, which the act itself does
    // not read (a Stop, a poll stopped before its answer): the link's reader
    // reads it off as a rest, so that it is no later command's answer. It
    // waits for the whole answer as long as the act would have: what is
    // left of the act's own pause, `pauseLeftMs`, and a read's wait for text;
    // once the gateway has begun it (also in what the act read of it), as
    // long as an answer is waited for.
    void readOffAnswer(qint64 pauseLeftMs = 0) { readOffRest(answerRest(pauseLeftMs)); }
    // How such an answer is read off.
    RestReadOff answerRest(qint64 pauseLeftMs = 0) const;
    // What the Terminal leaves to the link's reader when it is left: its
    // line ended with CR LF, and the answers still owed to the lines the
    // operator ended and to the line that CR LF ends, each read to its end
    // on its own clock; otherwise what still comes, to its quiet.
    RestReadOff terminalRest() const;
    // The link's own reader is reading off a rest now.
    bool readingOff() const;
    // Ends the reading off (the link is about to close); bounded.
    void stopReadingOff();
    // The far end ended the link, not the program: the gateway or the
    // network closed the connection, the port's device went away, or a
    // modem's call ended.
    bool hungUp() const { return transport().hungUp(); }
    // Learns without waiting whether the far end has ended the link's port
    // (its device failed, a modem's call ended: what the modem said
    // meanwhile is read and kept for the next read). Nothing while another
    // holds the link.
    void checkFarEnd();

  private:
    // The answer to the command written last, as far as it was read: a
    // write starts it, a plain read (commRead and its kind, a port read, a
    // Terminal key) takes what came as its own, and so does a new link.
    AnswerProgress lastAnswer() const;
    void setLastAnswer(const AnswerProgress& answer);
    void addToLastAnswer(const QByteArray& text);
    // The operator ended a typed line with Return.
    void typedLineEnded(const QByteArray& line);
    // Reads on an answer that `progress` finds begun and not ended, past the
    // link's quiet, to where it ends (readAnswerToItsEnd).
    QByteArray readOnToItsEnd(const QByteArray& head, AnswerProgress& progress, const AnswerLimits& limits);
    // An answer's time ran out before its end: `note` goes to the LOG, the
    // answer counts as cut, and the link reads off its rest.
    void cutAtItsTime(const QByteArray& note);
    // Whether the far end has ended the link; the holder of the link also
    // learns it from the port, without waiting.
    bool farEndEndedForHolder();
    std::optional<RestReadOff> nextRest(bool stopping, bool keyTookLine) override;
    void restKeepsComing() override;
    void textReadOff(const QByteArray& text) override;
    void answerGoesOn(std::function<void(bool ok)> answered, const AnswerProgress& seen,
                      QDeadlineTimer until) override;
    // Text a port brought, whoever read it: an answer handed on may end in it.
    // Telnet text is seen as it arrives.
    void portTextRead(const QByteArray& text);
    // Before the holder writes or reads again, the rests it owes go over to
    // the link's reader and the holder waits for them; true once they are
    // over. They hold the holder as any rest holds a command (RestWait):
    // when the wait runs out or is cancelled, the write is not sent (the
    // read gets nothing), and the rest of the exchange, and of a run, does
    // not wait for them again.
    enum class HeldUse { Write, Read };
    bool handOverOwnRestsAndWait(HeldUse use);
    bool waitForOwnRest(HeldUse use);
    // A read of the link's holder, once the rests it owes are over; nothing
    // when the link cannot be held.
    QByteArray heldRead(const std::function<QByteArray()>& read);
    // Under the exchange lock: the rests the holder owes go to the link's
    // reader; true when the reader is to begin.
    bool passOwedRests();
    // This thread's exchange gave up on a rest, or had an answer cut.
    bool ownExchangeGaveUp() const;
    // A command of the window's run gave up on a rest, or had an answer cut:
    // the run's later commands do not wait for the rest again.
    bool runGaveUp() const;
    // A command gave up on a rest, or had its answer cut: its run and its
    // exchange say so.
    void markGaveUp();
    // Waits until `settled` holds: the window's thread runs its events
    // meanwhile, for at most `boundMs`; a worker sleeps until the link is
    // freed while `blocked`, looked at under the exchange lock, holds.
    void waitUntilSettled(const std::function<bool()>& settled, qint64 boundMs,
                          const std::function<bool()>& blocked);
    void tellStillSending(bool sending);
    // The still-sending text goes once the read-off is over.
    void endStillSending();
    // A wait for the link ran out while the rest still came.
    void gaveUpOnRest(const QByteArray& note);
    // The window's Cancel ended a wait for a rest: the run does not wait
    // for it again.
    void cancelledRestWait(const QByteArray& note);
    // What the link's reader reads off now, and the window, for a wait
    // for the link (RestWait).
    std::optional<ReadOff> readOffNow() const override;
    LinkUi* ui() const override { return ui_; }
    // Tells the window which act of the gateway the reader now waits for.
    void tellRestUnderway(std::optional<RestKind> kind);
    void beginCommandRun();
    void endCommandRun();
    TelnetTransport& telnetTransport() const;
    // How much the Telnet client may take from the socket now.
    qsizetype telnetReadAllowance();
    void keyInTerminalLine(char c);
    // A write under the exchange hold; a write that carries a secret has
    // its echo masked in the LOG.
    qint32 heldWrite(LinkTransport& through, const QByteArray& data, bool noLog);

    Comm comm;
    // How often the connected flag was set: the link's generation but for
    // the far end's end.
    std::atomic<quint64> connectedSets_{0};
    // A consumer's place in the queue for the link; 0 before it waits.
    using Ticket = quint64;

    HoldOutcome beginExchange(int waitMs);
    bool tryBeginExchange(int waitDepth, bool& ownWait, Ticket ticket = 0);
    bool mayTakeFreeLink(Ticket ticket) const;
    bool hasWaiters() const;
    Ticket startWaiting();
    void stopWaiting(Ticket ticket);
    void endExchange();

    LinkUi* ui_ = nullptr;
    // The characters of the operator's unfinished line at the gateway.
    std::atomic<int> terminalLine_{0};
    // The text of that line, as far as the keys tell it.
    mutable QMutex typedMutex_;
    QByteArray typedLine_;
    HandedOnAnswer handedOn_;
    QPointer<TelnetClient> telnetClient_;
    QList<QMetaObject::Connection> telnetConnections_;
    std::function<bool()> cancelCheck_;
    std::function<bool(const QByteArray&)> telnetRouter_;
    std::function<bool()> telnetRouting_;
    mutable QMutex answerLimitsMutex_;
    AnswerLimits answerLimits_;
    mutable QMutex lastAnswerMutex_;
    AnswerProgress lastAnswer_;
    std::atomic<quint64> answersCut_{0};
    // One transport per link type, indexed by LinkType; LinkNone has none.
    std::array<std::unique_ptr<LinkTransport>, 5> transports_;

    // The exchange in progress: its thread, nesting and the event-wait depth
    // it began at (a deeper start in that thread is a handler inside a wait).
    mutable QMutex exchangeMutex_;
    QWaitCondition exchangeFreed_;
    Qt::HANDLE exchangeOwner_ = nullptr;
    int exchangeDepth_ = 0;
    int exchangeWaitDepth_ = 0;
    // The exchange had an answer cut, or gave up on a rest.
    bool exchangeGaveUp_ = false;
    // Who waits for the link: the window's waits (one inside the other
    // when a handler waits inside a wait) and the workers' tickets in the
    // order they asked. The window's claim lapses while its wait is not
    // looking (a dialog of its own inside the wait), so workers go on then.
    Ticket nextTicket_ = 0;
    QList<Ticket> waitingWorkers_;
    int waitingWindow_ = 0;
    QDeadlineTimer windowClaim_;
    // The rests the holder owes, handed to the link's reader when its
    // exchange ends or it uses the link again; while the reader reads off,
    // nobody else may take the link, and the holder waits.
    QList<RestReadOff> owedRests_;
    QList<RestReadOff> pendingRests_;
    bool readingOff_ = false;
    // The kind of the rest read off now, and the end of its act's time.
    RestKind readingKind_ = RestKind::Answer;
    QDeadlineTimer actUnderwayUntil_;
    // The act the window was told the reader waits for (the reader's thread).
    std::optional<RestKind> underwayTold_;
    std::atomic<bool> stillSendingShown_{false};
    // The window's command runs, and whether one of their commands gave up
    // on a rest.
    std::atomic<int> commandRunDepth_{0};
    std::atomic<bool> commandRunGaveUp_{false};
    std::unique_ptr<RestReader> restReader_;
};

} // namespace rz
