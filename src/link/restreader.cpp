#include "link/restreader.h"

#include "link/okanswer.h"
#include "link/transport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>

namespace rz
{

namespace
{

// One read of a rest takes at most this much.
constexpr int kReadSize = 4096;
// The answer to a write of the handshake has ended once the line was quiet
// this long after its text, as a read of the serial line ends.
constexpr int kAnswerQuietMs = 250;
// Enough of an answer's end to tell whether it has ended.
constexpr qsizetype kAnswerTail = 64;
// How long an answer the gateway has begun is read on to its result line.
constexpr qint64 kAnswerTimeMs = qint64(LinkAccess::answerTimeLimitSeconds) * 1000;

// Reads off one rest in the reader's thread, which has the link.
class RestRead
{
  public:
    RestRead(RestReaderLink& link, const RestReadOff& rest)
        : link_(link), rest_(rest), from_(link.transport()), firstText_(rest.firstTextMs),
          answerTime_(kAnswerTimeMs), answer_(rest.answer), answerOver_(!rest.wholeAnswer),
          written_(rest.steps.isEmpty())
    {
        running_.start();
    }

    void run()
    {
        for (qsizetype i = 0; i < rest_.steps.size() && !over(); ++i) {
            const RestStep& step = rest_.steps[i];
            if (from_.write(step.write, false) < step.write.size())
                return;
            written_ = i + 1 == rest_.steps.size();
            answer_ = AnswerProgress(step.write);
            if (step.pauseMs > 0 && !link_.pause(step.pauseMs))
                return;
            // The last write's answer is the rest read off below.
            if (i + 1 < rest_.steps.size())
                readAnswer(step);
        }
        readUntilQuiet();
    }

    // The whole answer came, and ended with "OK".
    bool endedWithOk() const { return rest_.wholeAnswer && answerOver_ && endedWithOk_; }
    // Stopped after every write went out, before the answer ended.
    bool cutShort() const { return rest_.wholeAnswer && written_ && !answerOver_ && link_.waitCancelled(); }
    const QByteArray& answerSeen() const { return answerTail_; }
    QDeadlineTimer answerTime() const { return firstText_; }

    void note() const
    {
        if (bound_)
            link_.logNote("the gateway still sent at the bound of the read-off: " +
                          QByteArray::number(bytes_) + " bytes read off and dropped");
        else if (rest_.stopped)
            link_.logNote(QByteArray::number(bytes_) +
                          " bytes of the stopped answer's rest read off and dropped");
        if (unended_)
            link_.logNote("the answer had begun and not ended after " +
                          QByteArray::number(kAnswerTimeMs / 1000) + " s: its read-off ends there");
    }

  private:
    // A Disconnect or a stop ends it at once, and so do its bounds.
    bool over()
    {
        if (link_.waitCancelled() || from_.lost())
            return true;
        if (bytes_ >= rest_.bytes || running_.elapsed() >= rest_.ms)
            bound_ = true;
        return bound_;
    }

    // Until the first text (or the end of an answer) the rest's own wait
    // holds, then `quietMs` after the last text.
    QDeadlineTimer quietFrom(int quietMs) const
    {
        if ((!firstTextAt_.isValid() || !answerOver_) && firstText_.remainingTime() > quietMs)
            return firstText_;
        return QDeadlineTimer(quietMs);
    }

    // What one read brings within `until`.
    QByteArray readWithin(const QDeadlineTimer& until)
    {
        const qint64 left = rest_.ms - running_.elapsed();
        const QByteArray text =
            from_.readFor(kReadSize, int(qMax<qint64>(0, qMin(until.remainingTime(), left))));
        if (text.isEmpty())
            return text;
        bytes_ += text.size();
        link_.textReadOff(text);
        answer_.add(text);
        if (!answerOver_) {
            // The result line ends the answer wherever it stands in what
            // came: an echo or a line of the gateway's own may follow it in
            // the same read.
            const QByteArray seen = answerTail_ + text;
            answerOver_ = AnswerProgress::endsIn(seen);
            endedWithOk_ = answerOver_ && isOkAnswer(seen);
            answerTail_ = seen.right(kAnswerTail);
            // Whole lines only: the piece of a line cut off is no result word.
            if (seen.size() > kAnswerTail) {
                const qsizetype lineStart = answerTail_.indexOf('\n');
                answerTail_ = lineStart < 0 ? QByteArray() : answerTail_.mid(lineStart + 1);
            }
        }
        // Text that still comes past a quiet time: the gateway is evidently
        // still at it, which is said.
        if (!firstTextAt_.isValid())
            firstTextAt_.start();
        else if (!told_ && firstTextAt_.elapsed() > rest_.quietMs) {
            told_ = true;
            link_.restKeepsComing();
        }
        return text;
    }

