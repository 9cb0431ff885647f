#include "monitor/terminalpage.h"

#include "link/link.h"
#include "monitor/displayrule.h"
#include "monitor/lostlinkroad.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <optional>

namespace rz
{

TerminalPage::TerminalPage(MonitorHost& host, QWidget* parent)
    : MonitorMemo("mTerminal", parent), terminalThread(host.link(), this), host_(host)
{
    // Selectable and with a caret, but never edited by the memo itself:
    // every road that would put text in sends it instead.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Lucida Console"));
    font.setPixelSize(13);
    setFont(font);
    hide();
    connect(terminalThread.worker(), &LinkWorker::output, this, &TerminalPage::terminalReadStep);
    endOnLostLink(terminalThread, host_, this);
}

bool TerminalPage::linkOpen() const
{
    const Link& link = host_.link();
    if (link.record().linkType == LinkLan)
        return link.telnetClient() && link.telnetClient()->isConnected();
    return link.record().hasOpenPort();
}

void TerminalPage::openTerminal()
{
    if (!host_.connectLink() || !linkOpen())
        return;
    show();
    setFocus();
    host_.setLoadSaveEnabled(false, true);
    Link& link = host_.link();
    if (link.record().linkType != LinkLan) {
        link.useTerminalTimeouts();
        terminalThread.start(TerminalWorker::priority);
        return;
    }
    terminalMode = true;
    // A rest the link reads off stays the link's.
    if (!link.readingOff())
        showWaitingText();
}

void TerminalPage::showWaitingText()
{
    const QByteArray waiting = host_.link().record().telnetBuffer->take();
    if (route_)
        route_(waiting);
}

void TerminalPage::terminalReadStep(quint64 generation, const QByteArray& text)
{
    if (!terminalThread.accepts(generation))
        return;
    // Each erase echo takes the last character; the output behind the
    // echoes is shown.
    for (int n = leadingErasedEchoes(text); n > 0; --n)
        removeLastCharacter();
    const QByteArray rest = afterErasedEchoes(text);
    if (!rest.isEmpty())
        appendTerminalText(rest);
}

void TerminalPage::leave()
{
    const bool open = isOpen();
    // What comes from now on is no longer the Terminal's to show.
    terminalMode = false;
    terminalThread.stop();
    if (open) {
        // The line end leaves the operator's line, and what the gateway still
        // sends (a listing typed in, an answer) is read off by the link: no
        // command gets it, and no topic waits for it. The answer to a line
        // the operator ended, or ends with it, is read to its end.
        Link& link = host_.link();
        link.readOffRest(link.terminalRest());
    }
    host_.setLoadSaveEnabled(true, true);
    hide();
}

bool TerminalPage::sendKey(char c)
{
    // The key goes out now, also while a reader or the keep-alive holds the
    // link; only a key that went out may change the screen.
    const bool restReadOff = host_.link().readingOff();
    switch (host_.link().sendTerminalKey(c)) {
    case Link::KeySent::Sent:
        // The key ended the read-off of a rest: what of it came meanwhile
        // is the Terminal's to show now.
        if (restReadOff && terminalMode)
            showWaitingText();
        return true;
    case Link::KeySent::NotSent:
        // A port's write error is not reported; a port the far end ended is
        // the lost link.
        if (host_.link().hungUp())
            host_.linkLost();
        return false;
    case Link::KeySent::ConnectionGone:
        break;
    }
    host_.linkLost();
    return false;
}

namespace
{
// The text a key sends, whole (a character outside the basic plane is two
// units, a layout may give two characters); none for keys that only move in
// the memo. Ctrl and a letter is that letter's control character (Ctrl+C 3,
// Ctrl+V 22), whatever text the platform gives with it.
std::optional<QString> keyText(const QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Backspace)
        return QString(u'\b');
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(char16_t(key - Qt::Key_A + 1)));
    if (!event->text().isEmpty())
        return event->text();
    return std::nullopt;
}
} // namespace

void TerminalPage::keyPressEvent(QKeyEvent* event)
{
    // Delete neither edits the memo nor reaches the gateway.
    if (event->key() == Qt::Key_Delete)
        return;
    // Shift+Insert pastes as Ctrl+V does.
    if (event->matches(QKeySequence::Paste) && event->key() != Qt::Key_V) {
        pasteToGateway(QApplication::clipboard()->text());
        return;
    }
    const std::optional<QString> text = keyText(event);
    if (!text) {
        MonitorMemo::keyPressEvent(event);
        return;
    }
    mTerminalKeyPress(event, *text);
}

