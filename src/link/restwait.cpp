#include "link/restwait.h"

#include "link/linkui.h"
#include "platform/waits.h"

namespace rz
{

namespace
{
// Behind the rest of an answer a command is told why it waits once it has
// waited this long: most rests are over sooner.
constexpr qint64 kTellAfterMs = 1000;
} // namespace

RestWait::RestWait(const RestWaitLink& link) : link_(link) {}

RestWait::~RestWait()
{
    if (LinkUi* ui = link_.ui(); shown_ && ui)
        ui->endRestWait();
}

bool RestWait::look(qint64 stepMs)
{
    const std::optional<RestWaitLink::ReadOff> now = link_.readOffNow();
    if (!now)
        return false;
    waitedMs_ += stepMs;
    if (!now->actUnderway)
        countedMs_ += stepMs;
    const bool tell = now->actUnderway || waitedMs_ >= kTellAfterMs;
    LinkUi* ui = link_.ui();
    if (tell && shown_ != now->kind && inGuiThread() && ui) {
        shown_ = now->kind;
        ui->showRestWait(now->kind, [cancelled = cancelled_] { *cancelled = true; });
    }
    return true;
}

} // namespace rz
