#pragma once

#include "link/comm.h"

#include <QByteArray>

namespace rz
{

class AnswerCollector;
class TelnetClient;

// How far one answer is read. Past `bytes` the rest is dropped and noted in
// the LOG, so it never becomes the next command's answer; however the
// gateway paces it, an answer is read for `seconds` at most.
struct AnswerLimits {
    qsizetype bytes = 1 << 20;
    int seconds = 15;
    // An answer the gateway has begun and pauses in is read on to its end
    // (Link::readAnswer); a download, which waits out such a pause by its
    // own clock of silence and reads again, takes what came so far.
    bool readOn = true;
};

// What a transport uses of its link: the link record, the LOG, the activity
// clock and the waits that a cancel ends. The link implements it; the
// transports see nothing else of the link.
class LinkAccess
{
  public:
    // How long an answer is read outside a download.
    static constexpr int answerTimeLimitSeconds = AnswerLimits{}.seconds;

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
    // The limits of an answer now.
    virtual AnswerLimits answerLimits() const = 0;
    // An answer read whole or as far as its limit: what was dropped of it
    // is noted in the LOG, and the answer counts as cut. Returns its text.
    virtual QByteArray answerRead(const AnswerCollector& answer) = 0;
    // The answer was still coming when its time ran out: what came is
    // handed on as cut (noted and counted), and the link reads off its rest
    // before it serves the next command.
    virtual void answerStillComing() = 0;
    // Marks the link as just used.
    virtual void touch() = 0;
};

} // namespace rz
