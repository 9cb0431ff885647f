#pragma once

#include "link/comm.h"

#include <QByteArray>

namespace rz
{

class TelnetClient;

// What a transport uses of its link: the link record, the LOG, the activity
// clock and the waits that a cancel ends. The link implements it; the
// transports see nothing else of the link.
class LinkAccess
{
  public:
    // Answers are read whole up to this size; the rest is dropped and noted
    // in the LOG, so it never becomes the next command's answer.
    static constexpr qsizetype answerLimit = 1 << 20;
    // However the gateway paces it, an answer is read for this long at most.
    static constexpr int answerTimeLimitSeconds = 15;

    static bool isAnswerComplete(const QByteArray& answer);

    virtual ~LinkAccess() = default;

    virtual const Comm& record() const = 0;
    // The Telnet client of a LAN link, when one is attached.
    virtual TelnetClient* telnetClient() const = 0;
    // Marks a Telnet read in progress.
    virtual void setTelnetReadBusy(bool busy) = 0;

    virtual bool waitCancelled() const = 0;
    // Sleeps `ms` as the link's waits do; false when it ended by a cancel.
    virtual bool pause(int ms) = 0;

    virtual void logWrite(const QByteArray& data, bool noLog) = 0;
    virtual void logRead(const QByteArray& text) = 0;
    virtual void logNote(const QByteArray& note) = 0;
    // Cuts an answer to the limit and notes in the LOG what was dropped.
    virtual QByteArray withinAnswerLimit(QByteArray text, qsizetype dropped = 0) = 0;
    // Marks the link as just used.
    virtual void touch() = 0;
};

} // namespace rz
