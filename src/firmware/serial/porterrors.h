#pragma once

namespace rz
{

// Failure numbers of the firmware loader's port (the port's `lastError`).
enum PortError {
    ErrUnknown = 0,
    ErrPortOpen = 1,
    ErrPortClosed = 2,
    ErrCannotOpen = 3,
    ErrUnitNotFound = 4,
    ErrNoResponse = 5,
    ErrWrite = 6,
    ErrRead = 7,
    ErrReadTimeout = 8,
    ErrWrongEcho = 9,
    ErrRepeated = 10,
    ErrRefused = 11,
    ErrPortMode = 12,
    ErrNoDialtone = 13,
    ErrFileOpen = 14,
    // Set while a port test runs; outside the table, so it reads as unknown.
    ErrTesting = 15,
};

// The text of a failure number for the port's log; numbers outside 1..14
// give the text of 0.
const char* portErrorText(int error);

} // namespace rz
