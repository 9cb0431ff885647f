/*
 * Follows an answer through text that others read, and tells the waiting act whether it ended with
 * OK. The watch and its callback are set and cleared together under one mutex; the callback is
 * moved out there and called after unlocking, so it may itself call begin.
 */
#include "link/answerwatch.h"

#include <QMutexLocker>
#include <utility>

namespace rz
{

AnswerWatch::AnswerWatch(const AnswerProgress& seen, QDeadlineTimer until) : answer_(seen), until_(until) {}

std::optional<bool> AnswerWatch::see(const QByteArray& text)
{
    // The time is checked before the text, so an OK that comes too late still counts as false.
    if (until_.hasExpired())
        return false;
    answer_.add(text);
    if (!answer_.ended())
        return std::nullopt;
    return answer_.endedWithOk();
}

void HandedOnAnswer::begin(std::function<void(bool ok)> answered, const AnswerProgress& seen,
                           QDeadlineTimer until)
{
    std::function<void(bool)> never;
    {
        QMutexLocker lock(&mutex_);
        // A live watch keeps its place and the newcomer is told false; an expired one is replaced
        // and its own callback gets the false.
        if (watch_ && !watch_->expired()) {
            never = std::move(answered);
        } else {
            never = std::exchange(answered_, std::move(answered));
            watch_.emplace(seen, until);
        }
    }
    if (never)
        never(false);
}

void HandedOnAnswer::see(const QByteArray& text)
{
    std::function<void(bool)> told;
    std::optional<bool> end;
    {
        QMutexLocker lock(&mutex_);
        if (!watch_ || text.isEmpty())
            return;
        end = watch_->see(text);
        if (!end)
            return;
        watch_.reset();
        told = std::exchange(answered_, {});
    }
    told(*end);
}

void HandedOnAnswer::commandSent(const QByteArray& line)
{
    QMutexLocker lock(&mutex_);
    if (watch_)
        watch_->commandSent(line);
}

void HandedOnAnswer::drop()
{
    std::function<void(bool)> told;
    {
        QMutexLocker lock(&mutex_);
        watch_.reset();
        told = std::exchange(answered_, {});
    }
    if (told)
        told(false);
}

} // namespace rz
