#include "link/restreader.h"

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
// How long an answer the gateway has begun is read on to its end.
constexpr qint64 kAnswerTimeMs = qint64(LinkAccess::answerTimeLimitSeconds) * 1000;

// Reads off one rest in the reader's thread, which has the link.
class RestRead final : private AnswerSource
{
  public:
    RestRead(RestReaderLink& link, const RestReadOff& rest)
        : link_(link), rest_(rest), from_(link.transport()), firstText_(rest.firstTextMs),
          answer_(rest.answer),
          asked_(std::none_of(rest.steps.begin(), rest.steps.end(), [](const RestStep& s) { return s.asks; }))
    {
        running_.start();
    }

    void run()
    {
        if (rest_.wholeAnswer && rest_.answerFirst) {
            readWholeAnswer();
            if (!over())
                writeSteps();
            if (!over())
                readUntilQuiet(QDeadlineTimer(rest_.quietMs));
            return;
        }
        writeSteps();
        if (over())
            return;
        if (rest_.wholeAnswer)
            readWholeAnswer();
        else
            readUntilQuiet(firstTextAt_.isValid() ? QDeadlineTimer(rest_.quietMs) : firstText_);
    }

    // The writes of the rest, each answered before the next; the last one's
    // answer is read by the caller.
    void writeSteps()
    {
        for (qsizetype i = 0; i < rest_.steps.size() && !over(); ++i) {
            const RestStep& step = rest_.steps[i];
            if (from_.write(step.write, false) < step.write.size())
                return;
            if (step.asks) {
                answer_ = AnswerProgress(step.write);
                asked_ = true;
                until_ = step.resultWithinMs > 0 ? QDeadlineTimer(step.resultWithinMs) : firstText_;
            }
            if (step.pauseMs > 0 && !link_.pause(step.pauseMs))
                return;
            // The last write's answer is the rest read off below.
            if (i + 1 < rest_.steps.size())
                readStepAnswer(step);
        }
    }

    // The answer asked for, its command out, was stopped before its end by
    // the operator's key: it goes on in the text the Terminal reads.
    bool handOn(bool keyTookLine) const
    {
        return keyTookLine && asked_ && answer_.known() && !answer_.ended() && !until_.hasExpired();
    }
    bool endedWithOk() const { return answer_.ended() && answer_.endedWithOk(); }
    const AnswerProgress& answer() const { return answer_; }
    QDeadlineTimer answerUntil() const { return until_; }

