#include "link/answercollector.h"

#include "link/linkaccess.h"

namespace rz
{

AnswerCollector::AnswerCollector(qsizetype limit) : limit_(qMax(limit, kTail)) {}

void AnswerCollector::add(const QByteArray& chunk)
{
    if (text_.size() + chunk.size() <= limit_) {
        text_ += chunk;
        return;
    }
    // The head up to the limit, then the newest bytes in place of the tail.
    const QByteArray tail = (text_.right(kTail) + chunk).right(kTail);
    dropped_ += text_.size() + chunk.size() - limit_;
    const qsizetype head = limit_ - kTail;
    if (text_.size() < head)
        text_ += chunk.left(head - text_.size());
    text_.truncate(head);
    text_ += tail;
}

bool AnswerCollector::complete() const
{
    return LinkAccess::isAnswerComplete(text_);
}

} // namespace rz
