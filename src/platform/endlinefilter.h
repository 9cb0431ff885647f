#pragma once

#include <QByteArray>
#include <utility>

namespace rz
{

// Finds a line of its own that reads `line` in a stream of bytes (a
// modem's result code that ends its call) and hands on only what came
// before it. The start of a line that may still become it is held back
// until it does or it cannot, so that no piece of it is handed on; once it
// has been found, nothing more is.
class EndLineFilter
{
  public:
    explicit EndLineFilter(QByteArray line = {}) : line_(std::move(line)) {}

    // Looks for `line` from now on in a filter that looked for none: a line
    // begun before is not it.
    void watchFor(QByteArray line);

    // What of `bytes` goes on; nothing once the line was found.
    QByteArray pass(const QByteArray& bytes);
    bool found() const { return found_; }

  private:
    QByteArray line_;
    QByteArray held_;
    bool atLineStart_ = true;
    bool found_ = false;
};

} // namespace rz
