/*
 * Builds the replies that command handlers return, adding the closing text that each kind needs.
 */
#include "emulator/reply.h"

namespace rz::emu
{

Reply Reply::ok(const QByteArray& body)
{
    return raw(body + "\r\nOK\r\n");
}

Reply Reply::error(const QByteArray& body)
{
    return raw(body + "\r\nERROR\r\n");
}

Reply Reply::raw(const QByteArray& text)
{
    Reply reply;
    reply.text = text;
    return reply;
}

Reply Reply::none()
{
    return Reply{};
}

Reply Reply::paged(const QList<QByteArray>& pages)
{
    // No pages give a plain OK that is not marked as a listing.
    if (pages.isEmpty())
        return ok();
    Reply reply;
    reply.listing = true;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const bool last = i + 1 == pages.size();
        const QByteArray page = pages[i] + (last ? "\r\nOK\r\n" : "\r\n<SPACE>\r\n");
        // Of three pages, the first becomes the text and the other two wait in laterPages.
        if (i == 0)
            reply.text = page;
        else
            reply.laterPages.append(page);
    }
    return reply;
}

} // namespace rz::emu
