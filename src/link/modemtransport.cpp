#include "link/modemtransport.h"

#include "link/answercollector.h"
#include "link/serialtransport.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QDeadlineTimer>

namespace rz
{

namespace
{
// The gateway's answer through the modem has ended once no text came for
// more than this.
const int kAnswerSilenceSeconds = 1;
// How long one read waits for text.
const int kReadSeconds = 10;
// After an answer's result line, what the gateway prints right after it.
const int kAnswerEndQuietMs = 100;
} // namespace

qint32 ModemTransport::write(const QByteArray& data, bool noLog)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return writePort(port.get(), data, noLog);
}

QByteArray ModemTransport::read(int size)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return readPort(port.get(), size, kReadSeconds);
}

QByteArray ModemTransport::readTimeout(int size, double seconds)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return readPort(port.get(), size, seconds * 10);
}

QByteArray ModemTransport::readAnswer(int size, const QDeadlineTimer& answerTime)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    const AnswerLimits limits = link_.answerLimits();
    AnswerCollector answer(limits.bytes);
    const qint64 t0 = secondsClock();
    // The first read waits as any read does; after text, silence is counted
    // from the last text that came, however long the answer flows.
    QByteArray part = read(size);
    qint64 lastText = t0;
    for (;;) {
        answer.add(part);
        if (!part.isEmpty())
            lastText = secondsClock();
        if (answer.complete() || secondsClock() - lastText > kAnswerSilenceSeconds || link_.waitCancelled() ||
            lost())
            break;
        // Still coming at its time: cut here, the rest is read off.
        if (answerTime.hasExpired()) {
            link_.answerStillComing();
            break;
        }
        part = readFor(size, msUntilSecondsPassed(lastText, kAnswerSilenceSeconds));
    }
    const QByteArray text = link_.answerRead(answer);
    link_.touch();
    link_.logRead(text);
    return text;
}

QByteArray ModemTransport::readFor(int size, int ms)
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return SerialTransport::readPortFor(link_, port.get(), size, ms);
}

int ModemTransport::firstTextWaitMs() const
{
    // A read waits 10 s on the seconds clock.
    return (kReadSeconds + 1) * 1000;
}

int ModemTransport::answerEndQuietMs() const
{
    // A read returns what has arrived and an answer ends at its result
    // line: a line the gateway prints right after it gets the time a
    // Telnet read lets its text settle.
    return kAnswerEndQuietMs;
}

int ModemTransport::readQuietMs() const
{
    // More than a second on the seconds clock.
    return (kAnswerSilenceSeconds + 1) * 1000;
}

bool ModemTransport::lost() const
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return SerialTransport::portLost(port.get());
}

bool ModemTransport::hungUp() const
{
    const std::shared_ptr<SerialPort> port = link_.record().handle;
    return SerialTransport::portHungUp(port.get());
}

qint32 ModemTransport::writePort(SerialPort* handle, const QByteArray& data, bool noLog)
{
    const qint64 written = handle ? handle->write(data) : 0;
    link_.logWrite(data, noLog);
    return written == data.size() ? qint32(written) : 0;
}

QByteArray ModemTransport::readPort(SerialPort* handle, int count, double seconds)
{
    return SerialTransport::readPortFor(link_, handle, count, msUntilSecondsPassed(secondsClock(), seconds));
}

} // namespace rz
