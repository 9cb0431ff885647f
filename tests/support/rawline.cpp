/*
 * Opens a terminal line and sets it to raw mode for as long as the object lives.
 */
#include "support/rawline.h"

#include <QFile>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

RawLine::RawLine(const QString& path)
    : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
{
    termios tio{};
    if (fd_ < 0 || ::tcgetattr(fd_, &tio) != 0)
        return;
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B57600);
    ::cfsetospeed(&tio, B57600);
    // CLOCAL ignores the modem lines, which a pty does not have; CREAD enables receiving.
    tio.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd_, TCSANOW, &tio);
}

RawLine::~RawLine()
{
    if (fd_ >= 0)
        ::close(fd_);
}
