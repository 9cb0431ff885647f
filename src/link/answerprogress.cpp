#include "link/answerprogress.h"

#include "link/okanswer.h"

#include <QList>

namespace rz
{

namespace
{
// Enough of an answer's end to tell whether it has ended.
constexpr qsizetype kTail = 64;

bool isBlank(char c)
{
    return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\0';
}

// The lines that end an answer: the result words of the command
// interpreter, also those a GSM module's call gives, and the page prompt of
// a paged listing.
bool holdsEndingLine(const QByteArray& text)
{
    static const QList<QByteArray> kResults = {"OK",        "ERROR",       "BUSY",   "NO CARRIER",
                                               "NO ANSWER", "NO DIALTONE", "<SPACE>"};
    for (const QByteArray& line : text.split('\n'))
        if (kResults.contains(line.trimmed()))
            return true;
    return false;
}
} // namespace

AnswerProgress::AnswerProgress(const QByteArray& command) : known_(true), command_(command)
{
    for (const char c : command)
        if (!isBlank(c))
            echo_ += c;
}

bool AnswerProgress::endsIn(const QByteArray& text)
{
    // A word of the gateway's state that happens to end a line ("IDLE BUSY")
    // ends nothing: a result stands on a line of its own.
    return holdsEndingLine(text) || holdsLoginPrompt(text) || text.contains("Password:");
}

void AnswerProgress::add(const QByteArray& text)
{
    if (!known_ || ended_ || text.isEmpty())
        return;
    qsizetype i = 0;
    // The echo first, as far as it came.
    for (; i < text.size() && echoAt_ >= 0 && echoAt_ < echo_.size(); ++i) {
        if (isBlank(text[i]))
            continue;
        if (text[i] != echo_[echoAt_]) {
            // No echo after all: what came is the answer's text.
            echoAt_ = -1;
            break;
        }
        ++echoAt_;
    }
    const QByteArray beyond = text.mid(i);
    for (qsizetype k = 0; k < beyond.size() && !begun_; ++k)
        begun_ = !isBlank(beyond[k]);
    if (beyond.isEmpty())
        return;
    // The end may stand anywhere in what came, a line printed after it
    // included; a line cut off by the tail is no result word.
    const QByteArray seen = tail_ + beyond;
    ended_ = endsIn(seen);
    tail_ = seen.right(kTail);
    if (seen.size() > kTail) {
        const qsizetype lineStart = tail_.indexOf('\n');
        tail_ = lineStart < 0 ? QByteArray() : tail_.mid(lineStart + 1);
    }
}

} // namespace rz
