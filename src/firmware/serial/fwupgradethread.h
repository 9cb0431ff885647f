#pragma once

#include "firmware/serial/intelhex.h"
#include "firmware/serial/loaderthread.h"
#include "firmware/serial/serialloaderport.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace rz
{

// The serial firmware upgrade: writes an Intel HEX file into the gateway's
// flash through its boot firmware, on a thread of its own.
//
// How to drive it (the firmware page and the connect routine's boot-loader
// road):
//   1. Close the link's own handle of the port (the upgrade opens it itself).
//   2. Make a new FwUpgradeThread (one object per upgrade; keep it, e.g. as
//      `upgradeThread`, until event 8 has been handled; destroying it waits
//      for its thread).
//   3. Set `unitCheck` (see upgradecheck.h; SerialUpgrade always does) so
//      that the unit found on the port must take the file.
//   4. Show the transfer window, disable the main window, then call
//      upgrade(device path or COM number, file, callback).
//   5. The callback runs on the upgrade thread (and, for a refused start, on
//      the caller's thread inside Upgrade); it must only queue the pair to the
//      GUI thread (a queued signal keeps the order). Events:
//        0 start, port tried in AT mode   1 AT failed, BOOT mode tried
//        2 port open, file read           3 flash being erased (AT mode only)
//        4 percent sent (value 0..100)    5 sending ended, file closed
//        6 waiting for the restart        7 port and log closing
//        8 the end: result() holds the code; always the last event, also
//          when Upgrade refused to start (then sent from inside Upgrade, so
//          the caller must not deliver it again).
//   6. On event 8 read result() (codes below), show its message, enable the
//      main window and reconnect. For code 2 fileError() tells what is wrong
//      with the file.
//
// Wire protocol: AT mode sends the erase command (echo checked), waits for
// the erase acknowledgement and "Boot: Ready"; BOOT mode sends blocks of up
// to 8 records back to back, then ":00000005FB", answered "." (taken), "X"
// (refused: the whole block again, 5 tries) or "R" (the command again); a
// closing record (01, 09) goes alone. After the end-of-file record the unit
// prints "Boot: OK" and, once restarted, "Init: OK".
class FwUpgradeThread : public LoaderThread
{
  public:
    using Callback = std::function<void(unsigned event, int value)>;

    enum Result {
        ResultOk = 0,
        ResultBadPort = 1,     // COM number outside 1..32, or no device named
        ResultFile = 2,        // the file cannot be read or fails its checks
        ResultBusy = 3,        // an upgrade of this object is still running
        ResultNoThread = 4,    // the thread cannot be started
        ResultErase = 5,       // the erase or its acknowledgement failed
        ResultNoUnit = 6,      // the unit answered neither in AT nor in BOOT mode
        ResultBlock = 7,       // a block or closing record was not taken in 5 tries
        ResultUnconfirmed = 8, // all written, but the restart was never confirmed
        ResultWrongUnit = 9,   // the unit on the port does not take this file (unitCheck)
    };

    enum Event : unsigned {
        EventStart = 0,
        EventBootMode = 1,
        EventFile = 2,
        EventErase = 3,
        EventPercent = 4,
        EventSent = 5,
        EventRestart = 6,
        EventClosing = 7,
        EventEnd = 8,
    };

    // The fixed erase command of the boot firmware and its acknowledgement.
    static constexpr const char* eraseCommand = "at!ERAS\r";
    static constexpr const char* eraseAcknowledgement = "Boot: Erase done.";

    FwUpgradeThread() = default;
    ~FwUpgradeThread() override;

    // COM n is the device /dev/ttyS(n-1); numbers outside 1..32 give result 1.
    bool upgrade(int comNumber, const std::string& file, Callback progress);
    // Any device path (what the link's port settings hold).
    bool upgrade(const std::string& device, const std::string& file, Callback progress);

    int run(int argument) override;
    void notify(unsigned event, int value);

    int result() const { return result_; }
    const std::optional<HexFileError>& fileError() const { return fileError_; }
    // Before Upgrade: given the AT-mode identification lines of the unit on
    // the port, says whether that unit may take the file. Not asked in BOOT
    // mode, where the boot loader cannot identify itself.
    std::function<bool(const std::string& identification)> unitCheck;

    SerialLoaderPort port;

  private:
    bool refuse(int code);
    bool openPort(int mode);
    bool openFile(const std::string& name);
    void closeFile();
    bool sendBlock();
    bool sendRepeated(const std::string& command);
    bool waitForLines(const char* first, std::size_t firstLength, const char* second,
                      std::size_t secondLength);
    bool waitErased();
    bool waitRestart();
    int fileEnd();
    int portEnd();

    std::string fileName;
    Callback callback;
    std::optional<HexFile> hexFile;
    std::optional<HexFileError> fileError_;
    std::size_t nextLine_ = 0;
    int linesRead_ = 0;
    std::atomic<int> result_ = ResultOk;
};

int upgradeResult(const FwUpgradeThread& upgrade);
// The device of a COM number: /dev/ttyS0 for COM1, fixed whatever else is plugged in.
std::string comPortDevice(int comNumber);

} // namespace rz
