/*
 * Answers the monitoring, test-call and online commands from fixed scripts. A handler returns its
 * immediate reply, and what the gateway says later is pushed into the session by timers. The trace
 * is a child object of the session, found again by its object name, so that a new trace command or
 * "AT!RX" can stop it. Timers and trace are tied to the session and end with it.
 */
#include "emulator/monitorcommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/session.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace rz::emu
{

void MonitorStore::setTrace(const Stream& stream)
{
    QMutexLocker lock(&mutex_);
    trace_ = stream;
}

MonitorStore::Stream MonitorStore::trace() const
{
    QMutexLocker lock(&mutex_);
    return trace_;
}

namespace
{

// Sends a text in pieces, a pause apart, as unsolicited output of a session.
class TextStream : public QObject
{
  public:
    TextStream(Session& session, const MonitorStore::Stream& stream)
        : QObject(&session), session_(session), stream_(stream)
    {
        // stopTrace() looks for this name. The class has no meta-object of its own, so the name is
        // what tells it from the session's other children.
        setObjectName(QStringLiteral("traceStream"));
        connect(&timer_, &QTimer::timeout, this, &TextStream::next);
        // Deleting the stream during the start delay cancels the start, as the stream is the
        // timer's context. The pause is kept at 1 ms or more.
        QTimer::singleShot(stream_.startMs, this, [this] { timer_.start(qMax(1, stream_.pauseMs)); });
    }

  private:
    void next()
    {
        // At least one byte goes out a turn, or at_ would never reach the end. With pieces of 7, a
        // text of 20 bytes leaves as 7, 7 and 6, and the stream then deletes itself.
        const QByteArray piece = stream_.text.mid(at_, qMax(1, stream_.pieceBytes));
        at_ += piece.size();
        session_.push(piece);
        if (at_ >= stream_.text.size())
            deleteLater();
    }

    Session& session_;
    MonitorStore::Stream stream_;
    QTimer timer_;
    qsizetype at_ = 0;
};

void stopTrace(Session& session)
{
    // Deleted at once, not with deleteLater(): no further piece can go out, and a stream started
    // right after is the only one with the name.
    if (auto* stream = session.findChild<TextStream*>(QStringLiteral("traceStream")))
        delete stream;
}

void later(Session& session, int ms, const QByteArray& text)
{
    // With the session as context, a session gone before the time is up gets nothing. stopTrace()
    // does not cancel these texts.
    QTimer::singleShot(ms, &session, [s = QPointer<Session>(&session), text] {
        if (s)
            s->push(text);
    });
}

Reply dial(Session& session, const QByteArray& number)
{
    if (number.startsWith('0'))
        return Reply::raw("\r\nERROR\r\n");
    // Both delays count from the command, so BUSY follows RINGING by 250 ms.
    later(session, 150, "\r\nRINGING\r\n");
    later(session, 400, "\r\nBUSY\r\n");
    return Reply::raw("\r\nDIALING " + number + "\r\n");
}

Reply moduleCommand(Session& session, int module, const QByteArray& command)
{
    if (module > 31)
        return Reply::error();
    // Compared in upper case, so "ati" is answered like "ATI".
    const QByteArray upper = command.toUpper();
    if (upper.isEmpty())
        return Reply::ok();
    if (upper == "ATI")
        return Reply::ok("\r\nSIEMENS\r\nMC35i\r\n");
    if (upper == "AT+CSQ")
        return Reply::ok("\r\n+CSQ: 17,99\r\n");
    if (upper == "AT+COPS=?") {
        later(session, 1000, "\r\n+COPS: (2,\"T-Mobile CZ\",,\"23001\")\r\n\r\nOK\r\n");
        return Reply::raw("\r\n");
    }
    // A voice call nobody takes: the module ends it as it ends any call.
    if (upper.startsWith("ATD") && upper.endsWith(";")) {
        later(session, 200, "\r\nNO CARRIER\r\n");
        return Reply::raw("\r\n");
    }
    // Reached only without the closing ";": a voice call begins with "ATD" too and has to be
    // tested first.
    if (upper.startsWith("ATD")) {
        later(session, 200, "\r\nBUSY\r\n");
        return Reply::raw("\r\n");
    }
    return Reply::error();
}

} // namespace

void installMonitorCommands(CommandTable& table)
{
    table.add(CommandPattern::regex(QStringLiteral("^AT!([LR])(\\d+)$")),
              [](Session& session, const QByteArray& line) {
                  // The level starts at index 4: "AT!L3" gives 3. A refused level returns before
                  // stopTrace(), so a trace already running goes on.
                  const int level = line.mid(4).toInt();
                  if (level < 2 || level > 4)
                      return Reply::error();
                  stopTrace(session);
                  // A copy: a trace set later counts from the next command on. With an empty text
                  // the old trace is stopped and no new one starts.
                  const MonitorStore::Stream stream = session.state().monitor().trace();
                  if (!stream.text.isEmpty())
                      new TextStream(session, stream);
                  return Reply::none();
              });
    table.add(CommandPattern::exact("AT!RX"), [](Session& session, const QByteArray&) {
        stopTrace(session);
        return Reply::ok();
    });
    table.add(CommandPattern::regex(QStringLiteral("^AT!S[PG]\\d+=")),
              [](Session& session, const QByteArray& line) {
                  return dial(session, line.mid(line.indexOf('=') + 1));
              });
    table.add(CommandPattern::regex(QStringLiteral("^AT!ST\\d+,\\d+=")),
              [](Session& session, const QByteArray& line) {
                  // Only the first number is dialled: "AT!ST1,2=555,666,30" leaves "555,666,30"
                  // after the "=", and value(0) is "555".
                  return dial(session, line.mid(line.indexOf('=') + 1).split(',').value(0));
              });
    table.add(CommandPattern::regex(QStringLiteral("^AT!W[PG]\\d+$")),
              [](Session&, const QByteArray&) { return Reply::raw("\r\nWAITING\r\n"); });
    table.add(CommandPattern::regex(QStringLiteral("^ ?AT!D$")), [](Session& session, const QByteArray&) {
        later(session, 100, "\r\nBUSY\r\n");
        return Reply::ok();
    });
    table.add(CommandPattern::regex(QStringLiteral("^(?i)at&g(\\d+)=")),
              [](Session& session, const QByteArray& line) {
                  // The first "=" ends the module number, so one within the command is kept:
                  // "at&g12=AT+COPS=?" has it at index 6, which gives module 12 and "AT+COPS=?".
                  const qsizetype equals = line.indexOf('=');
                  return moduleCommand(session, line.mid(4, equals - 4).toInt(), line.mid(equals + 1));
              });
}

} // namespace rz::emu
