#pragma once

#include "link/answerprogress.h"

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
// follows that text with the answer's own judge (AnswerProgress): its own
// result line is the first one after the echoes of the lines the operator
// ends meanwhile, since the gateway answers its commands in the order it
// took them and the act's command went out first. A login prompt (the
// gateway restarted or logged the operator out), or no end within the
// answer's time, is no "OK".
class AnswerWatch
{
  public:
    // `seen`: the answer as far as it came before the key.
    AnswerWatch(const AnswerProgress& seen, QDeadlineTimer until);

    // Text the gateway sent; the answer's end once it came.
    std::optional<bool> see(const QByteArray& text);
    // The operator ended a command line.
    void commandSent(const QByteArray& line) { answer_.lineTyped(line, false); }
    // The answer's time is over.
    bool expired() const { return until_.hasExpired(); }

  private:
    AnswerProgress answer_;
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
    void begin(std::function<void(bool ok)> answered, const AnswerProgress& seen, QDeadlineTimer until);
    void see(const QByteArray& text);
    void commandSent(const QByteArray& line);
    // The link goes: the answer never ends there, and its act is told so.
    void drop();

  private:
    QMutex mutex_;
    std::optional<AnswerWatch> watch_;
    std::function<void(bool ok)> answered_;
};

} // namespace rz
