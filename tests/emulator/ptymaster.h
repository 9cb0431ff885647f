#pragma once

#include <QString>

namespace rz::emu
{

// A pseudo-terminal whose slave side the tool opens as its serial port.
struct PtyMaster {
    int master = -1; // non-blocking
    int slave = -1;  // open only when asked to keep it
    QString path;
};

// Opens a master, sets the line raw at `baud` (no echo, no CR/LF
// translation) and, with `keepSlaveOpen`, holds a slave descriptor so that
// the master does not see a hang-up while the tool closes and reopens its
// port. Returns a master of -1 on failure.
PtyMaster openPtyMaster(unsigned baud, bool keepSlaveOpen);

} // namespace rz::emu
