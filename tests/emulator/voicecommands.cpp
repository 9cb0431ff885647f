/*
 * Parses voice-message command lines and answers them from the session's VoiceStore. A handler
 * first gets the slot from the line; apart from view, it then goes through withSlot, which turns
 * the command away while the store is busy. Short answers are returned as a Reply. Transfers and
 * recordings instead hand the session to a peer and return Reply::none(), and a timed erase does
 * the same with a timer that pushes the answer later.
 */
#include "emulator/voicecommands.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/recordingpeer.h"
#include "emulator/session.h"
#include "emulator/xmodemreceiverpeer.h"
#include "emulator/xmodemsenderpeer.h"

#include <QRegularExpression>
#include <QTimer>

namespace rz::emu
{

namespace
{

const QByteArray kBusyAnswer = "\r\nBUSY\r\n";
constexpr int kHeaderBytes = 16;

// The slot of "AT!M<n>=...", when the gateway has it.
std::optional<int> slotOf(const QByteArray& line)
{
    // One digit only, so 5 to 8 match the form and are turned away by isSlot.
    static const QRegularExpression form("^AT!M(\\d)=");
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
    if (!match.hasMatch() || !VoiceStore::isSlot(match.captured(1).toInt()))
        return std::nullopt;
    return match.captured(1).toInt();
}

// The first bytes of the message in hex and its length; an empty slot shows
// erased memory, all FF.
Reply view(Session& session, const QByteArray& line)
{
    const std::optional<int> slot = slotOf(line);
    if (!slot)
        return Reply::error();
    const std::optional<QByteArray> message = session.state().voice().message(*slot);
    // A message shorter than 16 bytes is padded with FF: the bytes 41 0A show as "41 0A" and
    // fourteen times "FF". A stored message of no bytes looks like an empty slot here, but still
    // gets its "Length : 0" line.
    const QByteArray head = message ? message->left(kHeaderBytes).leftJustified(kHeaderBytes, '\xff')
                                    : QByteArray(kHeaderBytes, '\xff');
    QByteArray body = head.toHex(' ').toUpper() + "\r\n";
    if (message)
        body += "Length : " + QByteArray::number(message->size()) + "\r\n";
    return Reply::ok(body);
}

// Runs a transfer or recording for the slot, or answers why it cannot.
Reply withSlot(Session& session, const QByteArray& line, const std::function<Reply(int slot)>& run)
{
    const std::optional<int> slot = slotOf(line);
    if (!slot)
        return Reply::error();
    // Checked after the slot, so a bad slot gets ERROR even while the gateway is busy.
    if (session.state().voice().busy())
        return Reply::raw(kBusyAnswer);
    return run(*slot);
}

// The function returned keeps a reference to the store, which must therefore outlive the peer that
// holds it.
std::function<void(const QByteArray&)> storeInto(VoiceStore& voice, int slot)
{
    return [&voice, slot](const QByteArray& bytes) { voice.setMessage(slot, bytes); };
}

// Transfers run on the serial console only.
Reply read(Session& session, const QByteArray& line)
{
    if (!session.isSerial())
        return Reply::error();
    return withSlot(session, line, [&](int slot) {
        VoiceStore& voice = session.state().voice();
        // An empty slot is sent as a message of no bytes, not refused.
        session.takeOver(new XmodemSenderPeer(session, voice, voice.message(slot).value_or(QByteArray())));
        return Reply::none();
    });
}

Reply write(Session& session, const QByteArray& line)
{
    if (!session.isSerial())
        return Reply::error();
    return withSlot(session, line, [&](int slot) {
        VoiceStore& voice = session.state().voice();
        // The receiver calls the store function only when the transfer ends as Done, so a
        // cancelled or abandoned WRITE leaves the old message in place.
        session.takeOver(new XmodemReceiverPeer(session, voice, storeInto(voice, slot)));
        return Reply::none();
    });
}

Reply erase(Session& session, const QByteArray& line)
{
    return withSlot(session, line, [&](int slot) {
        VoiceStore& voice = session.state().voice();
        // Read once and captured below, so the answer agrees with what was done to the slot even
        // if the setting changes during the erase. The slot is emptied now; only the answer waits.
        const bool fails = voice.eraseFails();
        if (!fails)
            voice.erase(slot);
        const int ms = voice.eraseTime();
        if (ms <= 0)
            return fails ? Reply::error() : Reply::ok();
        const bool holds = voice.eraseHoldsCommands();
        if (holds)
            session.holdCommands(true);
        const int progressMs = voice.eraseProgress();
        QTimer* progress = nullptr;
        if (progressMs > 0) {
            progress = new QTimer(&session);
            // The first dot comes after one full interval: with 300 ms in an erase of 1000 ms,
            // dots come at 300, 600 and 900.
            QObject::connect(progress, &QTimer::timeout, &session, [&session] { session.push("."); });
            progress->start(progressMs);
        }
        // With the session as context, the timer does not fire once the session is gone. The
        // progress timer goes first so that no dot follows the answer, and held commands are
        // released last so that their answers come after this one.
        QTimer::singleShot(ms, &session, [&session, progress, fails, holds] {
            delete progress;
            session.push(fails ? "\r\nERROR\r\n" : "\r\nOK\r\n");
            if (holds)
                session.holdCommands(false);
        });
        return Reply::none();
    });
}

// Open to every session, unlike read and write, which demand the serial console.
Reply record(Session& session, const QByteArray& line)
{
    return withSlot(session, line, [&](int slot) {
        VoiceStore& voice = session.state().voice();
        session.takeOver(new RecordingPeer(session, voice, voice.recordTime(slot), storeInto(voice, slot)));
        return Reply::none();
    });
}

} // namespace

void installVoiceCommands(CommandTable& table)
{
    table.add(CommandPattern::regex("^AT!M\\d=view$"), view);
    table.add(CommandPattern::regex("^AT!M\\d=READ$"), read);
    table.add(CommandPattern::regex("^AT!M\\d=WRITE$"), write);
    table.add(CommandPattern::regex("^AT!M\\d=ERASE$"), erase);
    table.add(CommandPattern::regex("^AT!M\\d=RECORD$"), record);
}

} // namespace rz::emu
