#include "link/restwait.h"

#include "platform/waits.h"

namespace rz
{

namespace
{
// Behind the rest of an answer a command is told why it waits once it has
// waited this long: most rests are over sooner.
constexpr qint64 kTellAfterMs = 1000;
} // namespace

RestWait::RestWait(Link& link) : link_(link) {}

RestWait::~RestWait()
{
    if (shown_ && link_.ui_)
        link_.ui_->endRestWait();
}

bool RestWait::look(qint64 stepMs)
{
    const std::optional<Link::ReadOff> now = link_.readOffNow();
    if (!now)
        return false;
    waitedMs_ += stepMs;
    if (!now->actUnderway)
        countedMs_ += stepMs;
    const bool tell = now->actUnderway || waitedMs_ >= kTellAfterMs;
    if (tell && shown_ != now->kind && inGuiThread() && link_.ui_) {
        shown_ = now->kind;
        link_.ui_->showRestWait(now->kind, [cancelled = cancelled_] { *cancelled = true; });
    }
    return true;
}

} // namespace rz
