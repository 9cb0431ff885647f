#pragma once

#include "firmware/serial/serialdevice.h"

#include <cstdio>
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
class CPort
{
  public:
    enum Mode { ModeNone = 0, ModeBoot = 2, ModeAt = 4 };

    // Every pause and time-out is multiplied by `scale`; tests shrink them.
    struct Timing {
        double scale = 1.0;
    };

    CPort() = default;
    ~CPort();
    CPort(const CPort&) = delete;
    CPort& operator=(const CPort&) = delete;

    // `name` (when not null) becomes the port name; only while the port is closed.
    bool OpenLog(const char* name, int newMode);
    bool CloseAll();
    bool SetMode(int newMode);
    void SetPortName(const std::string& name) { portName = name; }
    void SetTimeout(int ms);
    bool Open(const std::string& name, int speed);
    bool Close();
    bool TestPort(const std::string& name);
    bool WriteRaw(std::string_view text);
    bool WriteCharEcho(char c);
    bool WriteEcho(std::string_view text);
    bool Send(std::string_view text);
    bool ReadLine(std::string& line, int maxLength, bool report);
    bool SendCommand(std::string_view text);
    void LogChar(char c);
    void LogText(std::string_view text);
    std::string FormatError(int place) const;
    void LogError(int place);

    bool isOpen() const { return device_.isOpen(); }
    // Each of the port's time-out values as SetTimeout set it, unscaled.
    int timeoutValue() const { return timeoutValueMs_; }
    // Sleeps `ms` (scaled by `timing`).
    void pause(int ms) const;
    void requestStop() { device_.requestStop(); }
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

    SerialDevice device_;
    std::FILE* logFile_ = nullptr;
    int timeoutValueMs_ = 5500; // each of the port's time-out values
    std::string identification_;
};

} // namespace rz
