/*
 * Talks to the gateway in AT or BOOT mode over a SerialDevice. testPort opens the device and
 * checks that the unit answers in the current mode, which openLog or setMode must have set before.
 * After that, sendCommand sends a text through send and writeEcho and judges the lines that
 * readLine brings back. Reads all pass through readByte, which obeys the deadline and byte limit
 * that a ReadBound places on the object for as long as it lives. fail records the error number and
 * logs it with a place number that tells which call gave up.
 */
#include "firmware/serial/serialloaderport.h"

#include "firmware/serial/porterrors.h"
#include "firmware/serial/portlogfile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace rz
{

namespace
{

constexpr int kLineLimit = 510;
constexpr int kBootSpeed = 57600;
constexpr int kClosePauseMs = 500;
constexpr int kResendPauseMs = 500;
constexpr int kAtLinePauseMs = 5000;
// Counts the repeats after the first sending, so a text goes out four times at most.
constexpr int kSendResends = 3;
// These two count answers, not repeats: the third ERROR or the fourth "R" ends the command, after
// three or four sendings.
constexpr int kErrorAnswers = 3;
constexpr int kRepeatAnswers = 4;
constexpr char kEscapeChar = 27;
// A unit that keeps talking ends a wait after this many bytes: 64 lines of the
// longest length, far more than any answer holds.
constexpr long long kTalkBytes = 64 * (kLineLimit + 2);
// Draining what the unit sent unasked ends after this long even when it goes on.
constexpr int kDrainMs = 5000;
// A chip erase or a start-up that prints progress lines may take minutes.
constexpr int kSlowWorkMs = 10 * 60 * 1000;

// Cleared by the first log open of the program run: that one starts the file anew.
std::atomic<bool> firstLogOpen = true;

const char* modeName(int mode)
{
    switch (mode) {
    case SerialLoaderPort::ModeAt:
        return "AT";
    case SerialLoaderPort::ModeBoot:
        return "BOOT";
    default:
        return "?";
    }
}

// substr shortens itself to the line's length, so a line shorter than the prefix simply compares
// unequal.
bool startsWith(const std::string& line, std::string_view prefix)
{
    return std::string_view(line).substr(0, prefix.size()) == prefix;
}

bool startsWithAt(const std::string& line)
{
    return line.size() >= 2 && (line[0] == 'A' || line[0] == 'a') && (line[1] == 'T' || line[1] == 't');
}

} // namespace

SerialLoaderPort::~SerialLoaderPort()
{
    closeAll();
}

// Saves the port's limits and narrows them until the destructor puts them back. Since the smaller
// value wins, an inner bound can shorten an outer wait but never extend it. Bounds must end in the
// reverse order of their making, as local variables do.
SerialLoaderPort::ReadBound::ReadBound(SerialLoaderPort& port, int ms, long long bytes)
    : port_(port), outerDeadline_(port.deadline_), outerByteLimit_(port.byteLimit_),
      outerLogged_(port.boundLogged_)
{
    port.deadline_ = std::min(port.deadline_,
                              std::chrono::steady_clock::now() + std::chrono::milliseconds(port.scaled(ms)));
    // The limit is a position in the running byte count, not an amount: with 1000 bytes read and
    // 32768 allowed it becomes 33768.
    port.byteLimit_ = std::min(port.byteLimit_, port.bytesRead_ + bytes);
    port.boundLogged_ = false;
}

SerialLoaderPort::ReadBound::~ReadBound()
{
    port_.deadline_ = outerDeadline_;
    port_.byteLimit_ = outerByteLimit_;
    port_.boundLogged_ = outerLogged_;
}

// After setTimeout(500) the value is 5500, so an answer gets 22 seconds before scaling. The bound
// is built directly in the caller's variable and ends with the caller's scope.
SerialLoaderPort::ReadBound SerialLoaderPort::answerBound()
{
    return ReadBound(*this, 4 * timeoutValueMs_, kTalkBytes);
}

SerialLoaderPort::ReadBound SerialLoaderPort::slowWorkBound()
{
    return ReadBound(*this, kSlowWorkMs, kTalkBytes);
}

bool SerialLoaderPort::boundReached()
{
    if (bytesRead_ < byteLimit_ && std::chrono::steady_clock::now() < deadline_)
        return false;
    noteBoundReached();
    return true;
}

// Logs once per bound, however many reads run into it afterwards.
void SerialLoaderPort::noteBoundReached()
{
    if (boundLogged_)
        return;
    boundLogged_ = true;
    logText("\r\nWait ended: the unit kept sending without the awaited answer.\r\n");
}

// A positive time never shrinks to 0, so a small scale still leaves a wait of 1 ms.
int SerialLoaderPort::scaled(int ms) const
{
    return ms <= 0 ? 0 : std::max(1, static_cast<int>(ms * timing.scale));
}

void SerialLoaderPort::pause(int ms) const
{
    // In slices, so that a stop request does not wait out a long pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled(ms));
    while (!device_.stopRequested() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(20), end - std::chrono::steady_clock::now()));
}

