#pragma once

#include <QByteArray>
#include <QThread>
#include <atomic>

namespace rz
{

class Link;

// A reader of the link on a thread of its own: the base of the monitoring,
// diagnostics, voice and firmware workers and of the keep-alive probe.
//
// - Owned by its window (the QObject parent); it never frees itself and can
//   be started again after it has finished.
// - run() repeats step() until the step says it is done or a stop is asked
//   for. A step reads and writes only the link (whose I/O works from any
//   thread without the GUI thread's help) and holds it for its exchange
//   (Link::Hold); it never touches a widget.
// - Output goes to the window only through queued signals that carry the
//   generation of the run (report()); every start begins a new generation,
//   and the window drops output whose generation is not generation().
//   Nothing is reported once a stop has been asked for.
// - stop(): requestInterruption, a wake of the link's waits, then wait() with
//   a bound. It needs no event processing of the calling (GUI) thread, so a
//   worker inside a link call returns within the bound.
// - pauseRun() and resumeRun(): a pause ends the run the same way (its
//   thread finishes; what the read brought is still reported) but keeps its
//   generation, and resumeRun() starts the thread again in that generation
//   with a fresh step, so nothing of a step survives a pause. A reader holds
//   the link for its read, up to ten seconds on a dial-up link: the window's
//   writes go out now. For readers only, whose step does nothing but read
//   and report, and so loses nothing by starting again.
class LinkWorker : public QThread
{
    Q_OBJECT
  public:
    static constexpr int defaultStopBoundMs = 3000;

    LinkWorker(Link& link, QObject* owner);
    // Stops the worker; a window never outlives its worker.
    ~LinkWorker() override;

    // Starts a new run (a new generation) unless one is running.
    bool startRun(Priority priority = InheritPriority);
    // True when the worker has finished (at once when it never ran).
    bool stop(int boundMs = defaultStopBoundMs);
    // The run leaves its read and ends, its generation kept; false when
    // there is no run to resume (none ran, or it ended by itself).
    bool pauseRun(int boundMs = defaultStopBoundMs);
    // Starts the paused run's thread again, in the same generation.
    void resumeRun();

    quint64 generation() const { return generation_; }

  signals:
    // One piece of a step's output, handed to the window's thread.
    void output(quint64 generation, const QByteArray& text);
    // The run has ended by itself (not by stop()).
    void runEnded(quint64 generation);
    // The link went under the run (linkGone()); runEnded follows.
    void linkLost(quint64 generation);

  protected:
    // One step; false ends the run.
    virtual bool step() = 0;
    Link& link() { return link_; }
    // Hands `text` to the window unless a stop has been asked for.
    void report(const QByteArray& text);
    // True when no text can come on the link any more (a port's device
    // failed, a modem's call or the Telnet connection ended, the link was
    // closed): a reader's step then ends the run instead of reading nothing
    // over and over, and the window learns it by linkLost unless a stop was
    // asked for.
    bool linkGone();

  private:
    void run() final;
    // Output goes to the window: no stop has been asked for (a pause is none).
    bool handingOver() const { return !isInterruptionRequested() || pausing_; }

    Link& link_;
    std::atomic<quint64> generation_{0};
    Priority priority_ = InheritPriority;
    std::atomic<bool> pausing_{false};
    std::atomic<bool> endedByItself_{false};
};

} // namespace rz
