#pragma once

#include "emulator/session.h"

namespace rz::emu
{

class RecordStore;

// "AT&CR": sends the oldest call record and deletes it only when the tool
// acknowledges it with "#", then sends the next; the store's end of the
// listing ("\r\nOK\r\n" unless set otherwise) when none is left. Each "#"
// is echoed first and the next record sent a while after it, as the store's
// CallRecordAck says; a "#" that comes before that record has gone out
// acknowledges nothing. Any other byte ends the listing and leaves the
// unacknowledged record kept; the byte goes to the command parser.
class CallRecordPeer : public LineTakeover
{
  public:
    CallRecordPeer(Session& session, RecordStore& store);
    void take(const QByteArray& bytes) override;
    // Sends the first record (or the end of an empty listing).
    void begin() { sendNext(); }

  private:
    void sendNext();
    void sendNextAfter(int ms);

    Session& session_;
    RecordStore& store_;
    bool finished_ = false;
    // The next record is still to go out after its delay.
    bool pending_ = false;
    int sent_ = 0;
};

// Hands the session's line to a new call-record listing.
void startCallRecordListing(Session& session, RecordStore& store);

} // namespace rz::emu
