#pragma once

#include <QHash>
#include <QtGlobal>

#include <condition_variable>
#include <map>
#include <mutex>

namespace rz::emu
{

// Time that a test moves instead of the machine: the emulated boards and one
// board loader, each on a thread of its own, wait on it and exchange UDP
// datagrams on loopback. It stands still while any of them runs or a
// datagram is on its way, and once all of them wait it jumps to the earliest
// time one of them waits for. In each instant the boards go first: the
// loader's wait ends only once every board waits with nothing to take and
// nothing due. So a run goes the same way, datagram for datagram and
// millisecond for millisecond, however busy the machine is, and its waits
// cost no real time.
//
// Time moves only while a loader has joined; without one a board waits for
// datagrams alone.
class SteppedClock
{
  public:
    enum class Side { Board, Loader };

    // Milliseconds on this clock; it starts at 0.
    qint64 now() const;

    // A party takes part until it leaves. `port`: its socket's UDP port,
    // where the datagrams to it go (a loader's is known once it waits).
    int join(Side side, quint16 port = 0);
    void leave(int party);
    // A datagram went to this UDP port; one was taken from the party's socket.
    void sent(quint16 toPort);
    void taken(int party);
    // Waits until `fd` has a datagram the party may take or `ms` have
    // passed on this clock (for a board also: until woken).
    void waitReadable(int party, int fd, qint64 ms);
    // Ends every board's wait at once (a board being stopped).
    void wake();

  private:
    struct Party {
        Side side = Side::Board;
        quint16 port = 0;
        bool waiting = false;
        int fd = -1;
        qint64 deadline = 0;
    };

    bool mayReturn(const Party& party) const;
    bool boardsSettled() const;
    bool loaderWaits() const;
    bool onItsWay(const Party& party) const;
    // Every party waits, nothing is on its way or to be taken, nothing is due now.
    bool mayAdvance() const;
    qint64 earliestDeadline() const;
    // Datagrams awaited for long at a waiting party's socket that has none.
    void forgetUnreadable();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    qint64 now_ = 0;
    int nextParty_ = 0;
    std::map<int, Party> parties_;
    QHash<quint16, int> onTheWay_; // datagrams sent to each port and not yet taken
    quint64 wakes_ = 0;
};

} // namespace rz::emu
