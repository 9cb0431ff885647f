#pragma once

#include <QByteArray>
#include <QList>

namespace rz::emu
{

// What a command handler answers. The session sends `text` right after the
// command's echo; a paged listing keeps its further pages in `laterPages`, each
// sent when the tool asks for it with one blank.
struct Reply {
    enum class After {
        Nothing,
        Restart,         // the gateway restarts once the answer is out (AT&BSYS=RESET, AT&FRES)
        HangUp,          // the connection is dropped once the answer is out
        EnterBootLoader, // the serial line is the boot loader's once the answer is out
    };

    QByteArray text;
    QList<QByteArray> laterPages;
    // A listing: a gateway set to stop at a Return stops the page it sends.
    bool listing = false;
    After after = After::Nothing;
    // A command that takes time (a long flash erase): the text comes only
    // after `takesMs`; meanwhile the gateway takes no input and prints
    // `progress` every `progressMs` (no lines when 0).
    int takesMs = 0;
    QByteArray progress;
    int progressMs = 0;

    // body + "\r\nOK\r\n"; body lines end with "\r\n" themselves.
    static Reply ok(const QByteArray& body = {});
    // body + "\r\nERROR\r\n".
    static Reply error(const QByteArray& body = {});
    // The text exactly as given.
    static Reply raw(const QByteArray& text);
    // No answer at all.
    static Reply none();
    // Each page but the last ends with "\r\n<SPACE>\r\n", the last with "\r\nOK\r\n".
    static Reply paged(const QList<QByteArray>& pages);
};

} // namespace rz::emu
