#include "link/answerprogress.h"

#include "link/okanswer.h"

namespace rz
{

namespace
{
// A line longer than this is no result line, blanks around the word and all.
constexpr qsizetype kLineKept = 256;
// What is kept of a longer line: enough for a prompt.
constexpr qsizetype kPromptKept = 16;

bool isBlank(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\0';
}
} // namespace

AnswerProgress::AnswerProgress()
{
    sinceCommand_.start();
}

AnswerProgress::AnswerProgress(const QByteArray& command, EndsAt endsAt)
    : known_(true), command_(command), endsAt_(endsAt)
{
    sinceCommand_.start();
    for (const char c : command)
        if (!isBlank(c))
            echo_ += c;
}

void AnswerProgress::lineTyped(const QByteArray& line, bool owed)
{
    if (!line.trimmed().isEmpty())
        typedEchoes_.append(line.trimmed());
    if (owed)
        ++owed_;
}

QDeadlineTimer AnswerProgress::timeUp(qint64 limitMs) const
{
    return QDeadlineTimer(qMax<qint64>(0, limitMs - sinceCommand_.elapsed()));
}

bool AnswerProgress::stillComing(qint64 quietMs) const
{
    return lastTextMs_ >= 0 && sinceCommand_.elapsed() - lastTextMs_ < quietMs;
}

void AnswerProgress::add(const QByteArray& text)
{
    if (text.isEmpty())
        return;
    lastTextMs_ = sinceCommand_.elapsed();
    if (!known_)
        return;
    // The end may stand anywhere in what came: a line printed after it is
    // left as it is.
    for (qsizetype i = 0; i < text.size() && !ended_; ++i) {
        const char c = text[i];
        // The echo first, as far as it came; blanks, which an echo gives in
        // more than one way, count only for the line they stand in.
        if (echoAt_ >= 0 && echoAt_ < echo_.size() && !isBlank(c)) {
            if (c == echo_[echoAt_]) {
                ++echoAt_;
                continue;
            }
            // No echo after all: what came is the answer's text.
            echoAt_ = -1;
        }
        take(c);
    }
}

void AnswerProgress::take(char c)
{
    if (c == '\n') {
        endOfLine();
        return;
    }
    if (!isBlank(c))
        begun_ = lineBegun_ = true;
    if (line_.size() >= kLineKept) {
        line_.remove(0, line_.size() - kPromptKept);
        longLine_ = true;
    }
    line_ += c;
    if (c == ':')
        lookForPrompt();
    if (!endMark_.isEmpty() && line_ == endMark_)
        ended_ = true;
}

void AnswerProgress::lookForPrompt()
{
    // Where the gateway waits for the operator: a login or password prompt.
    if (holdsLoginPrompt(line_) || line_.contains("Password:")) {
        result_.clear();
        ended_ = true;
    }
}

void AnswerProgress::endOfLine()
{
    const QByteArray line = longLine_ ? QByteArray() : line_.trimmed();
    const bool begunLine = lineBegun_;
    line_.clear();
    longLine_ = false;
    lineBegun_ = false;
    if (!typedEchoes_.isEmpty() && line == typedEchoes_.first()) {
        typedEchoes_.removeFirst();
        return;
    }
    if (endsAt_ == EndsAt::LineEnd) {
        ended_ = begunLine;
        return;
    }
    if (!isResultLine(line))
        return;
    // The first result line is the command's own; those of lines typed
    // after it come later.
    if (result_.isEmpty())
        result_ = line;
    ended_ = --owed_ <= 0;
}

} // namespace rz
