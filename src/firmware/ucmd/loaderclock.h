#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace rz::ucmd
{

// The time a board-loader run goes by, and its one way of waiting: until
// its socket has a datagram or a time has passed. This one is the machine's
// monotonic clock and a sleep in the kernel. A test may give a clock of its
// own that it moves itself; such a clock moves only while nothing is on its
// way, so it is told of every datagram sent and taken.
class LoaderClock
{
  public:
    LoaderClock() { elapsed_.start(); }
    virtual ~LoaderClock() = default;
    LoaderClock(const LoaderClock&) = delete;
    LoaderClock& operator=(const LoaderClock&) = delete;

    // Milliseconds since the clock was made.
    virtual qint64 now() const { return elapsed_.elapsed(); }
    // Sleeps until `fd` is readable or `ms` have passed; returns at once for 0.
    virtual void waitReadable(int fd, int ms);
    // A datagram went out on the socket; one was taken from it.
    virtual void datagramSent() {}
    virtual void datagramTaken() {}

  private:
    QElapsedTimer elapsed_;
};

} // namespace rz::ucmd
