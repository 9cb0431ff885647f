#pragma once

#include <QThread>
#include <QtGlobal>

namespace rz
{

class Link;

// How the rest of an answer is read off and dropped: an answer that was
// stopped (a Cancel, a download's bound, an answer still flowing when its
// time ran out) may go on coming, or may not have begun yet (a late
// answer); the closing answers of a listing only need to be let through.
// What comes is dropped until the gateway has been quiet for `quietMs`.
struct RestReadOff {
    int quietMs = 1000;
    // How long an answer that has not begun is waited for.
    int firstTextMs = 1000;
    // At most this much is read off, for no longer than this.
    qint64 bytes = 16 << 20;
    qint64 ms = 60 * 60 * 1000;
    // The rest of a stopped answer, noted in the LOG with the bytes it
    // dropped; otherwise the closing answers of a listing, whose text the
    // LOG shows as any read's.
    bool stopped = true;
};

// The link's own reader of a rest, on a thread of its own: while it reads,
// the link is its alone and the window goes on; a command given meanwhile
// goes out once the gateway is quiet.
class RestReader : public QThread
{
    Q_OBJECT
  public:
    RestReader(Link& link, QObject* parent);
    ~RestReader() override;

    // Starts reading off `rest`; the link is already marked as held by it.
    void readOff(const RestReadOff& rest);
    // Ends a read-off in progress (the link is about to close); bounded.
    void stop();

  private:
    void run() override;

    Link& link_;
    RestReadOff rest_;
};

} // namespace rz
