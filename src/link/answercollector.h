#pragma once

#include <QByteArray>

namespace rz
{

// One answer as it is read, within a limit in bytes. Past the limit the rest
// is counted and not kept, but for its last few bytes: where the answer ends
// can still be seen, so its rest is read off and never becomes the next
// command's answer.
class AnswerCollector
{
  public:
    explicit AnswerCollector(qsizetype limit);

    void add(const QByteArray& chunk);
    const QByteArray& text() const { return text_; }
    // Bytes read past the limit and not kept.
    qsizetype dropped() const { return dropped_; }
    // As much is kept as the limit allows: what comes now is only counted.
    bool full() const { return text_.size() >= limit_; }
    bool complete() const;

  private:
    // The end of an answer kept past the limit: room for its last line.
    static constexpr qsizetype kTail = 16;
    qsizetype limit_;
    QByteArray text_;
    qsizetype dropped_ = 0;
};

} // namespace rz
