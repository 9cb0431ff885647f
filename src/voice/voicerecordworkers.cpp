/*
 * The steps of two workers that read the link for an OK while a message is erased or recorded; a
 * step returns false to end its run. Outcomes are kept in atomics, so another thread can read
 * them.
 */
#include "voice/voicerecordworkers.h"

#include "link/link.h"
#include "link/okanswer.h"

namespace rz
{

int voiceRecordSeconds(int item)
{
    if (item == 0)
        return 64;
    return item == 5 ? 16 : 8;
}

bool DeleteVoiceWorker::step()
{
    const QByteArray text = link().commReadTimeout(voiceRecordAnswerSize, 0.05);
    if (holdsOk(text)) {
        eraseDone_ = true;
        return false;
    }
    return !text.isEmpty() || !linkGone();
}

void RecordVoiceWorker::begin(int seconds, qint64 start, std::function<qint64()> clock)
{
    seconds_ = seconds;
    start_ = start;
    clock_ = std::move(clock);
    end_ = End::None;
}

bool RecordVoiceWorker::step()
{
    const quint64 run = generation();
    // With 64 s started at 100 and the clock at 130, 34 are left; a late step can give a negative
    // value.
    const qint64 left = seconds_ - (clock_() - start_);
    if (!isInterruptionRequested())
        emit remaining(run, left);
    const QByteArray text = link().commReadTimeout(voiceRecordAnswerSize, 0.05);
    const bool confirmed = holdsOk(text);
    // The window learns of a link that went by linkLost, not by an end.
    if (!confirmed && text.isEmpty() && linkGone())
        return false;
    if (!confirmed && left > 0)
        return true;
    // Stored before the signal and even when an interruption holds it back. An OK wins over time
    // that ran out in the same step.
    end_ = confirmed ? End::Confirmed : End::TimeUp;
    if (!isInterruptionRequested())
        emit ended(run, confirmed);
    return false;
}

} // namespace rz
