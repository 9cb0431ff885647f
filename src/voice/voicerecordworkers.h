#pragma once

#include "link/linkworker.h"

#include <atomic>
#include <functional>

namespace rz
{

// Answers of the recording commands are read into this many bytes.
constexpr int voiceRecordAnswerSize = 128;

// The length a recording of message-list item `item` may take: 64 s for the
// DISA message, 16 s for PRI, 8 s for the outgoing-group messages.
int voiceRecordSeconds(int item);

// The erase wait of a recording on the dial-up modem link: reads the link
// until the gateway confirms the erase with "OK", then its run ends, so no
// read of it can take the answer of the command that follows. A link that
// is gone ends the run at once (LinkWorker::linkGone).
class DeleteVoiceWorker : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;

    // Clears the confirmation; called before each run.
    void reset() { eraseDone_ = false; }
    bool eraseDone() const { return eraseDone_; }

  protected:
    bool step() override;

  private:
    std::atomic<bool> eraseDone_{false};
};

// The countdown of a recording on the dial-up modem link. Each step shows
// the remaining seconds, then reads the link; the run ends when the gateway
// reports the end ("OK") or the time is up, and the window ends the
// recording in its own thread. A link that is gone ends the run at once,
// with linkLost instead of ended.
class RecordVoiceWorker : public LinkWorker
{
    Q_OBJECT
  public:
    using LinkWorker::LinkWorker;

    // Set before startRun(); `clock` gives whole seconds.
    void begin(int seconds, qint64 start, std::function<qint64()> clock);

    // How the last run ended by itself; None while it runs or when it was
    // stopped first. Read once the run is joined: its `ended` may still be
    // on its way to the window.
    enum class End { None, Confirmed, TimeUp };
    End end() const { return end_; }

  signals:
    void remaining(quint64 generation, qint64 seconds);
    // The recording is over: `confirmed` when the gateway reported its end.
    void ended(quint64 generation, bool confirmed);

  protected:
    bool step() override;

  private:
    int seconds_ = 0;
    qint64 start_ = 0;
    std::function<qint64()> clock_;
    std::atomic<End> end_{End::None};
};

} // namespace rz
