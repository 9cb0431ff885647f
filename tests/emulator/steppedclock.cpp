/*
 * Keeps one simulated time for several threads and decides which of them may go on. All state sits
 * behind mutex_, and waiters judge it afresh when changed_ is signalled or a short real wait ends.
 * A party enters its socket and deadline in waitReadable(), and whichever waiter finds
 * mayAdvance() true moves now_ for all. Each datagram must be reported with sent() and taken(), as
 * an open count holds time back.
 */
#include "emulator/steppedclock.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace rz::emu
{

namespace
{

// Looks without blocking, which matters because the callers hold the mutex.
bool readable(int fd)
{
    pollfd look{fd, POLLIN, 0};
    return fd >= 0 && ::poll(&look, 1, 0) > 0 && (look.revents & POLLIN);
}

quint16 portOf(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

} // namespace

qint64 SteppedClock::now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

int SteppedClock::join(Side side, quint16 port)
{
    std::lock_guard lock(mutex_);
    const int id = nextParty_++;
    Party party;
    party.side = side;
    party.port = port;
    parties_[id] = party;
    // What went to an earlier socket of this port is no longer awaited.
    onTheWay_.remove(port);
    changed_.notify_all();
    return id;
}

void SteppedClock::leave(int party)
{
    std::lock_guard lock(mutex_);
    parties_.erase(party);
    changed_.notify_all();
}

void SteppedClock::sent(quint16 toPort)
{
    std::lock_guard lock(mutex_);
    ++onTheWay_[toPort];
    changed_.notify_all();
}

void SteppedClock::taken(int party)
{
    std::lock_guard lock(mutex_);
    const auto it = parties_.find(party);
    if (it == parties_.end())
        return;
    int& count = onTheWay_[it->second.port];
    // Kept from going below 0, since join() or forgetUnreadable() may have dropped the count
    // before the datagram was taken.
    count = qMax(0, count - 1);
    changed_.notify_all();
}

void SteppedClock::wake()
{
    std::lock_guard lock(mutex_);
    ++wakes_;
    changed_.notify_all();
}

void SteppedClock::waitReadable(int id, int fd, qint64 ms)
{
    std::unique_lock lock(mutex_);
    const auto it = parties_.find(id);
    if (it == parties_.end())
        return;
    // The reference stays valid while the lock is released in the loop: a std::map does not move
    // its elements when others join or leave. This party itself must not leave meanwhile.
    Party& party = it->second;
    if (party.port == 0) {
        party.port = portOf(fd);
        onTheWay_.remove(party.port);
    }
    party.fd = fd;
    party.deadline = now_ + qMax<qint64>(0, ms);
    party.waiting = true;
    // Only a wake() after this point ends the wait, and only for a board.
    const quint64 wakes = wakes_;
    changed_.notify_all();
    auto stuckSince = std::chrono::steady_clock::now();
    while (!(party.side == Side::Board && wakes != wakes_) && !mayReturn(party)) {
        if (mayAdvance()) {
            // With now_ at 10 and deadlines of 30 and 50, time goes to 30; the party due then goes
            // on, and the other keeps waiting.
            now_ = earliestDeadline();
            changed_.notify_all();
            stuckSince = std::chrono::steady_clock::now();
            continue;
        }
        // A datagram is looked for again now and then: the others are told
        // of each one sent, but it may reach its socket a moment later.
        changed_.wait_for(lock, std::chrono::milliseconds(1));
        // One the kernel dropped (a socket's buffer full) never comes.
        if (std::chrono::steady_clock::now() - stuckSince > std::chrono::seconds(2)) {
            forgetUnreadable();
            stuckSince = std::chrono::steady_clock::now();
        }
    }
    // No signal is needed here, as a running party can only hold the others back.
    party.waiting = false;
}

// A loader's timeout also waits for a datagram still on its way to it, so a late arrival on a busy
// machine does not turn into a timeout.
bool SteppedClock::mayReturn(const Party& party) const
{
    if (party.side == Side::Board)
        return loaderWaits() && (readable(party.fd) || now_ >= party.deadline);
    return boardsSettled() && (readable(party.fd) || (now_ >= party.deadline && !onItsWay(party)));
}

bool SteppedClock::boardsSettled() const
{
    for (const auto& [id, party] : parties_) {
        if (party.side != Side::Board)
            continue;
        if (!party.waiting || party.deadline <= now_ || onItsWay(party) || readable(party.fd))
            return false;
    }
    return true;
}

bool SteppedClock::loaderWaits() const
{
    for (const auto& [id, party] : parties_) {
        if (party.side == Side::Loader && !party.waiting)
            return false;
    }
    return true;
}

bool SteppedClock::onItsWay(const Party& party) const
{
    return onTheWay_.value(party.port) > 0;
}

bool SteppedClock::mayAdvance() const
{
    bool loader = false;
    for (const auto& [id, party] : parties_) {
        loader = loader || party.side == Side::Loader;
        // As a deadline already reached forbids the step, earliestDeadline() lies after now_ and
        // time never runs backwards.
        if (!party.waiting || party.deadline <= now_ || onItsWay(party) || readable(party.fd))
            return false;
    }
    return loader;
}

void SteppedClock::forgetUnreadable()
{
    for (const auto& [id, party] : parties_) {
        // Drops the port's whole count, but only where the socket has nothing to read.
        if (party.waiting && onItsWay(party) && !readable(party.fd))
            onTheWay_.remove(party.port);
    }
    changed_.notify_all();
}

qint64 SteppedClock::earliestDeadline() const
{
    // -1 stands for "none yet"; real deadlines are never negative.
    qint64 earliest = -1;
    for (const auto& [id, party] : parties_) {
        if (earliest < 0 || party.deadline < earliest)
            earliest = party.deadline;
    }
    return earliest;
}

} // namespace rz::emu
