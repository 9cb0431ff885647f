#pragma once

#include "link/link.h"

#include <memory>

namespace rz
{

// A wait for the link while its reader reads off a rest. The time a rest
// holds the link counts against the wait of an answer, except while the
// gateway is still within the time of an act it was left in (a voice
// message's erase). In the window's thread the window says why the command
// waits, at once behind such an act and after a moment otherwise, and
// offers a Cancel that ends the wait.
class RestWait
{
  public:
    explicit RestWait(Link& link);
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
    Link& link_;
    qint64 waitedMs_ = 0;
    qint64 countedMs_ = 0;
    std::optional<RestKind> shown_;
    std::shared_ptr<bool> cancelled_ = std::make_shared<bool>(false);
};

} // namespace rz
