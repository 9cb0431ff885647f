#pragma once

#include <QList>
#include <QPointer>
#include <QThread>
#include <functional>

namespace rz
{

// The worker threads that must be stopped before a link is closed or the
// program ends. A worker is asked to stop (requestInterruption plus its own
// stop request) and waited for, within a bound, so that none still uses a
// link that is gone.
class WorkerRegistry
{
  public:
    static constexpr int defaultBoundMs = 3000;

    // `stopRequest` runs in the GUI thread before the wait (may be empty).
    void add(QThread* worker, std::function<void()> stopRequest = {});
    void remove(QThread* worker);
    // Runs after the stop requests, before the wait: wakes the link's waits
    // so that a worker inside one returns without the GUI thread's help.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }
    int count() const;

    // Stops every registered worker; waits at most `boundMs` in all. Returns
    // false when one was still running at the end (it is left to finish).
    bool stopAll(int boundMs = defaultBoundMs);

  private:
    struct Worker {
        QPointer<QThread> thread;
        std::function<void()> stopRequest;
    };
    void prune();

    QList<Worker> workers_;
    std::function<void()> wake_;
};

} // namespace rz
