/*
 * Drives the loader on the worker thread and turns its view calls into signals tagged with the
 * run's generation.
 */
#include "firmware/ucmd/boardloaderthread.h"

namespace rz::ucmd
{

BoardLoaderThread::BoardLoaderThread(quint64 generation, const LoaderTimings& timings, LoaderClock* clock)
    : generation_(generation), loader_(*this, timings, clock)
{
}

BoardLoaderThread::~BoardLoaderThread()
{
    // The loader looks at the flag at least every wait slice.
    requestInterruption();
    // Without this wait, loader_ and result_ would be destroyed while run() still uses them.
    wait();
}

void BoardLoaderThread::run()
{
    result_ = loader_.ldrAllocImage();
    // A failed allocation stays in result_ as the outcome.
    if (result_.ok())
        result_ = loader_.ldrRun();
}

void BoardLoaderThread::addLine(const QString& text)
{
    emit lineAdded(generation_, text);
}

void BoardLoaderThread::setLine(int index, const QString& text)
{
    emit lineSet(generation_, index, text);
}

bool BoardLoaderThread::isOpen()
{
    return !isInterruptionRequested();
}

} // namespace rz::ucmd
