#pragma once

#include <atomic>
#include <thread>

namespace rz
{

// A minimal thread object: a derived class supplies Run, Start runs it on a
// new operating-system thread, IsRunning tells whether that thread is still
// inside Run. The object may be started again once Run has returned.
class CThread
{
  public:
    CThread() = default;
    // Waits for a thread still in Run: derived classes call Wait() in their own
    // destructor, before their members go.
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    virtual int Run(int argument) = 0;
    // False at once while a thread of this object is in Run, or when no
    // thread can be created.
    virtual bool Start(int argument);
    virtual int IsRunning() const { return running; }

    // Blocks until the thread of the last Start has left Run.
    void Wait();
    int exitCode() const { return exitCode_; }

  protected:
    std::atomic<int> running = 0;
    std::thread threadHandle;
    std::thread::id threadId;

  private:
    struct StartRecord {
        CThread* object;
        int argument;
    };
    static int ThreadProc(StartRecord* record);

    std::atomic<int> exitCode_ = 0;
};

} // namespace rz
