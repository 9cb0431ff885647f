#pragma once

#include "link/workerslot.h"
#include "monitor/monitorhost.h"
#include "monitor/monitormemo.h"
#include "monitor/monitorworkers.h"

#include <optional>

namespace rz
{

// The Terminal (mTerminal): a raw terminal on the gateway's command line.
// Every key goes to the gateway as it is typed, and so does text put in by
// any other road (a paste by key, menu or middle button, a drop, an input
// method); the screen shows only the gateway's echo and output, so nothing
// the operator does edits it.
class TerminalPage : public MonitorMemo
{
    Q_OBJECT
  public:
    static constexpr int topic = 21;
    // The clipboard text a paste sends at most.
    static constexpr int pasteLimit = 511;

    explicit TerminalPage(MonitorHost& host, QWidget* parent = nullptr);

    void openTerminal();
    // The leave step of the topic switch.
    void leave();
    // The Terminal is open: its leave ends the operator's line.
    bool isOpen() const { return terminalMode || terminalThread.isSet(); }
    // Disconnect: the reader stops.
    void stopActivity() { terminalThread.stop(); }

    bool terminalMode = false;
    WorkerSlot<TerminalWorker> terminalThread;

    // The Telnet routing hands received text over to the terminal it opened
    // with (set by the window).
    void setRouteWaiting(std::function<void(const QByteArray&)> route) { route_ = std::move(route); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tab is a key for the gateway, not a move to the next control.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    void mTerminalKeyPress(QKeyEvent* event, const QString& key);
    // The link ready for the operator's keys (the terminal opened on the
    // first key); false when nothing may be sent.
    bool readyForKeys();
    // Pasted text goes out as the Ctrl+V of the terminal sends it, each of
    // its line ends as the Return key's CR.
    void sendPasted(const QString& text);
    // A paste by any road but Ctrl+V: the link made ready, then sendPasted.
    void pasteToGateway(const QString& text);
    void sendText(const QByteArray& text);
    // The bytes of `text` in the chosen language's code page; none, and the
    // operator told why, when the code page has no byte for one of its
    // characters.
    std::optional<QByteArray> gatewayBytes(const QString& text);
    // False when the key did not go out.
    bool sendKey(char c);
    void terminalReadStep(quint64 generation, const QByteArray& text);
    bool linkOpen() const;
    // Over Telnet: the text waiting in the link's receive buffer is shown.
    void showWaitingText();

    MonitorHost& host_;
    std::function<void(const QByteArray&)> route_;
};

} // namespace rz