    void note() const
    {
        if (bound_)
            link_.logNote("the gateway still sent at the bound of the read-off: " +
                          QByteArray::number(bytes_) + " bytes read off and dropped");
        else if (rest_.stopped)
            link_.logNote(QByteArray::number(bytes_) +
                          " bytes of the stopped answer's rest read off and dropped");
        if (end_ == AnswerEnd::Quiet)
            link_.logNote("the answer had begun and the gateway fell silent before its result line: " +
                          QByteArray::number(kAnswerTimeMs / 1000) +
                          " s after its command its read-off ends");
        else if (end_ == AnswerEnd::StillComing)
            link_.logNote("the answer still came " + QByteArray::number(kAnswerTimeMs / 1000) +
                          " s after its command: read off until the gateway is quiet");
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

    bool stopped() override { return over(); }

    QByteArray readFor(int ms) override
    {
        const qint64 left = rest_.ms - running_.elapsed();
        const QByteArray text = from_.readFor(kReadSize, int(qMax<qint64>(0, qMin<qint64>(ms, left))));
        if (text.isEmpty())
            return text;
        bytes_ += text.size();
        link_.textReadOff(text);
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

    // The answer to a write before the last: one that waits for its result
    // line (a recording's end) by the rule of any answer; a handshake's
    // until it is complete or the line is quiet after it.
    void readStepAnswer(const RestStep& step)
    {
        if (step.resultWithinMs > 0) {
            AnswerTimes times = from_.answerTimes(kAnswerTimeMs);
            times.firstText = QDeadlineTimer(step.resultWithinMs);
            readAnswerToItsEnd(*this, answer_, times);
            return;
        }
        QDeadlineTimer quiet = firstTextAt_.isValid() ? QDeadlineTimer(kAnswerQuietMs) : firstText_;
        if (quiet.remainingTime() < kAnswerQuietMs)
            quiet.setRemainingTime(kAnswerQuietMs);
        const QDeadlineTimer answerTime = answer_.timeUp(kAnswerTimeMs);
        while (!over() && !quiet.hasExpired() && !answerTime.hasExpired()) {
            const QByteArray text = readFor(int(qMin<qint64>(quiet.remainingTime(), 200)));
            if (text.isEmpty())
                continue;
            answer_.add(text);
            if (answer_.ended())
                return;
            quiet = QDeadlineTimer(kAnswerQuietMs);
        }
    }

    // The answer the act asked for, by the rule of every answer: its first
    // text within the act's own wait, then on to its end on its own clock.
    // What still comes at its time is read off until the gateway is quiet.
    void readWholeAnswer()
    {
        AnswerTimes times = from_.answerTimes(kAnswerTimeMs);
        times.firstText = firstText_;
        end_ = readAnswerToItsEnd(*this, answer_, times);
        switch (end_) {
        case AnswerEnd::Line:
        case AnswerEnd::Quiet:
        case AnswerEnd::Stopped:
            return;
        case AnswerEnd::NeverBegan:
            // An echo still coming is let through to its quiet.
            if (answer_.stillComing(rest_.quietMs))
                readUntilQuiet(QDeadlineTimer(rest_.quietMs));
            return;
        case AnswerEnd::StillComing:
            readUntilQuiet(QDeadlineTimer(rest_.quietMs));
            return;
        }
    }

    // What comes until the gateway has been quiet for `quietMs` after its
    // last text; before the first, until `firstText` runs out.
    void readUntilQuiet(QDeadlineTimer quiet)
    {
        if (quiet.remainingTime() < rest_.quietMs && !firstTextAt_.isValid())
            quiet.setRemainingTime(rest_.quietMs);
        while (!over() && !quiet.hasExpired())
            if (!readFor(int(qMin<qint64>(quiet.remainingTime(), 200))).isEmpty())
                quiet = QDeadlineTimer(rest_.quietMs);
    }

    RestReaderLink& link_;
    const RestReadOff& rest_;
    LinkTransport& from_;
    const QDeadlineTimer firstText_;
    QElapsedTimer running_;
    QElapsedTimer firstTextAt_;
    // The answer the rest reads, and until when it is waited for.
    AnswerProgress answer_;
    QDeadlineTimer until_ = std::max(firstText_, answer_.timeUp(kAnswerTimeMs));
    // Its command is out.
    bool asked_;
    AnswerEnd end_ = AnswerEnd::Line;
    qint64 bytes_ = 0;
    bool bound_ = false;
    bool told_ = false;
};

// `keyTookLine` tells, once the read is over, whether a key stopped it.
void readOff(RestReaderLink& link, const RestReadOff& rest, const std::atomic<bool>& keyTookLine)
{
    RestRead read(link, rest);
    read.run();
    read.note();
    if (!rest.answered)
        return;
    if (read.handOn(keyTookLine))
        link.answerGoesOn(rest.answered, read.answer(), read.answerUntil());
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
    keyTookLine_ = false;
    start();
}

bool RestReader::stop(Stop why, int boundMs)
{
    if (!isRunning())
        return true;
    keyTookLine_ = why == Stop::KeyTookLine;
    requestInterruption();
    link_.wakeWaiters();
    return wait(QDeadlineTimer(boundMs));
}

void RestReader::run()
{
    for (;;) {
        const std::optional<RestReadOff> rest = link_.nextRest(isInterruptionRequested(), keyTookLine_);
        if (!rest)
            return;
        readOff(link_, *rest, keyTookLine_);
    }
}

} // namespace rz
