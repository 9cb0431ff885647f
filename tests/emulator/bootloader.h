#pragma once

#include <QByteArray>
#include <QList>

namespace rz::emu
{

class BootFaults;
class FlashImage;

// The gateway's boot loader on the serial line. It takes Intel HEX records
// (":" and hex digits, no line end needed; other bytes are ignored) and
// decodes and checksums each one:
// - data (00), extended segment (02) and extended linear (04) address
//   records are kept unanswered in the pending block;
// - a block command (type 05, such as ":00000005FB") writes the pending
//   block into the flash and answers ".\r\n"; a pending record that was
//   malformed, of another type or outside the 1 MiB flash makes it answer
//   "X\r\n" and drop the block instead;
// - the end-of-file record (01) is answered ".\r\n" and then "Boot: OK\r\n":
//   the flashing is finished and the gateway restarts;
// - type 09 is answered ".\r\n";
// - the report record ":00000012EE" is answered "[ BOOT ]\r\n";
// - a command record with a wrong checksum is answered "X\r\n".
// Faults (BootFaults) make it refuse ("X"), ask again ("R"), stay silent or
// never print "Boot: OK".
class BootLoader
{
  public:
    struct Result {
        QByteArray answer;
        QList<QByteArray> records; // every complete record, for the received log
        bool finished = false;     // the end-of-file record was taken
    };

    BootLoader(FlashImage& flash, BootFaults& faults);

    Result take(const QByteArray& bytes);
    // The gateway enters (or leaves) its boot loader: a fresh start.
    void setActive(bool active);
    bool isActive() const { return active_; }

  private:
    void takeRecord(const QByteArray& record, Result& result);
    bool commitPending();

    FlashImage& flash_;
    BootFaults& faults_;
    bool active_ = false;
    QByteArray record_;
    bool inRecord_ = false;
    QList<QByteArray> pending_; // decoded bytes of each pending record
    bool pendingBad_ = false;
    quint32 base_ = 0;
    int commands_ = 0;
};

} // namespace rz::emu
