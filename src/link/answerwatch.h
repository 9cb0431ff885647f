#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMutex>

#include <functional>
#include <optional>

namespace rz
{

// How an act's answer ends once nobody reads it for the act any more: the
// operator's key in the Terminal took the line while the link's reader read
// it, and the gateway's text now goes to whoever reads the link. The watch
// sees that text as it comes and tells the answer's end from its result
// line ("OK", "ERROR" or "BUSY" on a line of its own). Each command line
// the operator ends meanwhile has a result line of its own, which may come
// first: the answer counts as "OK" only when every result line up to its
// own was "OK". A login prompt (the gateway restarted or logged the
// operator out), or no end within the answer's time, is no "OK".
class AnswerWatch
{
  public:
    // `seen`: what of the answer came before the key.
    AnswerWatch(const QByteArray& seen, QDeadlineTimer until);

    // Text the gateway sent; the answer's end once it came.
    std::optional<bool> see(const QByteArray& text);
    // The operator ended a command line.
    void commandSent() { ++owed_; }
    // The answer's time is over.
    bool expired() const { return until_.hasExpired(); }

  private:
    std::optional<bool> endOfLine();

    QByteArray line_;
    // The line grew past what a result line can be: only its end is kept.
    bool longLine_ = false;
    int owed_ = 1;
    int results_ = 0;
    bool allOk_ = true;
    QDeadlineTimer until_;
};

// The answer handed on to the text that comes, one at a time, seen by
// every thread that reads the link. Its act is told its end once, outside
// the lock, in the thread that read it.
class HandedOnAnswer
{
  public:
    // While an answer handed on before still waits for its end, which comes
    // first, the new one is told at once that it never comes.
    void begin(std::function<void(bool ok)> answered, const QByteArray& seen, QDeadlineTimer until);
    void see(const QByteArray& text);
    void commandSent();
    // The link goes: the answer never ends there, and its act is told so.
    void drop();

  private:
    QMutex mutex_;
    std::optional<AnswerWatch> watch_;
    std::function<void(bool ok)> answered_;
};

} // namespace rz
