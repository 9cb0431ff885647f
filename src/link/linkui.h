#pragma once

#include "link/restreader.h"

#include <QByteArray>
#include <functional>

namespace rz
{

// What the link reports to the windows: the progress line of the load/save
// progress window, and why a command waits for the link.
class LinkUi
{
  public:
    virtual ~LinkUi() = default;
    virtual void showProgress(const QByteArray& line) = 0;
    // The gateway still sends the rest of a stopped answer, which the link
    // reads off: a command waits for it to end, for a while.
    virtual void showStillSending(bool sending) { (void)sending; }
    // The link's reader waits for the end of what the gateway was left
    // doing (`kind`: the erase of a voice message), or no longer: every
    // command waits for it meanwhile.
    virtual void showRestUnderway(RestKind kind, bool underway)
    {
        (void)kind;
        (void)underway;
    }
    // A command of the window's thread waits for the link while the link's
    // reader reads off a rest of `kind`: the window says why and offers a
    // Cancel that runs `cancel`, which ends the wait, until endRestWait().
    virtual void showRestWait(RestKind kind, std::function<void()> cancel)
    {
        (void)kind;
        (void)cancel;
    }
    virtual void endRestWait() {}
};

} // namespace rz