// The false result lets a caller set the error, log it and leave in a single return statement.
bool SerialLoaderPort::fail(int error, int place)
{
    lastError = error;
    logError(place);
    return false;
}

SerialDevice::ReadResult SerialLoaderPort::readByte(char& byte)
{
    // Past the bound of the wait a read is a time-out, as from a silent unit.
    if (boundReached())
        return SerialDevice::ReadResult::Timeout;
    // The read interval and the total time-out both run: twice the value at most.
    long long waitMs = scaled(2 * timeoutValueMs_);
    bool cutByBound = false;
    if (deadline_ != std::chrono::steady_clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        // Remembers whether the bound shortened this wait. Only then does a time-out mean the
        // bound was reached; ordinary silence is not noted as such.
        cutByBound = left.count() < waitMs;
        waitMs = std::clamp<long long>(left.count(), 0, waitMs);
    }
    const SerialDevice::ReadResult result = device_.readByte(byte, static_cast<int>(waitMs));
    if (result == SerialDevice::ReadResult::Byte) {
        // Stays after the call, so writeCharEcho can look at the last byte that came in.
        receivedChar = byte;
        ++bytesRead_;
    } else if (result == SerialDevice::ReadResult::Timeout && cutByBound) {
        noteBoundReached();
    }
    return result;
}

void SerialLoaderPort::logWrite(const char* data, std::size_t size)
{
    if (!logFile_ || size == 0 || logged_ >= logLimit)
        return;
    // The last piece is cut to fit: with a limit of 1000 and 990 written, 10 of 30 bytes go out.
    // The note then follows once, because later calls return at the top.
    const std::size_t taken = static_cast<std::size_t>(std::min<long long>(logLimit - logged_, size));
    std::fwrite(data, 1, taken, logFile_);
    logged_ += static_cast<long long>(taken);
    if (logged_ < logLimit)
        return;
    char note[120];
    std::snprintf(note, sizeof note,
                  "\r\nLog stopped: it reached %lld bytes; nothing more of this run is written.\r\n",
                  logLimit);
    std::fputs(note, logFile_);
    std::fflush(logFile_);
}

void SerialLoaderPort::logChar(char c)
{
    logWrite(&c, 1);
}

void SerialLoaderPort::logText(std::string_view text)
{
    logWrite(text.data(), text.size());
}

std::string SerialLoaderPort::formatError(int place) const
{
    char line[160];
    std::snprintf(line, sizeof line, "Error: (%i) %s [%i]\n", lastError, portErrorText(lastError), place);
    return line;
}

void SerialLoaderPort::logError(int place)
{
    logText(formatError(place));
    if (logFile_)
        std::fflush(logFile_);
}

// The mode and name are taken over even when the call then fails because the device is open, so
// call this before testPort.
bool SerialLoaderPort::openLog(const char* name, int newMode)
{
    mode = newMode;
    if (name)
        portName = name;
    if (isOpen())
        return fail(ErrPortOpen, 1);
    if (logFile_)
        std::fclose(logFile_);
    logged_ = 0;
    // The exchange lets just one caller see true, even when two threads open logs together; that
    // chance is used up even if the open fails.
    const bool truncate = firstLogOpen.exchange(false);
    // A log that cannot be opened leaves logging off; the upgrade goes on.
    logFile_ = openPortLog(logName.empty() ? defaultPortLogPath() : logName, truncate);
    return true;
}

// The result is that of close: false also when the device was already closed, though the log has
// been closed by then.
bool SerialLoaderPort::closeAll()
{
    if (logFile_)
        std::fclose(logFile_);
    logFile_ = nullptr;
    return close();
}

