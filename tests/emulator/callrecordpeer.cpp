#include "emulator/callrecordpeer.h"

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"

#include <QPointer>
#include <QTimer>

namespace rz::emu
{

struct CallRecordListing {
    CallRecordListing(Session& session, RecordStore& store) : session(&session), store(store) {}

    // Text due now goes out while the listing lasts and, once the tool has
    // left it, only from a gateway that finishes what it was sending.
    bool sends() const { return session && (!left || store.callRecordSending().dueSentWhenLeft); }
    void push(const QByteArray& text)
    {
        store.noteCallTextSent();
        session->push(text);
    }
    void setOnItsWay(bool due)
    {
        onItsWay = due;
        store.noteCallTextDue(due);
    }

    QPointer<Session> session;
    RecordStore& store;
    // The end went out, or the tool left the listing.
    bool finished = false;
    bool left = false;
    // A record (or the end) is due and has not gone out whole yet.
    bool onItsWay = false;
    int sent = 0;
    int acknowledged = 0;
};

namespace
{

using Listing = std::shared_ptr<CallRecordListing>;

void sendNext(const Listing& listing);

// On the session's clock: the listing or the peer may be gone by then.
void sendNextAfter(const Listing& listing, int ms)
{
    if (ms <= 0) {
        sendNext(listing);
        return;
    }
    listing->setOnItsWay(true);
    QTimer::singleShot(ms, listing->session.data(), [listing] { sendNext(listing); });
}

void sendNext(const Listing& listing)
{
    RecordStore& store = listing->store;
    listing->setOnItsWay(false);
    if (!listing->sends())
        return;
    const int beforeSilence = store.callRecordsBeforeSilence();
    if (beforeSilence >= 0 && listing->sent >= beforeSilence)
        return;
    const std::optional<QByteArray> record = store.firstCallRecord();
    if (record) {
        ++listing->sent;
        const QByteArray line = *record + "\r\n";
        const int pauseMs = store.callRecordSending().pauseInsideMs;
        if (pauseMs <= 0) {
            listing->push(line);
            return;
        }
        const qsizetype half = record->size() / 2;
        listing->push(line.left(half));
        listing->setOnItsWay(true);
        QTimer::singleShot(pauseMs, listing->session.data(), [listing, rest = line.mid(half)] {
            listing->setOnItsWay(false);
            if (listing->sends())
                listing->push(rest);
        });
        return;
    }
    listing->finished = true;
    const RecordStore::CallListingEnd end = store.callListingEnd();
    listing->push(end.text);
    if (!end.later.isEmpty())
        QTimer::singleShot(end.laterMs, listing->session.data(), [session = listing->session, end] {
            if (session)
                session->push(end.later);
        });
}

} // namespace

CallRecordPeer::CallRecordPeer(Session& session, RecordStore& store)
    : LineTakeover(&session), session_(session), store_(store),
      listing_(std::make_shared<CallRecordListing>(session, store))
{
}

void CallRecordPeer::begin()
{
    sendNextAfter(listing_, store_.callRecordSending().firstAfterMs);
}

void CallRecordPeer::take(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '#' && !listing_->finished) {
            session_.state().received().append("#");
            const RecordStore::CallRecordAck ack = store_.callRecordAck();
            if (ack.echo)
                session_.push("#");
            if (listing_->onItsWay)
                continue;
            store_.removeFirstCallRecord();
            sendNextAfter(listing_, ack.afterHashMs(++listing_->acknowledged));
            continue;
        }
        // The line is the parser's again.
        listing_->left = !listing_->finished;
        listing_->finished = true;
        if (!listing_->sends())
            listing_->setOnItsWay(false);
        session_.giveBack(bytes.mid(i));
        return;
    }
}

// The first record goes out right after the command's echo, or its delay
// after it.
void startCallRecordListing(Session& session, RecordStore& store)
{
    auto* peer = new CallRecordPeer(session, store);
    session.takeOver(peer);
    peer->begin();
}

} // namespace rz::emu
