#include "link/answerwatch.h"

#include "link/okanswer.h"

#include <QMutexLocker>
#include <utility>

namespace rz
{

namespace
{
// A line longer than this is no result line, blanks around the word and all.
constexpr qsizetype kLineKept = 256;
// What is kept of a longer line: enough for a login prompt.
constexpr qsizetype kPromptKept = 16;
} // namespace

AnswerWatch::AnswerWatch(const QByteArray& seen, QDeadlineTimer until) : until_(until)
{
    // The answer had not ended: what came of it holds no result line.
    see(seen);
}

std::optional<bool> AnswerWatch::see(const QByteArray& text)
{
    if (until_.hasExpired())
        return false;
    for (const char c : text) {
        if (c == '\n') {
            if (const std::optional<bool> end = endOfLine())
                return end;
            continue;
        }
        if (line_.size() >= kLineKept) {
            line_.remove(0, line_.size() - kPromptKept);
            longLine_ = true;
        }
        line_ += c;
        if (c == ':' && holdsLoginPrompt(line_))
            return false;
    }
    return std::nullopt;
}

std::optional<bool> AnswerWatch::endOfLine()
{
    const QByteArray word = longLine_ ? QByteArray() : line_.trimmed();
    line_.clear();
    longLine_ = false;
    if (word != "OK" && word != "ERROR" && word != "BUSY")
        return std::nullopt;
    allOk_ = allOk_ && word == "OK";
    if (++results_ < owed_)
        return std::nullopt;
    return allOk_;
}

void HandedOnAnswer::begin(std::function<void(bool ok)> answered, const QByteArray& seen,
                           QDeadlineTimer until)
{
    std::function<void(bool)> never;
    {
        QMutexLocker lock(&mutex_);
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

void HandedOnAnswer::commandSent()
{
    QMutexLocker lock(&mutex_);
    if (watch_)
        watch_->commandSent();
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
