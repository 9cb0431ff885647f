#include "link/linkworker.h"

#include "link/link.h"

namespace rz
{

LinkWorker::LinkWorker(Link& link, QObject* owner) : QThread(owner), link_(link) {}

LinkWorker::~LinkWorker()
{
    if (!stop())
        wait(); // the link's waits are all bounded
}

bool LinkWorker::startRun(Priority priority)
{
    if (isRunning())
        return false;
    ++generation_;
    start(priority);
    return true;
}

bool LinkWorker::stop(int boundMs)
{
    if (!isRunning())
        return true;
    requestInterruption();
    link_.wakeWaiters();
    return wait(QDeadlineTimer(boundMs));
}

void LinkWorker::report(const QByteArray& text)
{
    if (!isInterruptionRequested())
        emit output(generation_, text);
}

bool LinkWorker::linkGone()
{
    if (!link_.transport().lost())
        return false;
    if (!isInterruptionRequested())
        emit linkLost(generation_);
    return true;
}

void LinkWorker::run()
{
    const quint64 generation = generation_;
    while (!isInterruptionRequested()) {
        link_.yieldToWaiters();
        if (isInterruptionRequested())
            return;
        if (!step()) {
            if (!isInterruptionRequested())
                emit runEnded(generation);
            return;
        }
    }
}

} // namespace rz
