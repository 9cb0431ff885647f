#pragma once

#include <QByteArray>
#include <QList>

namespace rz::emu
{

// The gateway's boot loader on the serial line: it takes Intel HEX records
// (":" and hex digits, no line end needed) and answers each complete record
// with ".\r\n" when its checksum holds, "X\r\n" when it does not; the report
// record ":00000012EE" is answered with "[ BOOT ]\r\n". Bytes outside a record
// are ignored.
class BootLoader
{
  public:
    // Returns the answer to the bytes; complete records are added to `records`.
    QByteArray take(const QByteArray& bytes, QList<QByteArray>& records);
    void reset();

  private:
    QByteArray answerRecord(const QByteArray& record) const;

    QByteArray record_;
    bool inRecord_ = false;
};

} // namespace rz::emu
