#include "voice/voicerecordworkers.h"

#include "link/link.h"

namespace rz
{

int voiceRecordSeconds(int item)
{
    if (item == 0)
        return 64;
    return item == 5 ? 16 : 8;
}

bool TDeleteVoice::step()
{
    if (!link().commReadTimeout(voiceRecordAnswerSize, 0.05).contains("OK"))
        return true;
    eraseDone_ = true;
    return false;
}

void TRecordVoice::begin(int seconds, qint64 start, std::function<qint64()> clock)
{
    seconds_ = seconds;
    start_ = start;
    clock_ = std::move(clock);
}

bool TRecordVoice::step()
{
    const quint64 run = generation();
    const qint64 left = seconds_ - (clock_() - start_);
    if (!isInterruptionRequested())
        emit remaining(run, left);
    const bool confirmed = link().commReadTimeout(voiceRecordAnswerSize, 0.05).contains("OK");
    if (!confirmed && left > 0)
        return true;
    if (!isInterruptionRequested())
        emit ended(run, confirmed);
    return false;
}

} // namespace rz
