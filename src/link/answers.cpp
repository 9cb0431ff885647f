// Collecting a complete answer and sending commands over the current link.
#include "link/link.h"

#include "link/answercollector.h"
#include "link/answerend.h"
#include "link/commlog.h"
#include "link/errorlines.h"
#include "link/okanswer.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QDateTime>
#include <QDeadlineTimer>

namespace rz
{

namespace
{
// An answer read on past the link's quiet comes in reads of at most this
// much.
constexpr int kReadOnSize = 4096;
} // namespace

bool LinkAccess::isAnswerComplete(const QByteArray& answer)
{
    return isCompleteAnswer(answer);
}

QByteArray Link::readAnswer(int size)
{
    const Hold hold(*this);
    if (!hold || !handOverOwnRestsAndWait(HeldUse::Read))
        return {};
    const AnswerLimits limits = answerLimits();
    AnswerProgress progress = lastAnswer();
    // The answer's time runs from its command; a download reads each answer
    // by a clock of its own.
    const qint64 limitMs = qint64(limits.seconds) * 1000;
    const QDeadlineTimer answerTime = limits.readOn ? progress.timeUp(limitMs) : QDeadlineTimer(limitMs);
    const quint64 cutBefore = answersCut_;
    QByteArray answer = transport().readAnswer(size, answerTime);
    portTextRead(answer);
    progress.add(answer);
    // An answer cut at its bytes (one cut at its time has its rest read off
    // already) goes on as its rest: read on to its line by the link's reader.
    const bool cut = answersCut_ != cutBefore;
    if (progress.unfinished() && !cut && limits.readOn)
        answer = readOnToItsEnd(answer, progress, limits);
    setLastAnswer(progress);
    if (progress.unfinished() && cut && limits.readOn && !answerTime.hasExpired())
        readOffAnswer();
    return answer;
}

namespace
{
// The holder's read of an answer past the link's quiet: what it reads is
// the answer's, logged as any read.
class HeldAnswerSource final : public AnswerSource
{
  public:
    HeldAnswerSource(Link& link, LinkTransport& from, AnswerCollector& answer,
                     std::function<void(const QByteArray&)> seen)
        : link_(link), from_(from), answer_(answer), seen_(std::move(seen))
    {
    }
    QByteArray readFor(int ms) override
    {
        const QByteArray part = from_.readFor(kReadOnSize, ms);
        if (!part.isEmpty()) {
            link_.logRead(part);
            seen_(part);
            answer_.add(part);
        }
        return part;
    }
    bool stopped() override { return link_.waitCancelled() || from_.lost(); }

  private:
    Link& link_;
    LinkTransport& from_;
    AnswerCollector& answer_;
    std::function<void(const QByteArray&)> seen_;
};
} // namespace

QByteArray Link::readOnToItsEnd(const QByteArray& head, AnswerProgress& progress, const AnswerLimits& limits)
{
    AnswerCollector answer(limits.bytes);
    answer.add(head);
    LinkTransport& from = transport();
    HeldAnswerSource source(*this, from, answer, [this](const QByteArray& part) { portTextRead(part); });
    const AnswerEnd end =
        readAnswerToItsEnd(source, progress, from.answerTimes(qint64(limits.seconds) * 1000));
    const QByteArray text = answerRead(answer);
    switch (end) {
    case AnswerEnd::Line:
    case AnswerEnd::NeverBegan:
        break;
    case AnswerEnd::Quiet:
        // Nothing of it is left to come: the act judges what came.
        logNote("the answer had begun and the gateway fell silent before its result line: " +
                QByteArray::number(limits.seconds) + " s after its command it is taken as it came");
        break;
    case AnswerEnd::StillComing:
        cutAtItsTime("the answer still came " + QByteArray::number(limits.seconds) +
                     " s after its command: cut there");
        break;
    case AnswerEnd::Stopped:
        // A cancel or a stop ended the read: the link's reader reads the
        // rest on to its line, on the answer's own clock.
        if (!from.lost()) {
            setLastAnswer(progress);
            readOffAnswer();
        }
        break;
    }
    return text;
}

QByteArray Link::sendAndWait(QByteArray command, QByteArray& answer, int size, int ms, bool noLog)
{
    const Hold hold(*this);
    if (!hold)
        return {};
    command += "\r\n";
    if (commWrite(command, noLog) < command.size())
        return {};
    const qint64 start = secondsClock();
    while (secondsClock() - start < ms / 1000)
        if (!pause(100))
            break;
    answer = commRead(size);
    return answer;
}

QByteArray Link::sendAndReadAnswer(const QByteArray& command, QByteArray& answer, int size, bool& error,
                                   bool noLog)
{
    const Hold hold(*this);
    error = false;
    if (!hold || commWrite(command, noLog) < command.size()) {
        error = true;
        return {};
    }
    pause(100);
    answer = readAnswer(size);
    if (!isOkAnswer(answer)) {
        error = true;
        return {};
    }
    return answer;
}

QByteArray Link::sendCommand(const QByteArray& command, QByteArray& answer, int size, bool noLog)
{
    bool error = false;
    return sendAndReadAnswer(command, answer, size, error, noLog);
}

bool Link::sendWithRetry(const QByteArray& command, QByteArray& answer, int size, QByteArray& errorList,
                         const QByteArray& errorText, bool noLog)
{
    const Hold hold(*this);
    if (!hold) {
        errorList += errorText;
        return false;
    }
    if (ui_) {
        QByteArray line = command;
        if (line.endsWith("\r\n"))
            line.chop(2);
        // The progress window is no place for a password or PIN.
        ui_->showProgress(maskSecretRegisters(line));
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A cancelled wait tries no more.
        if (attempt > 0 && waitCancelled())
            break;
        if (commWrite(command, noLog) < command.size()) {
            errorList += errorText;
            return false;
        }
        pause(10);
        answer = readAnswer(size);
        if (isOkAnswer(answer))
            return true;
    }
    appendOnce(errorList, errorText);
    return false;
}

} // namespace rz
