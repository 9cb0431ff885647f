#pragma once

#include <QString>

namespace rz
{

// The carrier line (DCD) as a serial port reports it.
enum class CarrierLine {
    NotReported, // the port has no modem lines (a pseudo-terminal) or does not tell them
    Up,
    Down,
};

// Reads the modem-status lines of an open serial port. Every port reads
// them through the one reader in use, so that a test can stand in for the
// lines of a device that has none.
class LineStatusReader
{
  public:
    virtual ~LineStatusReader() = default;
    // The carrier of the port open on `fd` (the device at `device`).
    virtual CarrierLine carrier(int fd, const QString& device) const;
};

// The reader in use: the system's, or the one a test put in.
const LineStatusReader& lineStatusReader();
// Puts `reader` in place of the system's; null puts the system's back.
void setLineStatusReaderForTest(const LineStatusReader* reader);

} // namespace rz
