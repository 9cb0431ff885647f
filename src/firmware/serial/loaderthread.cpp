/*
 * Runs a derived class's run on a std::thread and holds the handle until that thread can be
 * released. start passes the object and argument in a heap record, which threadProc deletes, or
 * start itself when no thread could be created.
 */
#include "firmware/serial/loaderthread.h"

#include <system_error>

namespace rz
{

LoaderThread::~LoaderThread()
{
    wait();
}

void LoaderThread::wait()
{
    if (!threadHandle.joinable())
        return;
    if (threadHandle.get_id() == std::this_thread::get_id())
        threadHandle.detach(); // run itself ended the object's life
    else
        threadHandle.join();
}

bool LoaderThread::start(int argument)
{
    if (running)
        return false;
    wait(); // the previous thread has left run; release it
    auto* record = new StartRecord{this, argument};
    // Set before the thread exists, so that a very short run cannot have its closing 0 overwritten
    // by this 1.
    running = 1;
    try {
        threadHandle = std::thread(&LoaderThread::threadProc, record);
    } catch (const std::system_error&) {
        delete record;
        running = 0;
        return false;
    }
    threadId = threadHandle.get_id();
    return true;
}

int LoaderThread::threadProc(StartRecord* record)
{
    if (!record)
        return 1;
    LoaderThread* object = record->object;
    const int code = object->run(record->argument);
    // Stored before running drops to 0, so a caller that sees the thread finished reads the code
    // of this run.
    object->exitCode_ = code;
    delete record;
    object->running = 0;
    return code;
}

} // namespace rz