    // The answer to a write of the handshake, until it is complete or the
    // line is quiet after it.
    void readAnswer(const RestStep& step)
    {
        if (step.resultWithinMs > 0)
            return readToResultLine(QDeadlineTimer(step.resultWithinMs));
        QByteArray answer;
        QDeadlineTimer quiet = quietFrom(kAnswerQuietMs);
        const QDeadlineTimer answerTime(qint64(LinkAccess::answerTimeLimitSeconds) * 1000);
        while (!over() && !quiet.hasExpired() && !answerTime.hasExpired()) {
            const QByteArray text = readWithin(quiet);
            if (text.isEmpty())
                continue;
            answer += text;
            if (LinkAccess::isAnswerComplete(answer))
                return;
            quiet = QDeadlineTimer(kAnswerQuietMs);
        }
    }

    // An echo or a pause before the result line does not end the answer.
    void readToResultLine(const QDeadlineTimer& bound)
    {
        QByteArray answer;
        while (!over() && !bound.hasExpired()) {
            answer += readWithin(bound);
            if (holdsResultWordLine(answer) || LinkAccess::isAnswerComplete(answer))
                return;
        }
    }

    void readUntilQuiet()
    {
        QDeadlineTimer quiet = restQuiet();
        while (!over() && !quiet.hasExpired())
            if (!readWithin(quiet).isEmpty())
                quiet = restQuiet();
        unended_ = quiet.hasExpired() && readingOnAnswer();
    }

    // An answer the gateway has begun is read on to its result line for as
    // long as an answer is waited for (or the rest's own wait, when longer),
    // however long the gateway pauses inside it; otherwise the rest ends at
    // its quiet.
    QDeadlineTimer restQuiet() const
    {
        if (readingOnAnswer())
            return std::max(firstText_, answerTime_);
        return quietFrom(restQuietMs());
    }

    bool readingOnAnswer() const { return rest_.wholeAnswer && !answerOver_ && answer_.begun(); }

    // An answer that has ended at its result line is over once the link is
    // quiet as after any answer: only a line the gateway prints right after
    // it is still the rest's.
    int restQuietMs() const
    {
        return rest_.wholeAnswer && answerOver_ ? from_.answerEndQuietMs() : rest_.quietMs;
    }

    RestReaderLink& link_;
    const RestReadOff& rest_;
    LinkTransport& from_;
    const QDeadlineTimer firstText_;
    const QDeadlineTimer answerTime_;
    QElapsedTimer running_;
    QElapsedTimer firstTextAt_;
    // The answer to the last command written, beyond its echo.
    AnswerProgress answer_;
    // The end of an answer read so far, and whether it has ended.
    QByteArray answerTail_;
    bool answerOver_;
    bool endedWithOk_ = false;
    // Every write of the rest went out.
    bool written_;
    qint64 bytes_ = 0;
    bool bound_ = false;
    bool told_ = false;
    // The answer's time ran out before its end.
    bool unended_ = false;
};

void readOff(RestReaderLink& link, const RestReadOff& rest)
{
    RestRead read(link, rest);
    read.run();
    read.note();
    if (!rest.answered)
        return;
    if (read.cutShort())
        link.answerGoesOn(rest.answered, read.answerSeen(), read.answerTime());
    else
        rest.answered(read.endedWithOk());
}

} // namespace

RestReader::RestReader(RestReaderLink& link) : link_(link) {}

RestReader::~RestReader()
{
    if (!stop())
        wait(); // every read of the link is bounded
}

void RestReader::begin()
{
    // A run that has just handed the link back is about to return.
    if (isRunning() && !wait(QDeadlineTimer(defaultStopBoundMs)))
        wait();
    start();
}

bool RestReader::stop(int boundMs)
{
    if (!isRunning())
        return true;
    requestInterruption();
    link_.wakeWaiters();
    return wait(QDeadlineTimer(boundMs));
}

void RestReader::run()
{
    for (;;) {
        const std::optional<RestReadOff> rest = link_.nextRest(isInterruptionRequested());
        if (!rest)
            return;
        readOff(link_, *rest);
    }
}

} // namespace rz
