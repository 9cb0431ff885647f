#pragma once

#include <atomic>
#include <thread>

namespace rz
{

// A minimal thread object: a derived class supplies run, start runs it on a
// new operating-system thread, isRunning tells whether that thread is still
// inside run. The object may be started again once run has returned.
class LoaderThread
{
  public:
    LoaderThread() = default;
    // Waits for a thread still in run: derived classes call wait() in their own
    // destructor, before their members go.
    virtual ~LoaderThread();
    LoaderThread(const LoaderThread&) = delete;
    LoaderThread& operator=(const LoaderThread&) = delete;

    virtual int run(int argument) = 0;
    // False at once while a thread of this object is in run, or when no
    // thread can be created.
    virtual bool start(int argument);
    virtual int isRunning() const { return running; }

    // Blocks until the thread of the last start has left run.
    void wait();
    int exitCode() const { return exitCode_; }

  protected:
    std::atomic<int> running = 0;
    std::thread threadHandle;
    std::thread::id threadId;

  private:
    struct StartRecord {
        LoaderThread* object;
        int argument;
    };
    static int threadProc(StartRecord* record);

    std::atomic<int> exitCode_ = 0;
};

} // namespace rz
