/*
 * Opens a pseudo-terminal pair through the POSIX calls and returns its descriptors and slave path,
 * with the line already set raw.
 */
#include "emulator/ptymaster.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace rz::emu
{

PtyMaster openPtyMaster(unsigned baud, bool keepSlaveOpen)
{
    PtyMaster pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (pty.master < 0)
        return pty;
    char name[128] = {};
    int slave = -1;
    // The slave can be opened only after grantpt and unlockpt; a failure at any step closes the
    // master again and returns -1.
    if (grantpt(pty.master) != 0 || unlockpt(pty.master) != 0 ||
        ptsname_r(pty.master, name, sizeof name) != 0 || (slave = ::open(name, O_RDWR | O_NOCTTY)) < 0) {
        ::close(pty.master);
        pty.master = -1;
        return pty;
    }
    pty.path = QString::fromLocal8Bit(name);
    termios settings{};
    if (tcgetattr(slave, &settings) == 0) {
        cfmakeraw(&settings);
        cfsetispeed(&settings, baud);
        cfsetospeed(&settings, baud);
        tcsetattr(slave, TCSANOW, &settings);
    }
    if (keepSlaveOpen)
        pty.slave = slave;
    else
        ::close(slave);
    // O_NONBLOCK is added to the flags already set, so a read with no data returns at once.
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    return pty;
}

} // namespace rz::emu
