#include "emulator/callrecordpeer.h"

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"

#include <QPointer>
#include <QTimer>

namespace rz::emu
{

CallRecordPeer::CallRecordPeer(Session& session, RecordStore& store)
    : LineTakeover(&session), session_(session), store_(store)
{
}

void CallRecordPeer::sendNext()
{
    const int beforeSilence = store_.callRecordsBeforeSilence();
    if (beforeSilence >= 0 && sent_ >= beforeSilence)
        return;
    const std::optional<QByteArray> record = store_.firstCallRecord();
    if (record) {
        ++sent_;
        session_.push(*record + "\r\n");
        return;
    }
    finished_ = true;
    const RecordStore::CallListingEnd end = store_.callListingEnd();
    session_.push(end.text);
    if (!end.later.isEmpty())
        QTimer::singleShot(end.laterMs, &session_, [session = QPointer<Session>(&session_), end] {
            if (session)
                session->push(end.later);
        });
}

void CallRecordPeer::sendNextAfter(int ms)
{
    if (ms <= 0) {
        sendNext();
        return;
    }
    pending_ = true;
    QTimer::singleShot(ms, this, [this] {
        pending_ = false;
        if (!finished_)
            sendNext();
    });
}

void CallRecordPeer::take(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '#' && !finished_) {
            session_.state().received().append("#");
            const RecordStore::CallRecordAck ack = store_.callRecordAck();
            if (ack.echo)
                session_.push("#");
            if (pending_)
                continue;
            store_.removeFirstCallRecord();
            sendNextAfter(ack.nextAfterMs);
            continue;
        }
        // The line is the parser's again: a record still due stays unsent.
        finished_ = true;
        session_.giveBack(bytes.mid(i));
        return;
    }
}

// The first record goes out right after the command's echo.
void startCallRecordListing(Session& session, RecordStore& store)
{
    auto* peer = new CallRecordPeer(session, store);
    session.takeOver(peer);
    peer->begin();
}

} // namespace rz::emu
