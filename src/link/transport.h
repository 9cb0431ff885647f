#pragma once

#include "link/answerend.h"
#include "link/linkaccess.h"

#include <QByteArray>
#include <QDeadlineTimer>

namespace rz
{

// How one kind of link moves the gateway's text: the serial line, Telnet,
// the dial-up modem and the ISDN adapter each have one. The Link picks the
// transport of its current link type for every operation and keeps what is
// common to all of them: the exchange hold, the LOG and the activity clock.
class LinkTransport
{
  public:
    explicit LinkTransport(LinkAccess& link) : link_(link) {}
    virtual ~LinkTransport() = default;
    LinkTransport(const LinkTransport&) = delete;
    LinkTransport& operator=(const LinkTransport&) = delete;

    // Writes `data`; the number of bytes written, 0 on failure.
    virtual qint32 write(const QByteArray& data, bool noLog) = 0;
    // One read with the link's normal time limit.
    virtual QByteArray read(int size) = 0;
    // One read with a limit of its own, where the link type has one.
    virtual QByteArray readTimeout(int size, double seconds)
    {
        (void)seconds;
        return read(size);
    }
    // The whole answer to a command, however long it is, until the link is
    // quiet after it. Still coming when `answerTime` runs out, it is cut
    // there (LinkAccess::answerStillComing).
    virtual QByteArray readAnswer(int size, const QDeadlineTimer& answerTime) = 0;
    // What comes within `ms` real milliseconds, on every link type alike:
    // returns as soon as text is there (a port's at most `size` - 1 bytes),
    // or empty when none came, a cancel ended the wait or the link is lost.
    // Text counts as the link's activity; the caller logs it.
    virtual QByteArray readFor(int size, int ms) = 0;
    // The longest one read of this link waits for the first text of an
    // answer, its clock of whole seconds included: what a caller that asked
    // the gateway for text waits for it before it gives up.
    virtual int firstTextWaitMs() const = 0;
    // How long this link's read of an answer lets the text settle once it
    // came: a line the gateway prints right after an answer's result line
    // arrives within it, and a read-off of that answer waits no longer.
    virtual int answerEndQuietMs() const = 0;
    // How long a quiet line ends one read of an answer on this link: text
    // that follows within it belongs to the same flow.
    virtual int readQuietMs() const = 0;
    // This link's numbers for one answer of `limitMs` (readAnswerToItsEnd).
    AnswerTimes answerTimes(qint64 limitMs) const
    {
        AnswerTimes times;
        times.limitMs = limitMs;
        times.flowQuietMs = qMax(readQuietMs(), restQuietMs);
        times.lineQuietMs = answerEndQuietMs();
        return times;
    }
    // The gateway or the port has gone: no answer can come any more.
    virtual bool lost() const = 0;
    // The far end ended the link (the gateway or the network closed the
    // connection, the port's device went away), not the program.
    virtual bool hungUp() const = 0;

  protected:
    LinkAccess& link_;
};

// The transport of a link that is not set up: nothing goes out, nothing
// comes in.
class NoTransport final : public LinkTransport
{
  public:
    using LinkTransport::LinkTransport;
    qint32 write(const QByteArray&, bool) override { return 0; }
    QByteArray read(int) override { return {}; }
    QByteArray readAnswer(int, const QDeadlineTimer&) override { return {}; }
    QByteArray readFor(int, int) override { return {}; }
    int firstTextWaitMs() const override { return 0; }
    int answerEndQuietMs() const override { return 0; }
    int readQuietMs() const override { return 0; }
    bool lost() const override { return true; }
    bool hungUp() const override { return false; }
};

} // namespace rz
