/*
 * Serves both transfer directions with clock readings, single-byte writes and waits that watch for
 * interruption and a lost line.
 */
#include "voice/xmodemline.h"

#include "voice/xmodemframe.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>

namespace rz
{

XmodemLine::XmodemLine(ByteChannel& channel, const XmodemOptions& options)
    : channel_(channel), options_(options)
{
}

qint64 XmodemLine::now() const
{
    return options_.clockSeconds ? options_.clockSeconds() : QDateTime::currentSecsSinceEpoch();
}

bool XmodemLine::pause(int ms) const
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (channel_.interrupted())
            return false;
        if (channel_.lineGone())
            break;
        // Sleeps at most 10 ms between checks: a 25 ms pause takes slices of about 10, 10 and 5.
        QThread::msleep(quint64(qBound(qint64(0), deadline.remainingTime(), qint64(10))));
    }
    // Asked again because an interruption may come during the last slice, after the loop's own
    // check.
    return !channel_.interrupted();
}

void XmodemLine::send(quint8 byte)
{
    channel_.write(QByteArrayView(reinterpret_cast<const char*>(&byte), 1));
}

XmodemResult XmodemLine::cancel(XmodemResult result)
{
    send(xmodem::CAN);
    return result;
}

} // namespace rz
