// Collecting a complete answer and sending commands over the current link.
#include "link/link.h"

#include "link/commlog.h"
#include "link/errorlines.h"
#include "link/okanswer.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QDateTime>

namespace rz
{

namespace
{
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
    const QByteArray text = transport().readAnswer(size);
    portTextRead(text);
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
