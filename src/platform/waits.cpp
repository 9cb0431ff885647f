/*
 * Waits in two ways: the GUI thread keeps running events while it waits, other threads just sleep.
 * Event handlers may therefore start a wait inside a wait, which the per-thread depth counter
 * records for the GUI thread's waits.
 */
#include "platform/waits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace rz
{

namespace
{
thread_local int waitDepth = 0;

struct WaitDepthScope {
    WaitDepthScope() { ++waitDepth; }
    ~WaitDepthScope() { --waitDepth; }
};
} // namespace

int eventWaitDepth()
{
    return waitDepth;
}

qint64 secondsClock()
{
    return QDateTime::currentSecsSinceEpoch();
}

int msUntilSecondsPassed(qint64 start, double limit)
{
    // The fraction of the limit is cut off: start 100 and limit 2.5 give second 103, the first at
    // which more than 2.5 whole seconds lie between.
    const qint64 firstSecondOver = start + qint64(limit) + 1;
    const qint64 deadlineMs = firstSecondOver * 1000;
    return int(qMax<qint64>(0, deadlineMs - QDateTime::currentMSecsSinceEpoch()));
}

bool inGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void sleepProcessing(int ms)
{
    if (ms <= 0)
        return;
    if (!inGuiThread()) {
        QThread::msleep(ms);
        return;
    }
    const WaitDepthScope nested;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    // The condition is tested before the deadline, so a zero or negative time still checks it
    // once.
    QDeadlineTimer deadline(ms < 0 ? 0 : ms);
    if (!inGuiThread()) {
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(qMin<qint64>(5, qMax<qint64>(1, deadline.remainingTime())));
        }
        return true;
    }
    const WaitDepthScope nested;
    // Received data and clicks wake the loop at once; the short timer also
    // catches the deadline and conditions changed by other threads.
    QTimer wake;
    // Without this timer WaitForMoreEvents could block past the deadline when no event comes.
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    return true;
}

} // namespace rz