// Changes only how this object sends and reads answers; nothing is sent to the unit.
bool SerialLoaderPort::setMode(int newMode)
{
    char line[40];
    std::snprintf(line, sizeof line, "Port mode: %s...\r\n", modeName(newMode));
    logText(line);
    mode = newMode;
    return true;
}

// Sets the value the waits are built from: 0 gives 200, 100 gives 5100, 500 gives 5500. timeoutMs
// keeps the number as passed, so that send can hand it back here to restore it.
void SerialLoaderPort::setTimeout(int ms)
{
    timeoutValueMs_ = ms == 0 ? 200 : ms + 5000;
    timeoutMs = ms;
}

bool SerialLoaderPort::open(const std::string& name, int speed)
{
    if (!device_.open(name, speed))
        return fail(ErrCannotOpen, 36);
    setTimeout(500);
    return true;
}

bool SerialLoaderPort::close()
{
    if (!isOpen()) {
        lastError = ErrPortClosed;
        return false;
    }
    device_.close();
    pause(kClosePauseMs);
    return true;
}

// One write of the whole text within the write time-outs (a value per byte
// and one more).
bool SerialLoaderPort::writeWhole(std::string_view text, int failedPlace, int shortPlace)
{
    // The allowance grows with the text: ten characters at a value of 5500 get 11 * 5500 = 60500
    // ms before scaling.
    const long written = device_.write(text.data(), static_cast<long>(text.size()),
                                       scaled(timeoutValueMs_ * static_cast<int>(text.size() + 1)));
    if (written < 0)
        return fail(ErrWrite, failedPlace);
    // A short count means the time ran out, a stop was requested, or the device failed after part
    // of the text.
    if (written < static_cast<long>(text.size()))
        return fail(ErrWrite, shortPlace);
    return true;
}

// Neither reads an echo nor waits for an answer; success means only that the device took all the
// bytes.
bool SerialLoaderPort::writeRaw(std::string_view text)
{
    if (!writeWhole(text, 9, 10))
        return false;
    logText(text);
    logText("\r\n");
    return true;
}

// Bytes that come before the echo are dropped without being logged, so leftovers from an earlier
// exchange do not count as a wrong echo.
bool SerialLoaderPort::writeCharEcho(char c)
{
    if (device_.write(&c, 1, scaled(2 * timeoutValueMs_)) != 1)
        return fail(ErrWrite, 3);
    expectedChar = c;
    const ReadBound bound = answerBound();
    char byte = 0;
    for (;;) {
        const SerialDevice::ReadResult result = readByte(byte);
        if (result == SerialDevice::ReadResult::Error)
            return fail(ErrRead, 4);
        if (result == SerialDevice::ReadResult::Timeout)
            return fail(ErrReadTimeout, 5);
        if (byte == c)
            break;
    }
    if (c != '\r')
        return true;
    // The unit ends an echoed carriage return with a line feed, sometimes with
    // a second carriage return first; both are dropped, a silence is no fault.
    if (readByte(byte) == SerialDevice::ReadResult::Error)
        return fail(ErrRead, 7);
    if (receivedChar == '\r' && readByte(byte) == SerialDevice::ReadResult::Error)
        return fail(ErrRead, 8);
    return true;
}

// The caller has already consumed the "*" that opens such a line. The rest goes to the log between
// "<*" and ">" and is not handed on.
void SerialLoaderPort::logUnsolicitedLine()
{
    logText("<*");
    // No longer than a line can be.
    const ReadBound bound(*this, 4 * timeoutValueMs_, kLineLimit + 2);
    char byte = 0;
    while (readByte(byte) == SerialDevice::ReadResult::Byte) {
        logChar(byte);
        if (byte == '\n')
            break;
    }
    logText(">");
}

