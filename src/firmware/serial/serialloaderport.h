#pragma once

#include "firmware/serial/serialdevice.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace rz
{

// The serial port of the firmware loader, separate from the link: 57600 Bd
// 8N1 towards the gateway's boot firmware. In AT mode (the firmware's command
// interface) every written character is checked against the unit's echo; in
// BOOT mode (the boot loader taking Intel HEX records) nothing is echoed.
//
// Every operation returns true on success; a failure leaves its number (see
// porterrors.h) in `lastError` and, for most, an error line with a place
// number in the log. The log is the owner-only file of portlogfile.h unless
// `logName` names another; it is truncated at the first open of the program
// run and appended to afterwards.
//
// One thread uses a port at a time; requestStop() may come from any thread
// and makes every wait fail at once.
//
// Every wait for an answer is bounded in time and in bytes besides its time-out
// per byte: a unit that keeps talking without the awaited answer ends the wait
// as a silent one does (a read time-out), and the log says so. The log stops
// growing at `logLimit` bytes a run.
class SerialLoaderPort
{
  public:
    enum Mode { ModeNone = 0, ModeBoot = 2, ModeAt = 4 };

    // Bounds the reads of the port while it lives, within any outer bound:
    // at most `ms` (scaled) and `bytes`; past either, reads time out.
    class ReadBound
    {
      public:
        ReadBound(SerialLoaderPort& port, int ms, long long bytes);
        ~ReadBound();
        ReadBound(const ReadBound&) = delete;
        ReadBound& operator=(const ReadBound&) = delete;

      private:
        SerialLoaderPort& port_;
        std::chrono::steady_clock::time_point outerDeadline_;
        long long outerByteLimit_;
        bool outerLogged_;
    };

    // Every pause and time-out is multiplied by `scale`; tests shrink them.
    struct Timing {
        double scale = 1.0;
    };

    SerialLoaderPort() = default;
    ~SerialLoaderPort();
    SerialLoaderPort(const SerialLoaderPort&) = delete;
    SerialLoaderPort& operator=(const SerialLoaderPort&) = delete;

    // `name` (when not null) becomes the port name; only while the port is closed.
    bool openLog(const char* name, int newMode);
    bool closeAll();
    bool setMode(int newMode);
    void setPortName(const std::string& name) { portName = name; }
    void setTimeout(int ms);
    bool open(const std::string& name, int speed);
    bool close();
    bool testPort(const std::string& name);
    bool writeRaw(std::string_view text);
    bool writeCharEcho(char c);
    bool writeEcho(std::string_view text);
    bool send(std::string_view text);
    bool readLine(std::string& line, int maxLength, bool report);
    bool sendCommand(std::string_view text);
    void logChar(char c);
    void logText(std::string_view text);
    std::string formatError(int place) const;
    void logError(int place);

    bool isOpen() const { return device_.isOpen(); }
    // Each of the port's time-out values as setTimeout set it, unscaled.
    int timeoutValue() const { return timeoutValueMs_; }
    // Sleeps `ms` (scaled by `timing`).
    void pause(int ms) const;
    void requestStop() { device_.requestStop(); }
    // The bound of one wait for an answer at the time-out setting in force:
    // twice the longest wait for one byte, and 64 lines of the longest length.
    ReadBound answerBound();
    // The bound of a wait for a line the unit prints only after slow work
    // (a whole flash erase, a start-up): minutes, but no more bytes than an
    // answer.
    ReadBound slowWorkBound();
    // The lines of the unit's identification answer read by the last AT-mode
    // test ("(c) tolvern ..." and what follows up to "OK").
    const std::string& identification() const { return identification_; }

    int mode = ModeAt;
    int lastError = 0;
    char expectedChar = 0;
    char receivedChar = 0;
    int timeoutMs = 1000;
    std::string portName;
    std::string logName;
    Timing timing;
    // Bytes the log takes after each open; a log that reaches it says so and stops.
    long long logLimit = 16LL * 1024 * 1024;

  private:
    SerialDevice::ReadResult readByte(char& byte);
    int scaled(int ms) const;
    bool fail(int error, int place);
    bool writeWhole(std::string_view text, int failedPlace, int shortPlace);
    bool waitForAtLine();
    bool testAtMode();
    bool testBootMode();
    void drainInput();
    void logUnsolicitedLine();

    bool boundReached();
    void noteBoundReached();
    void logWrite(const char* data, std::size_t size);

    SerialDevice device_;
    std::FILE* logFile_ = nullptr;
    long long logged_ = 0;
    long long bytesRead_ = 0;
    long long byteLimit_ = std::numeric_limits<long long>::max(); // bytesRead_ at which reads stop
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    bool boundLogged_ = false;
    int timeoutValueMs_ = 5500; // each of the port's time-out values
    std::string identification_;
};

} // namespace rz
