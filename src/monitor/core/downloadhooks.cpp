#include "monitor/core/downloadhooks.h"

#include "link/link.h"
#include "platform/waits.h"

namespace rz
{

ListingEnd unheldEnd(bool restStillComing, const DownloadHooks& hooks)
{
    if (hooks.cancelled())
        return ListingEnd::Cancelled;
    return restStillComing ? ListingEnd::Silent : ListingEnd::Busy;
}

ListingEnd unlessTextLost(ListingEnd end, const DownloadBound& bound)
{
    const bool readToAnEnd =
        end == ListingEnd::Loaded || end == ListingEnd::Silent || end == ListingEnd::Incomplete;
    return readToAnEnd && bound.textLost() ? ListingEnd::TextLost : end;
}

ListingEnd linkGoneEnd(const Link& link)
{
    return link.hungUp() ? ListingEnd::HungUp : ListingEnd::Disconnected;
}

ListingEnd settledEnd(ListingEnd end, const Link& link)
{
    const bool ran = end != ListingEnd::NotConnected && end != ListingEnd::Busy;
    if (ran && end != ListingEnd::HungUp && !link.record().connected)
        return linkGoneEnd(link);
    // A write refused or a silence on a link the far end ended is its
    // hang-up, whichever of them the load met first.
    if ((end == ListingEnd::WriteFailed || end == ListingEnd::Silent) && link.hungUp())
        return ListingEnd::HungUp;
    return end;
}

void fillDownloadHooks(DownloadHooks& hooks)
{
    if (!hooks.nowSeconds)
        hooks.nowSeconds = [] { return secondsClock(); };
    // A wait of the link's kind: a handler that runs inside it is refused
    // the link while the load holds it.
    if (!hooks.pump)
        hooks.pump = [] { sleepProcessing(1); };
    if (!hooks.cancelled)
        hooks.cancelled = [] { return false; };
    if (!hooks.show)
        hooks.show = [](const QByteArray&) {};
    if (!hooks.full)
        hooks.full = [] { return false; };
}

} // namespace rz