// In BOOT mode success means only that the text was written. In AT mode the unit must return each
// character in order, with line ends and "*" lines allowed in between.
bool SerialLoaderPort::writeEcho(std::string_view text)
{
    if (mode != ModeAt && mode != ModeBoot) {
        // Nothing can be checked without a mode: no pretended success.
        return fail(ErrPortMode, 29);
    }
    if (!writeWhole(text, 11, 12))
        return false;
    if (mode == ModeBoot) {
        logText(text);
        return true;
    }
    // The unit may talk between the echoed characters, but not for longer
    // than any answer takes.
    const ReadBound bound = answerBound();
    size_t next = 0;
    char byte = 0;
    // Skipped line ends and "*" marks use up reads too, so a stream of them cannot keep the loop
    // going.
    for (int reads = 0; next < text.size() && reads < kLineLimit; ++reads) {
        const SerialDevice::ReadResult result = readByte(byte);
        if (result == SerialDevice::ReadResult::Error)
            return fail(ErrRead, 13);
        if (result == SerialDevice::ReadResult::Timeout)
            return fail(ErrReadTimeout, 14);
        expectedChar = text[next];
        // Compared first, so that a carriage return or "*" belonging to the text itself counts as
        // its echo and is not skipped.
        if (byte == expectedChar) {
            logChar(byte == kEscapeChar ? '\r' : byte);
            ++next;
        } else if (byte == '\r' || byte == '\n') {
            continue;
        } else if (byte == '*') {
            logUnsolicitedLine();
        } else {
            logChar(byte);
            return fail(ErrWrongEcho, 15);
        }
    }
    // Reads ran out before the whole text came back: the echo is missing.
    if (next < text.size())
        return fail(ErrReadTimeout, 31);
    return true;
}

// Reads until the line falls silent, which takes about 400 ms before scaling. After a "*" the
// longer time-out lets the rest of that line arrive. The short time-out is still set on return, so
// the caller has to restore its own.
void SerialLoaderPort::drainInput()
{
    logText("{");
    setTimeout(0);
    const ReadBound bound(*this, kDrainMs, kTalkBytes);
    char byte = 0;
    while (readByte(byte) == SerialDevice::ReadResult::Byte) {
        logChar(byte);
        if (byte != '*')
            continue;
        setTimeout(100);
        while (readByte(byte) == SerialDevice::ReadResult::Byte) {
            logChar(byte);
            if (byte == '\n')
                break;
        }
        setTimeout(0);
    }
    logText("}");
}

bool SerialLoaderPort::send(std::string_view text)
{
    // drainInput changes the time-out; without this copy the echo and the answer would be awaited
    // with the short one.
    const int remembered = timeoutMs;
    setTimeout(0);
    if (mode == ModeAt)
        drainInput();
    setTimeout(remembered);
    if (mode == ModeBoot)
        return writeEcho(text);
    if (mode != ModeAt) {
        // Nothing is written without a mode: that is no success.
        return fail(ErrPortMode, 30);
    }
    for (int attempt = 0;; ++attempt) {
        if (writeEcho(text))
            return true;
        // Only a missing or wrong echo is worth another try; a failed write ends the sending at
        // once.
        if (lastError != ErrRead && lastError != ErrReadTimeout && lastError != ErrWrongEcho)
            return false;
        if (attempt == kSendResends)
            return fail(ErrRepeated, 19);
        // Ends whatever part of the command the unit has taken, so the next try begins on a new
        // line. The result is ignored because that try is judged by its own echo.
        writeEcho("\r");
        pause(kResendPauseMs);
    }
}

// A line feed ends the line and carriage returns are dropped. Exactly maxLength characters pass,
// one more fails. On failure the line holds the part read so far. With report false a time-out
// sets lastError but is not logged, for callers that expect silence.
bool SerialLoaderPort::readLine(std::string& line, int maxLength, bool report)
{
    line.clear();
    char byte = 0;
    for (;;) {
        const SerialDevice::ReadResult result = readByte(byte);
        if (result == SerialDevice::ReadResult::Error)
            return fail(ErrRead, 22);
        if (result == SerialDevice::ReadResult::Timeout) {
            lastError = ErrReadTimeout;
            if (report)
                logError(23);
            return false;
        }
        logChar(byte);
        if (byte == '\r')
            continue;
        if (byte == '\n')
            return true;
        if (static_cast<int>(line.size()) >= maxLength)
            return fail(ErrRead, 24);
        line += byte;
    }
}

