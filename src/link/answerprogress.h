#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>

namespace rz
{

// How far the answer to the command written last has come, judged from its
// text as it is read: the one judge of where an answer ends, for every
// reader of the link. The echo of the command is not the answer yet (a
// gateway with its echo off sends none; line ends and blanks, which an echo
// gives in more than one way, count for nothing); text beyond it means the
// gateway has begun its answer, and its result line (isResultLine) or a
// prompt ends it. An answer begun and not ended is read on past the link's
// quiet: its rest would be the next command's answer.
//
// The answer's clock runs from its command, whoever reads it: the act that
// wrote the command, or the link's reader that takes the answer over.
class AnswerProgress
{
  public:
    // What ends the answer once it has begun.
    enum class EndsAt {
        ResultLine, // a result line or a prompt
        LineEnd,    // the end of its first line (a record of a listing)
    };

    // No command is known (none was written since the link came up, or a
    // plain read took what came since): nothing read is judged.
    AnswerProgress();
    // The answer to `command` as it was written, just now.
    explicit AnswerProgress(const QByteArray& command, EndsAt endsAt = EndsAt::ResultLine);

    void add(const QByteArray& text);
    // Whoever reads the answer has taken the command's echo off what it
    // adds from now on.
    void echoTakenOff() { echoAt_ = -1; }
    // A line that is `mark` alone ends the answer at once, also before its
    // line end: a listing's own end (the call data listing's "#").
    void endsAlsoAt(const QByteArray& mark) { endMark_ = mark; }
    bool known() const { return known_; }
    // Its command asked for something: line ends alone (a console's end, a
    // listing's close) ask for nothing, and no answer is owed for them.
    bool asked() const { return known_ && !echo_.isEmpty(); }
    const QByteArray& command() const { return command_; }
    bool begun() const { return begun_; }
    bool ended() const { return ended_; }
    // Begun and not yet ended: the read goes on.
    bool unfinished() const { return begun_ && !ended_; }
    // The result line that ended the answer, blanks left out ("OK",
    // "ERROR", ...); empty while it has not ended, and when a prompt or a
    // line end ended it.
    const QByteArray& result() const { return result_; }
    bool endedWithOk() const { return result_ == "OK"; }

    // A line the operator typed in the Terminal and ended after the command.
    // Its echo is no result line, and its own result comes after the
    // answer's (the gateway answers its commands in the order it took
    // them). When `owed`, the answer ends only once that result came too.
    void lineTyped(const QByteArray& line, bool owed);

    // When `limitMs` counted from the command run out.
    QDeadlineTimer timeUp(qint64 limitMs) const;
    // Text came within the last `quietMs`.
    bool stillComing(qint64 quietMs) const;

  private:
    void take(char c);
    void endOfLine();
    void lookForPrompt();

    bool known_ = false;
    QByteArray command_;
    EndsAt endsAt_ = EndsAt::ResultLine;
    // What an echo repeats of the command, blanks left out, and how much of
    // it came; -1 once what came was no echo.
    QByteArray echo_;
    qsizetype echoAt_ = 0;
    bool begun_ = false;
    bool ended_ = false;
    QByteArray result_;
    // The line read so far beyond the echo; past a result line's length
    // only its end is kept, for a prompt.
    QByteArray line_;
    bool longLine_ = false;
    bool lineBegun_ = false;
    // Result lines still owed, and the echoes of typed lines still to come.
    int owed_ = 1;
    QList<QByteArray> typedEchoes_;
    QByteArray endMark_;
    QElapsedTimer sinceCommand_;
    qint64 lastTextMs_ = -1;
};

} // namespace rz
