#pragma once

#include "link/linkworker.h"

#include <QObject>
#include <functional>

namespace rz
{

// The slot of one kind of worker: set from its start until it is stopped or
// its run ends. Output of a run that is no longer the slot's is dropped.
template <typename Worker> class WorkerSlot
{
  public:
    WorkerSlot(Link& link, QObject* owner) : worker_(new Worker(link, owner)) {}

    Worker* worker() const { return worker_; }
    bool isSet() const { return set_; }

    // Starts a run when the slot is null; a second start creates nothing.
    void start(QThread::Priority priority)
    {
        if (set_)
            return;
        set_ = true;
        // A worker still inside its last read after a bounded stop is not
        // started twice; it has been told to stop and reports nothing more.
        worker_->startRun(priority);
    }
    // Asks the worker to stop and joins it within the bound; the slot is null
    // afterwards. Nothing when the slot is null.
    void stop()
    {
        if (!set_)
            return;
        set_ = false;
        worker_->stop();
    }
    // The run ended by itself: only the slot is cleared.
    void clear() { set_ = false; }
    bool accepts(quint64 generation) const { return set_ && generation == worker_->generation(); }

  private:
    Worker* worker_;
    bool set_ = false;
};

} // namespace rz
