#pragma once

#include <atomic>
#include <string>

namespace rz
{

// A serial device on a plain POSIX descriptor, usable from any thread: the
// firmware loader runs on a thread of its own and must not go through an
// event loop. Reads take one byte and wait for it at most a given time.
class SerialDevice
{
  public:
    enum class ReadResult { Byte, Timeout, Error };

    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens the device for exclusive use, raw, 8N1, no flow control, DTR and
    // RTS on (a pseudo-terminal has no modem lines; that is no failure).
    bool open(const std::string& path, int baud);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Writes all of `size` bytes within `timeoutMs`; returns the count written
    // or -1 when the write failed outright.
    long write(const char* data, long size, int timeoutMs);
    // Waits at most `timeoutMs` for one byte.
    ReadResult readByte(char& byte, int timeoutMs);

    // Another thread may end every wait at once, for good: reads then fail.
    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_; }

  private:
    int fd_ = -1;
    std::atomic<bool> stop_ = false;
};

} // namespace rz
