/*
 * Runs a derived object's Run on a std::thread: Start passes a heap-allocated record to
 * ThreadProc, which clears the running flag once Run has returned, and Wait joins the finished
 * thread.
 */
#include "firmware/serial/cthread.h"

#include <system_error>

namespace rz
{

CThread::~CThread()
{
    Wait();
}

void CThread::Wait()
{
    if (!threadHandle.joinable())
        return;
    if (threadHandle.get_id() == std::this_thread::get_id())
        threadHandle.detach(); // Run itself ended the object's life
    else
        threadHandle.join();
}

bool CThread::Start(int argument)
{
    if (running)
        return false;
    Wait(); // the previous thread has left Run; release it
    auto* record = new StartRecord{this, argument};
    // Set before the thread exists: a short Run could otherwise clear the flag first and leave it
    // stuck at 1.
    running = 1;
    try {
        threadHandle = std::thread(&CThread::ThreadProc, record);
    } catch (const std::system_error&) {
        delete record;
        running = 0;
        return false;
    }
    threadId = threadHandle.get_id();
    return true;
}

int CThread::ThreadProc(StartRecord* record)
{
    if (!record)
        return 1;
    CThread* object = record->object;
    const int code = object->Run(record->argument);
    object->exitCode_ = code;
    delete record;
    object->running = 0;
    return code;
}

} // namespace rz
