// Collecting a complete answer and sending commands over the current link.
#include "link/link.h"

#include "link/answercollector.h"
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
// much, each waiting at most a slice, so that a cancel or a stop ends it at
// once.
constexpr int kReadOnSize = 4096;
constexpr int kReadOnSliceMs = 200;

bool wordBeforeLastTwo(const QByteArray& text, const char* word)
{
    const qsizetype len = qstrlen(word);
    return text.size() >= len + 2 && text.mid(text.size() - 2 - len, len) == word;
}
} // namespace

bool LinkAccess::isAnswerComplete(const QByteArray& answer)
{
    return wordBeforeLastTwo(answer, "OK") || wordBeforeLastTwo(answer, "BUSY") ||
           wordBeforeLastTwo(answer, "ERROR") || wordBeforeLastTwo(answer, "<SPACE>") ||
           answer.contains("ZQ login:") || answer.contains("ZW login:") || answer.contains("ZX login:");
}

QByteArray Link::readAnswer(int size)
{
    const Hold hold(*this);
    if (!hold || !handOverOwnRestsAndWait(HeldUse::Read))
        return {};
    const AnswerLimits limits = answerLimits();
    const QDeadlineTimer answerTime(qint64(limits.seconds) * 1000);
    const quint64 cutBefore = answersCut_;
    AnswerProgress progress = lastAnswer();
    QByteArray answer = transport().readAnswer(size);
    portTextRead(answer);
    progress.add(answer);
    // An answer cut at its bytes (one cut at its time has its rest read off
    // already) goes on as its rest: read on to its line by the link's reader.
    const bool cut = answersCut_ != cutBefore;
    if (progress.unfinished() && !cut && limits.readOn)
        answer = readOnToItsEnd(answer, progress, limits, answerTime);
    setLastAnswer(progress);
    if (progress.unfinished() && cut && limits.readOn && !answerTime.hasExpired())
        readOffAnswer();
    return answer;
}

QByteArray Link::readOnToItsEnd(const QByteArray& head, AnswerProgress& progress, const AnswerLimits& limits,
                                const QDeadlineTimer& answerTime)
{
    AnswerCollector answer(limits.bytes);
    answer.add(head);
    LinkTransport& from = transport();
    bool stopped = false;
    // Once it has ended, a line the gateway prints right after the result
    // line still comes within the link's own quiet after an answer.
    QDeadlineTimer quiet(QDeadlineTimer::Forever);
    while (!answerTime.hasExpired()) {
        if (waitCancelled() || from.lost()) {
            stopped = true;
            break;
        }
        if (!progress.unfinished() && quiet.isForever())
            quiet.setRemainingTime(from.answerEndQuietMs());
        if (quiet.hasExpired())
            break;
        qint64 wait = qMin<qint64>(kReadOnSliceMs, answerTime.remainingTime());
        if (!quiet.isForever())
            wait = qMin(wait, quiet.remainingTime());
        const QByteArray part = from.readFor(kReadOnSize, int(wait));
        if (part.isEmpty())
            continue;
        logRead(part);
        portTextRead(part);
        answer.add(part);
        progress.add(part);
        if (!quiet.isForever())
            quiet.setRemainingTime(from.answerEndQuietMs());
    }
    const QByteArray text = answerRead(answer);
    if (!progress.unfinished())
        return text;
    if (!stopped) {
        cutAtItsTime("the answer had begun and not ended after " + QByteArray::number(limits.seconds) +
                     " s: cut there");
    } else if (!from.lost()) {
        // A cancel or a stop ended the read: the link's reader reads the
        // rest on to its line.
        setLastAnswer(progress);
        readOffAnswer();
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
