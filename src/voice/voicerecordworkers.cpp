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
    if (!holdsOk(link().commReadTimeout(voiceRecordAnswerSize, 0.05)))
        return true;
    eraseDone_ = true;
    return false;
}

void RecordVoiceWorker::begin(int seconds, qint64 start, std::function<qint64()> clock)
{
    seconds_ = seconds;
    start_ = start;
    clock_ = std::move(clock);
}

bool RecordVoiceWorker::step()
{
    const quint64 run = generation();
    const qint64 left = seconds_ - (clock_() - start_);
    if (!isInterruptionRequested())
        emit remaining(run, left);
    const bool confirmed = holdsOk(link().commReadTimeout(voiceRecordAnswerSize, 0.05));
    if (!confirmed && left > 0)
        return true;
    if (!isInterruptionRequested())
        emit ended(run, confirmed);
    return false;
}

} // namespace rz
