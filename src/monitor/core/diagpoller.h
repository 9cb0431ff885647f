#pragma once

#include "link/linkworker.h"
#include "monitor/core/diagpanels.h"

#include <QMetaType>
#include <atomic>
#include <optional>

namespace rz
{

// The diagnostics poll: pass after pass it sends the command a button left
// pending, then asks the gateway about the tab on show and hands what it
// read to the page. The page publishes the tab and whether its topic is
// still chosen; the poll touches no widget.
class DiagPoller : public LinkWorker
{
    Q_OBJECT
  public:
    // Passes in a row that may end early; the next one ends the poll.
    static constexpr int maxEarlyPasses = 11;

    DiagPoller(Link& link, QObject* owner);

    void setShownTab(int tab) { shownTab_ = tab; }
    void setTopicChosen(bool chosen) { topicChosen_ = chosen; }
    // A count of early passes starts again (entering the page).
    void resetFailCount() { failCount_ = 0; }

    // A button pressed on `tab`: its command waits for the next pass. False
    // (and nothing changes) while another command waits or was just sent.
    bool press(int code, int tab);
    // The waiting command is forgotten (the page is left, the link closes).
    void dropPending() { pending_ = 0; }
    bool commandPending() const { return pending_ != 0; }

    // The pauses of a pass: after a button command, and between the PRI
    // query and its answer (more on a dial-up modem link).
    int commandPauseMs = 2000;
    int priAnswerPauseMs = 2000;
    int modemPauseMs = 200;

  signals:
    void priRead(quint64 generation, const rz::diag::PriPanel& panel);
    void voipRead(quint64 generation, const rz::diag::VoipPanel& panel);
    void gsmRead(quint64 generation, const rz::diag::GsmPanel& panel);
    // Too many passes in a row ended early; the poll has stopped.
    void gaveUp(quint64 generation);

  protected:
    bool step() override;

  private:
    void sendPending();
    bool pollPri();
    bool pollVoip();
    bool pollGsm(int board);
    bool stopAsked() const { return isInterruptionRequested(); }
    // Writes `command` and reads its answer after `pauseMs`, in one exchange;
    // nothing on a short write. A stop that cuts the pause or the read short
    // leaves the answer to the link's read-off.
    std::optional<QByteArray> ask(const QByteArray& command, int pauseMs, int size = answerSize);
    // What a query waits more on a dial-up modem link.
    int modemPause();

    static constexpr int answerSize = 4096;

    std::atomic<int> shownTab_{diag::priTab};
    std::atomic<bool> topicChosen_{false};
    std::atomic<int> failCount_{0};
    // Button code in the low byte, the tab it was pressed on above it.
    std::atomic<int> pending_{0};
};

} // namespace rz

Q_DECLARE_METATYPE(rz::diag::PriPanel)
Q_DECLARE_METATYPE(rz::diag::VoipPanel)
Q_DECLARE_METATYPE(rz::diag::GsmPanel)
