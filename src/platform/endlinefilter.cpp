#include "platform/endlinefilter.h"

namespace rz
{

namespace
{
bool lineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

void EndLineFilter::watchFor(QByteArray line)
{
    if (line_.isEmpty())
        line_ = std::move(line);
}

QByteArray EndLineFilter::pass(const QByteArray& bytes)
{
    QByteArray out;
    if (line_.isEmpty()) {
        // Where a line starts matters once a line is looked for.
        if (!bytes.isEmpty())
            atLineStart_ = lineEnd(bytes.back());
        return bytes;
    }
    for (const char c : bytes) {
        if (found_)
            break;
        const bool holding = !held_.isEmpty();
        if (holding || (atLineStart_ && c == line_.front())) {
            if (held_.size() < line_.size() && c == line_.at(held_.size())) {
                held_ += c;
                continue;
            }
            if (held_.size() == line_.size() && lineEnd(c)) {
                found_ = true;
                held_.clear();
                break;
            }
            // Not the line after all: what was held is text like any other.
            out += held_;
            held_.clear();
            atLineStart_ = false;
        }
        out += c;
        atLineStart_ = lineEnd(c);
    }
    return out;
}

} // namespace rz
