#include "link/restreader.h"

#include "link/link.h"

namespace rz
{

namespace
{
// How long a stop waits for a read in progress; every read of the link ends
// at a stop request within a slice of its wait.
constexpr int kStopBoundMs = 3000;
} // namespace

RestReader::RestReader(Link& link, QObject* parent) : QThread(parent), link_(link) {}

RestReader::~RestReader()
{
    stop();
}

void RestReader::readOff(const RestReadOff& rest)
{
    // A run that has just handed the link back is about to return.
    if (isRunning())
        wait(kStopBoundMs);
    rest_ = rest;
    start();
}

void RestReader::stop()
{
    if (!isRunning())
        return;
    requestInterruption();
    link_.wakeWaiters();
    wait(kStopBoundMs);
}

void RestReader::run()
{
    link_.drainRest(rest_);
    link_.endReadingOff();
}

} // namespace rz
