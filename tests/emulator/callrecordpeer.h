#pragma once

#include "emulator/session.h"

#include <memory>

namespace rz::emu
{

class RecordStore;
struct CallRecordListing;

// "AT&CR": sends the oldest call record and deletes it only when the tool
// acknowledges it with "#", then sends the next; the store's end of the
// listing ("\r\nOK\r\n" unless set otherwise) when none is left. Each "#"
// is echoed first and the next record sent a while after it, as the store's
// CallRecordAck says; a "#" that comes before that record has gone out
// whole acknowledges nothing. The store's CallRecordSending delays the
// first record and sends each in two halves. Any other byte ends the
// listing and leaves the unacknowledged record kept; the byte goes to the
// command parser, and what was still due goes out only from a gateway that
// finishes what it was sending.
class CallRecordPeer : public LineTakeover
{
  public:
    CallRecordPeer(Session& session, RecordStore& store);
    void take(const QByteArray& bytes) override;
    // Sends the first record (or the end of an empty listing), at once or
    // after its delay.
    void begin();

  private:
    Session& session_;
    RecordStore& store_;
    // Shared with the timers of what is still due, which may outlive the
    // listing and this peer.
    std::shared_ptr<CallRecordListing> listing_;
};

// Hands the session's line to a new call-record listing.
void startCallRecordListing(Session& session, RecordStore& store);

} // namespace rz::emu
