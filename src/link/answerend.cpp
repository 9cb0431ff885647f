#include "link/answerend.h"

#include <algorithm>

namespace rz
{

namespace
{
// One read waits at most this long, so that a stop ends the read at once.
constexpr qint64 kSliceMs = 200;
} // namespace

AnswerEnd readAnswerToItsEnd(AnswerSource& source, AnswerProgress& progress, const AnswerTimes& times)
{
    const QDeadlineTimer timeUp = std::max(progress.timeUp(times.limitMs), times.firstText);
    QDeadlineTimer lineQuiet(QDeadlineTimer::Forever);
    for (;;) {
        if (progress.ended()) {
            if (lineQuiet.isForever())
                lineQuiet.setRemainingTime(times.lineQuietMs);
            // A line the gateway prints on and on after its result is no
            // part of the answer: the answer's time bounds it too.
            if (lineQuiet.hasExpired() || timeUp.hasExpired())
                return AnswerEnd::Line;
        } else if (!progress.begun() && times.firstText.hasExpired()) {
            return AnswerEnd::NeverBegan;
        } else if (timeUp.hasExpired()) {
            return progress.stillComing(times.flowQuietMs) ? AnswerEnd::StillComing : AnswerEnd::Quiet;
        }
        if (source.stopped())
            return progress.ended() ? AnswerEnd::Line : AnswerEnd::Stopped;
        const QDeadlineTimer& until =
            progress.ended() ? lineQuiet : (progress.begun() ? timeUp : times.firstText);
        const QByteArray text = source.readFor(int(std::clamp<qint64>(until.remainingTime(), 0, kSliceMs)));
        if (text.isEmpty())
            continue;
        progress.add(text);
        if (progress.ended())
            lineQuiet.setRemainingTime(times.lineQuietMs);
    }
}

} // namespace rz
