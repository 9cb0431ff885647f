#include "monitor/core/listinghooks.h"

#include "link/link.h"
#include "platform/waits.h"

namespace rz
{

void fillListingHooks(PagedListingHooks& hooks)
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

bool endsWithOkLine(const QByteArray& answer)
{
    return answer.size() >= 4 && answer.at(answer.size() - 4) == 'O' && answer.at(answer.size() - 3) == 'K';
}

void leaveListing(Link& link, DownloadBound& bound, bool readWhole)
{
    constexpr int readSize = 4096;
    bound.beginBlock();
    link.commWrite("\r\n\r\n");
    if (!readWhole)
        link.pause(200);
    if (readWhole)
        link.readAnswer(readSize);
    else
        link.commRead(readSize);
    link.commWrite("\r\n");
    if (link.record().linkType == LinkLan)
        link.commReadTimeout(128, 0.1);
    else if (readWhole)
        link.commRead(128);
    else
        link.readAnswer(128);
}

void cutBeforeKey(QByteArray& text, const QByteArray& key, bool& keySeen)
{
    const qsizetype at = text.indexOf(key);
    if (at >= 0) {
        text.remove(0, at);
        keySeen = true;
    } else if (!keySeen) {
        text.clear();
    }
}

} // namespace rz
