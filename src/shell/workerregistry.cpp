/*
 * Keeps a list of worker threads and stops them in two passes: first all are asked and their waits
 * woken, then all are joined. Entries whose thread was deleted or has finished drop out on each
 * add and stop.
 */
#include "shell/workerregistry.h"

#include <QDeadlineTimer>

namespace rz
{

void WorkerRegistry::add(QThread* worker, std::function<void()> stopRequest)
{
    prune();
    workers_.append({worker, std::move(stopRequest)});
}

void WorkerRegistry::remove(QThread* worker)
{
    workers_.removeIf([worker](const Worker& w) { return w.thread == worker || !w.thread; });
}

int WorkerRegistry::count() const
{
    int n = 0;
    for (const Worker& w : workers_)
        n += w.thread && !w.thread->isFinished() ? 1 : 0;
    return n;
}

void WorkerRegistry::prune()
{
    workers_.removeIf([](const Worker& w) { return !w.thread || w.thread->isFinished(); });
}

bool WorkerRegistry::stopAll(int boundMs)
{
    prune();
    for (Worker& w : workers_) {
        w.thread->requestInterruption();
        if (w.stopRequest)
            w.stopRequest();
    }
    if (wake_ && !workers_.isEmpty())
        wake_();
    // One deadline covers all the waits: of 3000 ms, a first worker that takes 2000 leaves 1000
    // for the rest.
    const QDeadlineTimer deadline(boundMs);
    bool allStopped = true;
    for (Worker& w : workers_) {
        if (w.thread && !w.thread->wait(deadline))
            allStopped = false;
    }
    prune();
    return allStopped;
}

} // namespace rz
