// Collecting a complete answer and sending commands over the current link.
#include "link/link.h"

#include "link/commlog.h"
#include "platform/waits.h"

#include <QDateTime>

namespace rz
{

// Marks the link busy for the length of one exchange.
class ExchangeScope
{
  public:
    explicit ExchangeScope(Link& link) : link_(link) { ++link_.exchangeDepth_; }
    ~ExchangeScope() { --link_.exchangeDepth_; }

  private:
    Link& link_;
};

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
    QByteArray text = answer;
    while (!text.isEmpty() && (text.endsWith('\n') || text.endsWith('\r') || text.endsWith(' ')))
        text.chop(1);
    const qsizetype lineStart = qMax(text.lastIndexOf('\n'), text.lastIndexOf('\r')) + 1;
    return text.mid(lineStart).trimmed() == "OK";
}

QByteArray Link::readAnswer(int size)
{
    ExchangeScope busy(*this);
    switch (comm.linkType) {
    case LinkLan:
        return readAnswerTelnet(size);
    case LinkModem:
        return readAnswerModem(size);
    default:
        return commRead(size);
    }
}

QByteArray Link::readAnswerTelnet(int size)
{
    QByteArray collected;
    const qint64 t0 = secondsClock();
    const double chunkLimit = comm.lanTimeout * 0.001;
    for (;;) {
        const qint64 tc = secondsClock();
        const qint64 deadlineMs = (tc + qint64(chunkLimit) + 1) * 1000;
        bool timedOut = false;
        // Every chunk wait keeps the window alive and ends as soon as data
        // is there; the 10 ms steps of the gateway's pacing stay.
        if (!waitFor([this] { return comm.telnetBuffer->dataReceived(); },
                     int(qMax<qint64>(0, deadlineMs - QDateTime::currentMSecsSinceEpoch()))))
            timedOut = true;
        sleepProcessing(10);
        collected += comm.telnetBuffer->take();
        if (timedOut || isAnswerComplete(collected) || secondsClock() - t0 > kTelnetAnswerLimitSeconds)
            break;
    }
    const QByteArray text = keepWithinSize(collected, size);
    if (!text.isEmpty()) {
        touch();
        logRead(text);
    }
    return text;
}

QByteArray Link::readAnswerModem(int size)
{
    QByteArray collected;
    const qint64 t0 = secondsClock();
    do {
        collected += commRead(size);
    } while (!isAnswerComplete(collected) && secondsClock() - t0 <= kModemAnswerLimitSeconds);
    const QByteArray text = collected.left(qMax(0, size - 1));
    touch();
    logRead(text);
    return text;
}

QByteArray Link::sendAndWait(QByteArray command, QByteArray& answer, int size, int ms, bool noLog)
{
    ExchangeScope busy(*this);
    command += "\r\n";
    if (commWrite(comm, command, noLog) < command.size())
        return {};
    const qint64 start = secondsClock();
    while (secondsClock() - start < ms / 1000)
        sleepProcessing(100);
    answer = commRead(size);
    return answer;
}

QByteArray Link::sendAndReadAnswer(const QByteArray& command, QByteArray& answer, int size, bool& error,
                                   bool noLog)
{
    ExchangeScope busy(*this);
    error = false;
    if (commWrite(comm, command, noLog) < command.size()) {
        error = true;
        return {};
    }
    sleepProcessing(100);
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
    ExchangeScope busy(*this);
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
        sleepProcessing(10);
        answer = readAnswer(size);
        if (isOkAnswer(answer))
            return true;
    }
    if (!errorList.contains(errorText))
        errorList += errorText;
    return false;
}

} // namespace rz
