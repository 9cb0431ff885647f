#include "monitor/core/callrecorddeletion.h"

#include "link/answerend.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "monitor/core/acknowledgementecho.h"
#include "monitor/core/callrecordlisting.h"
#include "monitor/core/downloadbound.h"

#include <QDeadlineTimer>

#include <utility>

namespace rz
{

namespace
{

constexpr int kReadSize = 4096;
// One read waits at most this long, so that a Cancel is seen at once.
constexpr qint64 kSliceMs = 200;
// A record is read to its line end within an answer's time from the "#"
// (or the command) that asked for it.
constexpr qint64 kAnswerMs = qint64(LinkAccess::answerTimeLimitSeconds) * 1000;
// The load and delete's end handshake pauses before it reads.
constexpr int kDeletionHandshakePauseMs = 200;
const QByteArray kCommand = "AT&CR\r";
const QByteArray kCommandEcho = "AT&CR";

// The listing's reads: the first bytes that come, as the rule of an answer
// reads them, counted against the download's bounds.
class ListingReads final : public AnswerSource
{
  public:
    ListingReads(Link& link, const PagedListingHooks& hooks, DownloadBound& bound)
        : link_(link), hooks_(hooks), bound_(bound)
    {
    }
    QByteArray readFor(int ms) override
    {
        hooks_.pump();
        QByteArray piece = link_.commReadFor(kReadSize, ms);
        bound_.take(piece);
        got_ += piece;
        return piece;
    }
    bool stopped() override
    {
        return hooks_.cancelled() || bound_.blockReached() || link_.transport().lost();
    }
    // Reads until text comes; false when none came before `until` or a stop.
    bool more(const QDeadlineTimer& until)
    {
        while (!stopped()) {
            if (!readFor(int(qBound<qint64>(0, until.remainingTime(), kSliceMs))).isEmpty())
                return true;
            if (until.hasExpired())
                return false;
        }
        return false;
    }
    QByteArray take() { return std::exchange(got_, {}); }

  private:
    Link& link_;
    const PagedListingHooks& hooks_;
    DownloadBound& bound_;
    QByteArray got_;
};

// The answer a write asks for: one record, or the listing's end.
AnswerProgress owedAnswer(const QByteArray& asked)
{
    AnswerProgress answer(asked, AnswerProgress::EndsAt::LineEnd);
    answer.endsAlsoAt("#");
    return answer;
}

// A proper beginning of the command's echo: the rest of it is still coming.
bool echoUnderway(const QByteArray& text)
{
    const QByteArray echo = kCommandEcho + "\r\n";
    return !text.isEmpty() && text.size() < echo.size() && echo.startsWith(text);
}

QByteArray lessLeadingLineEnds(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n'))
        ++i;
    return text.mid(i);
}

// The command's echo and its line end, taken off the first answer.
QByteArray lessCommandEcho(QByteArray text)
{
    text.remove(0, kCommandEcho.size());
    if (text.startsWith("\r\n"))
        text.remove(0, 2);
    else if (text.startsWith('\r') || text.startsWith('\n'))
        text.remove(0, 1);
    return text;
}

class CallRecordDeletion
{
  public:
    CallRecordDeletion(Link& link, const PagedListingHooks& hooks, DownloadBound& bound)
        : link_(link), hooks_(hooks), bound_(bound), reads_(link, hooks, bound), owed_(owedAnswer(kCommand)),
          firstTextMs_(link.transport().firstTextWaitMs())
    {
    }

    ListingEnd run();

  private:
    // How the owed answer came.
    enum class Answer {
        Record,  // a record, read to its line end
        End,     // the listing's end: "OK" or the gateway's "#"
        Silent,  // nothing within the wait for it
        Cut,     // a record cut short at its time
        Stopped, // a Cancel, a bound or the link's end while it was owed
    };
    Answer readAnswer(QByteArray& answer);
    // The command's echo, as far as it comes, is taken off the first answer.
    bool takeCommandEcho(QByteArray& text);
    // The echo of the program's "#", or the gateway's end.
    std::optional<Answer> takeHashEcho(QByteArray& text);
    // A record read on to its line end, or the listing's end.
    Answer readToLineEnd(QByteArray& text);
    // Ends the load with the end handshake; an answer still owed goes to
    // the link's reader with it.
    ListingEnd stop(ListingEnd end, bool owing);

