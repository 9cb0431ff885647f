#pragma once

#include "link/restreader.h"

#include <QtGlobal>
#include <memory>
#include <optional>

namespace rz
{

class LinkUi;

// What a wait for the link sees of it: the rest its reader reads off now,
// and the window to tell why the wait lasts.
class RestWaitLink
{
  public:
    // The rest read off now: its kind, and whether the gateway is still
    // within the time of the act it was left in.
    struct ReadOff {
        RestKind kind;
        bool actUnderway;
    };

    virtual ~RestWaitLink() = default;
    // Nothing while the link's reader reads off no rest.
    virtual std::optional<ReadOff> readOffNow() const = 0;
    // The window as it is now; none when the link has none.
    virtual LinkUi* ui() const = 0;
};

// A wait for the link while its reader reads off a rest. The time a rest
// holds the link counts against the wait of an answer, except while the
// gateway is still within the time of an act it was left in (a voice
// message's erase). In the window's thread the window says why the command
// waits, at once behind such an act and after a moment otherwise, and
// offers a Cancel that ends the wait.
class RestWait
{
  public:
    explicit RestWait(const RestWaitLink& link);
    // The window's notice goes with the wait.
    ~RestWait();
    RestWait(const RestWait&) = delete;
    RestWait& operator=(const RestWait&) = delete;

    // Looks at the link after `stepMs` more of waiting; false when no rest
    // is read off (the step is not the rest's).
    bool look(qint64 stepMs);
    // The time counted against the wait of an answer.
    qint64 countedMs() const { return countedMs_; }
    // The window's Cancel was pressed.
    bool cancelled() const { return *cancelled_; }

  private:
    const RestWaitLink& link_;
    qint64 waitedMs_ = 0;
    qint64 countedMs_ = 0;
    std::optional<RestKind> shown_;
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

} // namespace rz
