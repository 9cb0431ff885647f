#include "link/telnettransport.h"

#include "link/answercollector.h"
#include "link/uptonul.h"
#include "platform/telnetclient.h"
#include "platform/waits.h"

#include <QDateTime>
#include <QDeadlineTimer>

namespace rz
{

namespace
{
// A read lets the text that follows its first settle for this long.
constexpr int kSettleMs = 100;
} // namespace

qint32 TelnetTransport::write(const QByteArray& data, bool noLog)
{
    return sendText(upToNul(data), noLog);
}

qint32 TelnetTransport::sendText(const QByteArray& text, bool noLog)
{
    // One consumer at a time is kept by the exchange hold; a worker's send
    // is queued to the client's thread and never waits for it.
    TelnetClient* client = link_.telnetClient();
    if (!client || !client->isConnected())
        return 0;
    if (!client->sendText(text))
        return 0;
    link_.logWrite(text, noLog);
    link_.touch();
    return qint32(text.size());
}

bool TelnetTransport::sendChar(char c)
{
    TelnetClient* client = link_.telnetClient();
    if (!client || !client->isConnected())
        return false;
    if (!client->sendChar(c))
        return false;
    link_.touch();
    return true;
}

bool TelnetTransport::waitForData(int ms)
{
    TelnetReceiveBuffer& buffer = *link_.record().telnetBuffer;
    if (inGuiThread())
        return waitFor([&] { return buffer.dataReceived() || buffer.isClosed() || link_.waitCancelled(); },
                       ms) &&
               buffer.dataReceived();
    // A worker sleeps on the buffer itself: data, the hang-up or a stop wake it.
    const QDeadlineTimer deadline(qMax(0, ms));
    for (;;) {
        if (link_.waitCancelled())
            return false;
        if (buffer.waitForData(int(qMin<qint64>(50, deadline.remainingTime()))))
            return true;
        if (buffer.isClosed() || deadline.hasExpired())
            return buffer.dataReceived();
    }
}

QByteArray TelnetTransport::readWithin(double limitSeconds)
{
    TelnetReceiveBuffer& buffer = *link_.record().telnetBuffer;
    link_.setTelnetReadBusy(true);
    const qint64 start = secondsClock();
    waitForData(msUntilSecondsPassed(start, limitSeconds));
    link_.setTelnetReadBusy(false);
    if (!buffer.isClosed())
        link_.pause(kSettleMs);
    AnswerCollector answer(link_.answerLimits().bytes);
    answer.add(buffer.take());
    const QByteArray text = link_.answerRead(answer);
    if (!text.isEmpty()) {
        link_.touch();
        link_.logRead(text);
    }
    return text;
}

QByteArray TelnetTransport::read(int)
{
    return readWithin(double(link_.record().lanTimeout / 1000));
}

QByteArray TelnetTransport::readTimeout(int, double seconds)
{
    return readWithin(seconds);
}

QByteArray TelnetTransport::readAnswer(int, const QDeadlineTimer& answerTime)
{
    const AnswerLimits limits = link_.answerLimits();
    AnswerCollector answer(limits.bytes);
    const double chunkLimit = link_.record().lanTimeout * 0.001;
    TelnetReceiveBuffer& buffer = *link_.record().telnetBuffer;
    for (;;) {
        const qint64 tc = secondsClock();
        const qint64 deadlineMs = (tc + qint64(chunkLimit) + 1) * 1000;
        // Every chunk wait keeps the window alive and ends as soon as data
        // is there; the 10 ms steps of the gateway's pacing stay.
        const bool timedOut =
            !waitForData(int(qMax<qint64>(0, deadlineMs - QDateTime::currentMSecsSinceEpoch())));
        if (!buffer.isClosed())
            link_.pause(10);
        answer.add(buffer.take());
        // A cancel is looked at after every chunk, also in the middle of
        // one long answer.
        if (timedOut || buffer.isClosed() || link_.waitCancelled() || answer.complete())
            break;
        // Still coming at its time: cut here, the rest is read off.
        if (answerTime.hasExpired()) {
            link_.answerStillComing();
            break;
        }
    }
    const QByteArray text = link_.answerRead(answer);
    if (!text.isEmpty()) {
        link_.touch();
        link_.logRead(text);
    }
    return text;
}

QByteArray TelnetTransport::readFor(int, int ms)
{
    TelnetReceiveBuffer& buffer = *link_.record().telnetBuffer;
    if (!waitForData(ms))
        return {};
    const QByteArray text = buffer.take();
    if (!text.isEmpty())
        link_.touch();
    return text;
}

int TelnetTransport::firstTextWaitMs() const
{
    // The LAN time-out on the seconds clock, a part of a second counted whole.
    return int((qint64(link_.record().lanTimeout) + 999) / 1000 + 1) * 1000;
}

int TelnetTransport::answerEndQuietMs() const
{
    // A read takes what came within 100 ms of its first text.
    return kSettleMs;
}

int TelnetTransport::readQuietMs() const
{
    // A chunk wait of the LAN time-out ends a read.
    return firstTextWaitMs();
}

bool TelnetTransport::lost() const
{
    return link_.record().telnetBuffer->isClosed();
}

bool TelnetTransport::hungUp() const
{
    return link_.record().telnetBuffer->closedByPeer();
}

} // namespace rz