bool TerminalPage::readyForKeys()
{
    Link& link = host_.link();
    if (!host_.connectLink()) {
        host_.disconnect();
        return false;
    }
    link.lastActivityTime = secondsClock();
    if (!terminalMode) {
        const bool clientGone = link.telnetClient() && !link.telnetClient()->isConnected();
        if (!terminalThread.isSet() || clientGone) {
            if (link.record().linkType == LinkSerial && !linkOpen())
                return false;
            openTerminal();
            link.pause(100);
        }
    }
    return true;
}

namespace
{
// The platform's text ends its lines with LF or CR LF; the gateway ends a
// command at CR, as the Return key sends it. Each line end becomes that CR.
QByteArray withReturnLineEnds(const QByteArray& text)
{
    QByteArray typed;
    typed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        typed += c == '\n' ? '\r' : c;
    }
    return typed;
}
} // namespace

std::optional<QByteArray> TerminalPage::gatewayBytes(const QString& text)
{
    std::optional<QByteArray> bytes = codePageBytes(text, uiCodePage());
    if (!bytes)
        host_.msgBox(host_.labels()[beyondCodePageLabel], host_.labels()[47], mb::Ok | mb::IconError);
    return bytes;
}

void TerminalPage::sendPasted(const QString& text)
{
    const QString pasted = text.left(pasteLimit);
    if (pasted.isEmpty() || pasted == QLatin1String("Clipbrd"))
        return;
    // Nothing of a text goes out when one of its characters cannot.
    if (const std::optional<QByteArray> bytes = gatewayBytes(pasted))
        sendText(withReturnLineEnds(*bytes));
}

void TerminalPage::pasteToGateway(const QString& text)
{
    if (readyForKeys())
        sendPasted(text);
}

void TerminalPage::sendText(const QByteArray& text)
{
    for (const char c : text)
        if (!sendKey(c))
            return;
}

void TerminalPage::mTerminalKeyPress(QKeyEvent* event, const QString& key)
{
    if (!readyForKeys())
        return;
    if (key == QChar(3)) { // Ctrl+C copies
        MonitorMemo::keyPressEvent(event);
        return;
    }
    if (key == QChar(22)) { // Ctrl+V sends the clipboard's text
        sendPasted(QApplication::clipboard()->text());
        return;
    }
    // The key's bytes are the ones the chosen language's code page gives
    // its whole text; nothing of it goes out when one character cannot.
    const std::optional<QByteArray> bytes = gatewayBytes(key);
    if (!bytes)
        return;
    if (*bytes != "\b") {
        sendText(*bytes);
        return;
    }
    if (!sendKey('\b'))
        return;
    // Over Telnet the gateway's erase echo is dropped, so a backspace
    // erases here; over a port the echo itself erases.
    if (terminalMode && !lines().isEmpty() && !lines().last().isEmpty())
        removeLastCharacter();
}

// An input method's text goes out as its keys would; what it composes is
// not shown, as a key is shown only by its echo.
void TerminalPage::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    event->accept();
    if (commit.isEmpty() || !readyForKeys())
        return;
    if (const std::optional<QByteArray> bytes = gatewayBytes(commit))
        sendText(*bytes);
}

// The middle button pastes the selection where the platform has one.
void TerminalPage::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        event->accept();
        pasteToGateway(clipboard->text(QClipboard::Selection));
        return;
    }
    MonitorMemo::mouseReleaseEvent(event);
}

namespace
{
// Ctrl+A goes to the gateway, so the menu's Select All names no key.
void dropSelectAllKey(QMenu* menu)
{
    const QString key = u'\t' + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions())
        if (action->text().endsWith(key))
            action->setText(action->text().chopped(key.size()));
}
} // namespace

void TerminalPage::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    dropSelectAllKey(menu);
    const QString text = QApplication::clipboard()->text();
    QAction* paste = new QAction(QCoreApplication::translate("QWidgetTextControl", "&Paste") + u'\t' +
                                     QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText),
                                 menu);
    paste->setEnabled(!text.isEmpty());
    connect(paste, &QAction::triggered, this, [this, text] { pasteToGateway(text); });
    const QList<QAction*> actions = menu->actions();
    menu->insertAction(actions.size() > 1 ? actions.at(1) : nullptr, paste);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

namespace
{
void acceptText(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}
} // namespace

void TerminalPage::dragEnterEvent(QDragEnterEvent* event)
{
    acceptText(event);
}

void TerminalPage::dragMoveEvent(QDragMoveEvent* event)
{
    acceptText(event);
}

// A drop sends its text; what is dragged out of the screen stays on it.
void TerminalPage::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    pasteToGateway(event->mimeData()->text());
}

} // namespace rz
