#pragma once

#include "link/keepaliveprobe.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace rz
{

class Link;

// Keeps an idle link alive: every 2 s it looks whether the open link has
// been quiet for longer than the idle limit, then sends "AT" and closes the
// link unless the gateway answers: over Telnet any answer keeps it, on a
// port only OK or ERROR. On a port an answer still coming at its time gets
// no verdict, unless the probe before was cut as well and neither held an
// OK or ERROR line (a line that never goes quiet). No probe goes while the
// operator's line in the Terminal is unfinished; over Telnet the socket's
// own keep-alive finds a gateway that is gone meanwhile. The probe runs on a
// worker thread and holds the link for its exchange; its verdict is taken
// in the GUI thread.
class KeepAlive : public QObject
{
    Q_OBJECT
  public:
    explicit KeepAlive(Link& link, QObject* parent = nullptr);

    // True while a page activity uses the link (readers, streaming modes,
    // the busy box, voice timers): no probe then.
    void setActivityRunning(std::function<bool()> running) { activityRunning_ = std::move(running); }
    // The terminal is open: the idle limit is 90 s instead of 15 s.
    void setTerminalMode(std::function<bool()> terminalMode) { terminalMode_ = std::move(terminalMode); }
    // Closes the link as the Disconnect command does.
    void setDisconnect(std::function<void()> disconnect) { disconnect_ = std::move(disconnect); }

    QTimer& timer() { return timer_; } // tLogin
    int idleLimitSeconds() const;

    // One timer tick (tLoginTimer).
    void tick();
    // True from the probe's start until its verdict has been taken.
    bool probing() const { return probing_; }
    // Ends a probe in progress (the link is about to close); bounded.
    void stopProbe();

  private:
    void probeAnswered(quint64 generation, const QByteArray& answer);
    void probeCut(quint64 generation, const QByteArray& text);
    void probeEnded(quint64 generation);
    void lostLink();

    Link& link_;
    QTimer timer_;
    KeepAliveProbe* probe_;
    bool probing_ = false;
    // The last probe's answer was cut at its time without an OK or ERROR line.
    bool cutBefore_ = false;
    std::function<bool()> activityRunning_;
    std::function<bool()> terminalMode_;
    std::function<void()> disconnect_;
};

} // namespace rz
