#pragma once

#include "link/answerend.h"
#include "link/answerprogress.h"
#include "link/linkaccess.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <optional>

namespace rz
{

class LinkTransport;

// One write of a listing's end handshake, carried out by the read-off: the
// text goes out, and before the next write one answer to it is read (after
// `pauseMs`) and dropped.
struct RestStep {
    QByteArray write;
    int pauseMs = 0;
    // Above 0: the answer ends only at its result line (an OK, BUSY or ERROR
    // line), waited for this long at most however long the gateway pauses
    // before it; otherwise it ends once the line is briefly quiet after it.
    int resultWithinMs = 0;
    // The write asks for the answer the rest reads (a command): what comes
    // from now on is its answer. A line end that only finishes a line, or
    // a recording's Stop, whose echo is all that follows it and whose OK
    // answers the recording's command, leaves the answer the rest reads as
    // it was.
    bool asks = true;
};

// What the gateway is still at while a rest is read off: what a command
// that waits for the link meanwhile is told.
enum class RestKind {
    // The rest of an answer, an answer still to come, a listing's close.
    Answer,
    // The erase of a voice message, whose OK comes only once it is over:
    // the gateway is quiet meanwhile, for as long as the erase takes.
    VoiceErase,
};

// How the rest of an answer is read off and dropped: an answer that was
// stopped (a Cancel, a download's bound, an answer still flowing when its
// time ran out) may go on coming, or may not have begun yet (a late
// answer); the closing answers of a listing only need to be let through.
// What comes is dropped until the gateway has been quiet for `quietMs`.
struct RestReadOff {
    RestKind kind = RestKind::Answer;
    int quietMs = restQuietMs;
    // How long, from the start of the read-off, the first text is waited for:
    // as long as whoever asked the gateway for it would have waited.
    int firstTextMs = 1000;
    // At most this much is read off, for no longer than this.
    qint64 bytes = 16 << 20;
    qint64 ms = 60 * 60 * 1000;
    // The rest of a stopped answer, noted in the LOG with the bytes it
    // dropped; otherwise the closing answers of a listing, whose text the
    // LOG shows as any read's.
    bool stopped = true;
    // The answer to a command, which comes whole: its first text is waited
    // for as long as `firstTextMs` allows, and once begun it is read to its
    // end by the rule every reader of an answer keeps (readAnswerToItsEnd),
    // on the answer's own clock. Once it has ended there, only a line the
    // gateway prints right after it is still awaited: the read-off ends at
    // the link's own quiet after an answer (LinkTransport::answerEndQuietMs),
    // not at `quietMs`.
    bool wholeAnswer = false;
    // The whole answer is read before `steps` are written: a listing's
    // record still coming, which its end handshake would only cut into.
    bool answerFirst = false;
    // How far the act read that answer, with the command it answers and
    // its clock; the last write of `steps` that asks for an answer begins
    // another.
    AnswerProgress answer{};
    // Written first, in order, each answered before the next goes out.
    QList<RestStep> steps{};
    // Told, in the reader's thread, whether the whole answer ended with
    // "OK" (its own result line): for an act that leaves its answer to the
    // reader but still says what the gateway answered. Told false when the
    // rest is dropped unread. A key in the Terminal that ends the read-off
    // once the answer was asked for hands the answer on: it is told once
    // its end comes, in the thread that read it (RestReaderLink::answerGoesOn).
    std::function<void(bool ok)> answered{};
};

// What the rest reader uses of its link, besides what a transport uses.
class RestReaderLink : public LinkAccess
{
  public:
    // The transport of the current link type.
    virtual LinkTransport& transport() const = 0;
    // Wakes every wait of the link, so that a read in progress sees a stop.
    virtual void wakeWaiters() = 0;
    // The next rest to read off; none when no rest is left (or `stopping`:
    // the rests left are dropped, and when `keyTookLine` the answers they
    // wait for are handed on), and the link is free from then on.
    virtual std::optional<RestReadOff> nextRest(bool stopping, bool keyTookLine) = 0;
    // Text of the rest keeps coming: the operator is told.
    virtual void restKeepsComing() = 0;
    // Text the read-off took from the gateway and drops.
    virtual void textReadOff(const QByteArray& text) = 0;
    // A key in the Terminal stopped the read-off of an answer asked for and
    // not yet ended: `answered` learns its end from the text that comes from
    // now on, within `until`.
    virtual void answerGoesOn(std::function<void(bool ok)> answered, const AnswerProgress& seen,
                              QDeadlineTimer until) = 0;
};

// The link's own reader of a rest, on a thread of its own: while it reads,
// the link is its alone and the window goes on. It writes the end handshake
// of a listing that was left, reads what the gateway still sends until it
// has been quiet for a while, and drops it, within the rest's bounds of
// time and bytes; a stop ends it within a slice of its wait.
class RestReader : public QThread
{
    Q_OBJECT
  public:
    static constexpr int defaultStopBoundMs = 3000;

    explicit RestReader(RestReaderLink& link);
    // Stops the reader; it never outlives its run.
    ~RestReader() override;

    // Reads off the link's rests one after the other until none is left;
    // the link has marked itself held by the reader.
    void begin();
    // Why a read-off in progress ends early.
    enum class Stop {
        Closing,     // the link or its port is about to close
        KeyTookLine, // the operator typed in the Terminal: what comes is shown
    };
    // Ends a read-off in progress; true when the reader has finished.
    bool stop(Stop why = Stop::Closing, int boundMs = defaultStopBoundMs);

  private:
    void run() override;

    RestReaderLink& link_;
    std::atomic<bool> keyTookLine_{false};
};

} // namespace rz