// Sends the text and reads lines until one decides. BOOT mode looks for ".", "X" or "R", AT mode
// for "OK" or "ERROR". Other lines are passed over without renewing the bound, so chatter cannot
// stretch the wait.
bool SerialLoaderPort::sendCommand(std::string_view text)
{
    if (mode != ModeAt && mode != ModeBoot)
        return fail(ErrPortMode, 28);
    int repeats = 0;
    int errors = 0;
    for (;;) {
        if (!send(text))
            return false;
        // Each sending has its own bounded wait for the answer; the sendings are few.
        const ReadBound bound = answerBound();
        std::string line;
        for (bool sendAgain = false; !sendAgain;) {
            if (!readLine(line, kLineLimit, true)) {
                // In AT mode a missing answer is reported as a mode error; the read error is
                // already in the log but no longer in lastError.
                if (mode == ModeAt)
                    return fail(ErrPortMode, 28);
                return false;
            }
            if (mode == ModeBoot) {
                if (startsWith(line, "."))
                    return true;
                if (startsWith(line, "X"))
                    return fail(ErrRefused, 26);
                if (startsWith(line, "R")) {
                    if (++repeats == kRepeatAnswers)
                        return fail(ErrRepeated, 27);
                    sendAgain = true;
                }
                continue;
            }
            if (startsWith(line, "OK"))
                return true;
            if (startsWith(line, "ERROR")) {
                if (++errors == kErrorAnswers)
                    return fail(ErrRefused, 25);
                sendAgain = true;
            }
        }
    }
}

// Listens for a line starting with "AT" in either case and, when one comes, pauses five seconds
// before scaling. Both mode tests go on whatever the result, so a silent unit only costs them the
// wait.
bool SerialLoaderPort::waitForAtLine()
{
    const ReadBound bound = answerBound();
    std::string line;
    while (readLine(line, kLineLimit, false)) {
        if (startsWithAt(line)) {
            pause(kAtLinePauseMs);
            return true;
        }
    }
    return false;
}

// The echo of a single carriage return shows that something answers at all. Pending lines up to an
// OK or ERROR are then read away, so that they are not taken for the answer to the "at" command
// that follows.
bool SerialLoaderPort::testAtMode()
{
    logText("Port mode: AT...\r\n");
    if (!writeCharEcho('\r'))
        return false;
    waitForAtLine();
    std::string line;
    {
        const ReadBound bound = answerBound();
        while (readLine(line, kLineLimit, false)) {
            if (startsWith(line, "OK") || startsWith(line, "ERROR"))
                break;
        }
    }
    // "ati3" goes through send, not sendCommand, because sendCommand would read and discard the
    // identification lines while looking for OK.
    if (!sendCommand("at\r") || !send("ati3\r"))
        return false;
    const ReadBound bound = answerBound();
    // The first line after the echo is dropped; the second must carry the expected text, or the
    // unit is not accepted.
    if (!readLine(line, kLineLimit, true) || !readLine(line, kLineLimit, true) ||
        !startsWith(line, "(c) tolvern"))
        return false;
    identification_ = line + "\n";
    // One bound covers the whole list, so a unit that never sends OK cannot keep this loop
    // running. The OK itself is not added to the identification.
    for (;;) {
        if (!readLine(line, kLineLimit, true))
            return false;
        if (startsWith(line, "OK"))
            return true;
        identification_ += line + "\n";
    }
}

bool SerialLoaderPort::testBootMode()
{
    logText("Port mode: BOOT...\r\n");
    waitForAtLine();
    // A well-formed record without data: 0x12 + 0xEE = 0x100, so the checksum holds. In BOOT mode
    // send awaits no echo, and the next line read must be the boot loader's banner.
    if (!send(":00000012EE"))
        return false;
    const ReadBound bound = answerBound();
    std::string line;
    return readLine(line, kLineLimit, true) && startsWith(line, "[ BOOT");
}

// Needs the mode set beforehand; any other mode fails without sending a byte. On success the
// device stays open. Go by the return value, since success does not reset lastError.
bool SerialLoaderPort::testPort(const std::string& name)
{
    char line[320];
    std::snprintf(line, sizeof line, "Testing port %s...\r\n", name.c_str());
    logText(line);
    lastError = ErrTesting;
    identification_.clear();
    if (!open(name, kBootSpeed))
        return false;
    const bool answered = mode == ModeAt ? testAtMode() : mode == ModeBoot && testBootMode();
    if (!answered) {
        // The device is closed before the error is set, so the final number is ErrNoResponse. What
        // went wrong in the single steps can be read only in the log.
        close();
        return fail(ErrNoResponse, 35);
    }
    portName = name;
    return true;
}

} // namespace rz
