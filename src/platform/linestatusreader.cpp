/*
 * Asks the kernel for a port's modem lines and reduces them to the carrier's state, through one
 * process-wide reader that can be swapped atomically.
 */
#include "platform/linestatusreader.h"

#include <atomic>
#include <sys/ioctl.h>

namespace rz
{

namespace
{
const LineStatusReader systemReader;
// Read by any thread that reads a port.
std::atomic<const LineStatusReader*> current{&systemReader};
} // namespace

CarrierLine LineStatusReader::carrier(int fd, const QString&) const
{
    int lines = 0;
    // A failed query is NotReported, not Down, so it can't pass for a lost carrier.
    if (fd < 0 || ioctl(fd, TIOCMGET, &lines) != 0)
        return CarrierLine::NotReported;
    return (lines & TIOCM_CD) ? CarrierLine::Up : CarrierLine::Down;
}

const LineStatusReader& lineStatusReader()
{
    return *current.load();
}

void setLineStatusReaderForTest(const LineStatusReader* reader)
{
    current.store(reader ? reader : &systemReader);
}

} // namespace rz