    Link& link_;
    const PagedListingHooks& hooks_;
    DownloadBound& bound_;
    ListingReads reads_;
    AcknowledgementEcho echo_;
    // The answer owed now, to the command or to the last "#", on its clock.
    AnswerProgress owed_;
    bool hashWritten_ = false;
    // The wait for the owed answer's first text that runs now.
    QDeadlineTimer wait_;
    // A "#" alone that may be the end or the echo was followed by text: a
    // record shows that the gateway echoes "#".
    bool echoTold_ = false;
    const int firstTextMs_;
};

ListingEnd CallRecordDeletion::run()
{
    hooks_.show(callRecordHeaderLines());
    ListingEnd end = ListingEnd::Loaded;
    for (;;) {
        hooks_.pump();
        bound_.beginBlock();
        QByteArray answer;
        const Answer got = readAnswer(answer);
        hooks_.pump();
        if (got == Answer::Stopped) {
            // A gateway that hung up is asked nothing more.
            if (!hooks_.cancelled() && link_.transport().lost())
                return linkGoneEnd(link_);
            return stop(hooks_.cancelled() ? ListingEnd::Cancelled : ListingEnd::Incomplete, true);
        }
        // A Cancel ends the load at once, whatever the read brought: nothing
        // more is acknowledged.
        if (hooks_.cancelled())
            return stop(ListingEnd::Cancelled, false);
        if (got == Answer::Silent && link_.transport().lost())
            return linkGoneEnd(link_);
        // Nothing came: the gateway fell silent, records may still wait there.
        if (got == Answer::Silent)
            end = ListingEnd::Silent;
        if (got == Answer::Silent || got == Answer::End)
            break;

        QByteArray record = answer.size() > 2 ? answer.chopped(2) : answer;
        if (record.contains("ERROR"))
            return stop(ListingEnd::ErrorAnswer, false);
        if (!record.isEmpty() && record != "\r\n")
            hooks_.show(record);
        if (bound_.blockReached())
            return stop(ListingEnd::Incomplete, false);
        // A record cut short stays on the gateway.
        if (got == Answer::Cut)
            return stop(ListingEnd::Silent, false);
        if (hooks_.cancelled())
            return stop(ListingEnd::Cancelled, false);
        // A record read past dropped text may be cut: it stays on the gateway.
        if (bound_.textLost())
            return stop(ListingEnd::TextLost, false);
        if (link_.commWrite("#") < 1)
            return ListingEnd::WriteFailed;
        owed_ = owedAnswer("#");
        // A gateway that has shown no echo of "#" sends none.
        if (echo_.loneHash() == AcknowledgementEcho::LoneHash::End)
            owed_.echoTakenOff();
        hashWritten_ = true;
        hooks_.pump();
        link_.pause(40);
    }
    // The last word, its answer let through by the link.
    link_.commWrite("\r\n");
    link_.readOffRest(bound_.restBounds(end != ListingEnd::Loaded));
    return end;
}

CallRecordDeletion::Answer CallRecordDeletion::readAnswer(QByteArray& answer)
{
    // After a known echo of "#" its answer is waited for for an answer's
    // time; otherwise as long as the link waits for any answer to begin.
    wait_ = hashWritten_ && echo_.echoes() ? owed_.timeUp(kAnswerMs) : QDeadlineTimer(firstTextMs_);
    echoTold_ = false;
    if (!reads_.more(wait_))
        return reads_.stopped() ? Answer::Stopped : Answer::Silent;
    QByteArray text = reads_.take();
    if (!hashWritten_) {
        if (!takeCommandEcho(text))
            return reads_.stopped() ? Answer::Stopped : Answer::Silent;
    } else if (const std::optional<Answer> end = takeHashEcho(text)) {
        answer = text;
        return *end;
    }
    const Answer got = readToLineEnd(text);
    answer = text;
    if (got == Answer::Record && echoTold_)
        echo_.hashAnswered(true);
    return got;
}

bool CallRecordDeletion::takeCommandEcho(QByteArray& text)
{
    // The echo may come in pieces, as the link brings them.
    while (echoUnderway(text) && reads_.more(QDeadlineTimer(firstTextMs_)))
        text += reads_.take();
    if (!text.startsWith(kCommandEcho))
        return true;
    echo_.commandEchoed();
    owed_.echoTakenOff();
    text = lessCommandEcho(text);
    // The echo alone: the first answer is still to come.
    if (text.isEmpty() || onlyLineEnds(text)) {
        wait_ = QDeadlineTimer(firstTextMs_);
        if (!reads_.more(wait_))
            return false;
        text += reads_.take();
    }
    return true;
}

std::optional<CallRecordDeletion::Answer> CallRecordDeletion::takeHashEcho(QByteArray& text)
{
    if (!text.startsWith('#')) {
        // The record came without the "#" ahead of it.
        echo_.hashAnswered(false);
        return std::nullopt;
    }
    const QByteArray after = text.mid(1);
    // Glued to a record or to the end: it was the echo.
    owed_.echoTakenOff();
    if (!onlyLineEnds(after)) {
        echo_.hashAnswered(true);
        text = after;
        return std::nullopt;
    }
    switch (echo_.loneHash()) {
    case AcknowledgementEcho::LoneHash::End:
        return Answer::End;
    case AcknowledgementEcho::LoneHash::Echo:
        text = after;
        return std::nullopt;
    case AcknowledgementEcho::LoneHash::Either:
        break;
    }
    // Its line end, or nothing, within the link's wait for an answer to
    // begin makes it the end; text makes it the echo, if it is a record.
    if (!after.isEmpty())
        return Answer::End;
    wait_ = QDeadlineTimer(firstTextMs_);
    if (!reads_.more(wait_))
        return reads_.stopped() ? std::optional(Answer::Stopped) : std::optional(Answer::End);
    text = reads_.take();
    if (onlyLineEnds(text))
        return Answer::End;
    echoTold_ = true;
    return std::nullopt;
}

CallRecordDeletion::Answer CallRecordDeletion::readToLineEnd(QByteArray& text)
{
    // Its first text beyond line ends, within the wait for it.
    while (onlyLineEnds(text)) {
        if (!reads_.more(wait_))
            return reads_.stopped() ? Answer::Stopped : Answer::Silent;
        text += reads_.take();
    }
    if (isListingEndHash(lessLeadingLineEnds(text)))
        return Answer::End;
    owed_.echoTakenOff();
    owed_.add(text);
    if (!owed_.ended()) {
        AnswerTimes times = link_.transport().answerTimes(kAnswerMs);
        // Nothing is sent after a record before the program's "#".
        times.lineQuietMs = 0;
        const AnswerEnd how = readAnswerToItsEnd(reads_, owed_, times);
        text += reads_.take();
        switch (how) {
        case AnswerEnd::Line:
        case AnswerEnd::NeverBegan:
            break;
        case AnswerEnd::Quiet:
        case AnswerEnd::StillComing:
            return Answer::Cut;
        case AnswerEnd::Stopped:
            return Answer::Stopped;
        }
    }
    if (endsWithOkLine(text) || text.trimmed() == "OK")
        return Answer::End;
    return Answer::Record;
}

ListingEnd CallRecordDeletion::stop(ListingEnd end, bool owing)
{
    RestReadOff rest = bound_.restBounds(true);
    if (owing && !owed_.ended()) {
        // The record the gateway may still send is read off whole: what is
        // left of its wait for its first text, then on to its line end.
        rest.wholeAnswer = true;
        rest.answer = owed_;
        rest.firstTextMs = int(qBound<qint64>(0, wait_.remainingTime(), rest.ms));
    }
    leaveListing(link_, rest, kDeletionHandshakePauseMs);
    return end;
}

} // namespace

ListingEnd readAndDeleteCallRecords(Link& link, const PagedListingHooks& hooks, DownloadBound& bound)
{
    return CallRecordDeletion(link, hooks, bound).run();
}

} // namespace rz
