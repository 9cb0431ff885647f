// Collecting a complete answer and sending commands over the current link.
#include "link/link.h"

#include "link/commlog.h"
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

const int kTelnetAnswerLimitSeconds = 15;
const int kModemAnswerLimitSeconds = 1;
} // namespace

bool Link::isAnswerComplete(const QByteArray& answer)
{
    return wordBeforeLastTwo(answer, "OK") || wordBeforeLastTwo(answer, "BUSY") ||
           wordBeforeLastTwo(answer, "ERROR") || wordBeforeLastTwo(answer, "<SPACE>") ||
           answer.contains("ZQ login:") || answer.contains("ZW login:") || answer.contains("ZX login:");
}

bool Link::isOkAnswer(const QByteArray& answer)
{
    // A line that is exactly "OK", not undone by an "ERROR" or "BUSY" line
    // after it. Unsolicited lines after it ("Init: OK") do not matter.
    bool ok = false;
    for (QByteArray line : answer.split('\n')) {
        line = line.trimmed();
        if (line == "OK")
            ok = true;
        else if (line == "ERROR" || line == "BUSY")
            ok = false;
    }
    return ok;
}

QByteArray Link::readAnswer(int size)
{
    const Hold hold(*this);
    if (!hold)
        return {};
    switch (comm.linkType) {
    case LinkLan:
        return readAnswerTelnet();
    case LinkModem:
        return readAnswerModem(size);
    case LinkSerial:
    case LinkIsdnModem:
        return readAnswerSerial();
    default:
        return commRead(size);
    }
}

QByteArray Link::readAnswerTelnet()
{
    QByteArray collected;
    qsizetype dropped = 0;
    const qint64 t0 = secondsClock();
    const double chunkLimit = comm.lanTimeout * 0.001;
    TelnetReceiveBuffer& buffer = *comm.telnetBuffer;
    for (;;) {
        const qint64 tc = secondsClock();
        const qint64 deadlineMs = (tc + qint64(chunkLimit) + 1) * 1000;
        // Every chunk wait keeps the window alive and ends as soon as data
        // is there; the 10 ms steps of the gateway's pacing stay.
        const bool timedOut =
            !waitForTelnetData(int(qMax<qint64>(0, deadlineMs - QDateTime::currentMSecsSinceEpoch())));
        if (!buffer.isClosed())
            pause(10);
        const QByteArray chunk = buffer.take();
        // Past the limit only the end is kept, to see where the answer ends.
        if (collected.size() + chunk.size() > answerLimit) {
            const QByteArray tail = (collected + chunk).right(16);
            dropped += collected.size() + chunk.size() - answerLimit;
            collected.truncate(answerLimit - tail.size());
            collected += tail;
        } else {
            collected += chunk;
        }
        if (timedOut || buffer.isClosed() || waitCancelled() || isAnswerComplete(collected) ||
            secondsClock() - t0 > kTelnetAnswerLimitSeconds)
            break;
    }
    const QByteArray text = withinAnswerLimit(collected, dropped);
    if (!text.isEmpty()) {
        touch();
        logRead(text);
    }
    return text;
}

QByteArray Link::readAnswerSerial()
{
    // Read until the line goes quiet, however long the answer: a tail left
    // in the port would be taken for the next command's answer.
    const std::shared_ptr<SerialPort> port = comm.handle;
    const int chunk = 4096;
    QByteArray collected;
    for (;;) {
        const QByteArray part = comReadText(port.get(), chunk);
        collected += part;
        if (part.size() < chunk - 1 || waitCancelled())
            break;
        if (collected.size() >= answerLimit) {
            qsizetype dropped = collected.size() - answerLimit;
            collected.truncate(answerLimit);
            for (QByteArray rest; port && !(rest = port->read(chunk)).isEmpty() && !waitCancelled();)
                dropped += rest.size();
            withinAnswerLimit({}, dropped);
            break;
        }
    }
    return collected;
}

QByteArray Link::readAnswerModem(int size)
{
    QByteArray collected;
    const qint64 t0 = secondsClock();
    do {
        collected += commRead(size);
    } while (!isAnswerComplete(collected) && secondsClock() - t0 <= kModemAnswerLimitSeconds);
    const QByteArray text = withinAnswerLimit(collected);
    touch();
    logRead(text);
    return text;
}

QByteArray Link::sendAndWait(QByteArray command, QByteArray& answer, int size, int ms, bool noLog)
{
    const Hold hold(*this);
    if (!hold)
        return {};
    command += "\r\n";
    if (commWrite(comm, command, noLog) < command.size())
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
    if (!hold || commWrite(comm, command, noLog) < command.size()) {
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
        if (commWrite(comm, command, noLog) < command.size()) {
            errorList += errorText;
            return false;
        }
        pause(10);
        answer = readAnswer(size);
        if (isOkAnswer(answer))
            return true;
    }
    if (!errorList.contains(errorText))
        errorList += errorText;
    return false;
}

} // namespace rz
