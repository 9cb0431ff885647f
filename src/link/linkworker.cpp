/*
 * Repeats step() on a thread of its own until a step returns false or an interruption is
 * requested. Stop and pause share that interruption and the wake of the link's waits; pausing_
 * tells them apart and decides whether a late read still reaches the window. A start raises the
 * generation, a resume keeps it.
 */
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
    pausing_ = false;
    priority_ = priority;
    start(priority);
    return true;
}

bool LinkWorker::stop(int boundMs)
{
    pausing_ = false;
    if (!isRunning())
        return true;
    requestInterruption();
    link_.wakeWaiters();
    return wait(QDeadlineTimer(boundMs));
}

bool LinkWorker::pauseRun(int boundMs)
{
    if (!isRunning())
        return false;
    // Set before the interruption, or handingOver() would drop a read that ends in between.
    pausing_ = true;
    requestInterruption();
    link_.wakeWaiters();
    // A run still inside a link call after the bound leaves it soon, and
    // then waits as well.
    wait(QDeadlineTimer(boundMs));
    return !endedByItself_;
}

void LinkWorker::resumeRun()
{
    // start() does nothing on a running thread, so the paused one must finish first.
    if (isRunning() && !wait(QDeadlineTimer(defaultStopBoundMs)))
        return;
    pausing_ = false;
    start(priority_);
}

void LinkWorker::report(const QByteArray& text)
{
    if (handingOver())
        emit output(generation_, text);
}

bool LinkWorker::linkGone()
{
    if (!link_.transport().lost())
        return false;
    if (handingOver())
        emit linkLost(generation_);
    return true;
}

void LinkWorker::run()
{
    const quint64 generation = generation_;
    endedByItself_ = false;
    while (!isInterruptionRequested()) {
        link_.yieldToWaiters();
        // The interruption may have come during the yield.
        if (isInterruptionRequested())
            return;
        if (!step()) {
            endedByItself_ = true;
            if (handingOver())
                emit runEnded(generation);
            return;
        }
    }
}

} // namespace rz
