#pragma once

#include <QByteArray>

namespace rz
{

// How far the answer to the command written last has come, judged from its
// text as it is read. The echo of the command is not the answer yet (a
// gateway with its echo off sends none; line ends and blanks, which an echo
// gives in more than one way, count for nothing); text beyond it means the
// gateway has begun its answer, and its result line or a prompt ends it. An answer begun and not ended is
// read on past the link's quiet: its rest would be the next command's answer.
class AnswerProgress
{
  public:
    // No command is known (none was written since the link came up, or a
    // plain read took what came since): nothing read is judged.
    AnswerProgress() = default;
    // The answer to `command` as it was written.
    explicit AnswerProgress(const QByteArray& command);

    void add(const QByteArray& text);
    bool known() const { return known_; }
    const QByteArray& command() const { return command_; }
    bool begun() const { return begun_; }
    bool ended() const { return ended_; }
    // Begun and not yet ended: the read goes on.
    bool unfinished() const { return begun_ && !ended_; }

    // The text holds an answer's end: a result line ("OK", "ERROR", "BUSY",
    // a module's "NO CARRIER" and its kind, or the "<SPACE>" of a paged
    // listing, each a line of its own) or a prompt (a login prompt,
    // "Password:"), where the gateway waits for the operator.
    static bool endsIn(const QByteArray& text);

  private:
    bool known_ = false;
    QByteArray command_;
    // What an echo repeats of the command, blanks left out, and how much of
    // it came; -1 once what came was no echo.
    QByteArray echo_;
    qsizetype echoAt_ = 0;
    bool begun_ = false;
    bool ended_ = false;
    // The last whole lines read beyond the echo, enough to tell an end.
    QByteArray tail_;
};

} // namespace rz
