#pragma once

#include "link/linkworker.h"

#include <QObject>

namespace rz
{

// The slot of one kind of worker: set from its start until it is stopped or
// its run ends. Output of a run that is no longer the slot's is dropped.
class WorkerSlotBase
{
  public:
    LinkWorker* linkWorker() const { return worker_; }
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

  protected:
    explicit WorkerSlotBase(LinkWorker* worker) : worker_(worker) {}

  private:
    LinkWorker* worker_;
    bool set_ = false;
};

template <typename Worker> class WorkerSlot : public WorkerSlotBase
{
  public:
    WorkerSlot(Link& link, QObject* owner) : WorkerSlotBase(new Worker(link, owner)) {}

    Worker* worker() const { return static_cast<Worker*>(linkWorker()); }
};

// While it lives, the slot's reader reads nothing: the read it was in ends
// at once, so that the window's writes (a Stop, a hang-up, a page's leave
// step) take the link now instead of after that read, up to ten seconds on
// a dial-up link. The run then goes on where it was, unless it was stopped
// or ended meanwhile. Pauses nest; the outermost counts.
class ReadPause
{
  public:
    explicit ReadPause(WorkerSlotBase& slot)
        : slot_(slot), generation_(slot.linkWorker()->generation()),
          paused_(slot.isSet() && slot.linkWorker()->pauseRun())
    {
    }
    ~ReadPause()
    {
        if (paused_ && slot_.accepts(generation_))
            slot_.linkWorker()->resumeRun();
    }
    ReadPause(const ReadPause&) = delete;
    ReadPause& operator=(const ReadPause&) = delete;

  private:
    WorkerSlotBase& slot_;
    quint64 generation_;
    bool paused_;
};

} // namespace rz
