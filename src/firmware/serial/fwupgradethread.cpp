/*
 * Loads a HEX file into the unit on a worker thread. upgrade() starts run(), which looks for the
 * unit in AT mode and then in BOOT mode, reads the file, erases if the unit was in AT mode, sends
 * the lines in blocks and waits for the restart messages. Progress reaches the callback from the
 * worker, but a refused start calls it on the caller's thread.
 */
#include "firmware/serial/fwupgradethread.h"

#include "firmware/serial/porterrors.h"

#include <cstring>

namespace rz
{

namespace
{

constexpr int kBlockLines = 8;
constexpr int kTries = 5;
constexpr int kLineLimit = 510;
constexpr int kComNumberLimit = 32;
// An Intel HEX record without data: length 00, address 0000, type 05, checksum FB (05 + FB = 100
// hex). The answer to it decides whether a block was taken.
constexpr const char* kBlockCommand = ":00000005FB";

} // namespace

std::string comPortDevice(int comNumber)
{
    // COM numbers start at 1 and ttyS numbers at 0, so 1 gives /dev/ttyS0 and 32 gives
    // /dev/ttyS31.
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

int upgradeResult(const FwUpgradeThread& upgrade)
{
    return upgrade.result();
}

FwUpgradeThread::~FwUpgradeThread()
{
    // The stop request makes the worker's port waits fail, so the wait below does not last through
    // their time-outs. Both must come before the members that run() uses are destroyed.
    port.requestStop();
    wait();
}

void FwUpgradeThread::notify(unsigned event, int value)
{
    if (callback)
        callback(event, value);
}

bool FwUpgradeThread::upgrade(int comNumber, const std::string& file, Callback progress)
{
    const bool known = comNumber >= 1 && comNumber <= kComNumberLimit;
    // A number outside 1 to 32 becomes an empty device name, which the other overload refuses with
    // ResultBadPort.
    return upgrade(known ? comPortDevice(comNumber) : std::string(), file, std::move(progress));
}

bool FwUpgradeThread::upgrade(const std::string& device, const std::string& file, Callback progress)
{
    if (isRunning()) {
        // The new caller's own callback gets the end event; the one stored for the running upgrade
        // stays in place.
        result_ = ResultBusy;
        if (progress)
            progress(EventEnd, 0);
        return false;
    }
    callback = std::move(progress);
    if (device.empty())
        return refuse(ResultBadPort);
    fileName = file;
    port.setPortName(device);
    if (!start(0))
        return refuse(ResultNoThread);
    return true;
}

// A start that did not happen still ends with event 8, so that whoever
// disabled a window for the run gets it back.
bool FwUpgradeThread::refuse(int code)
{
    result_ = code;
    notify(EventEnd, 0);
    return false;
}

bool FwUpgradeThread::openPort(int mode)
{
    if (port.openLog(nullptr, mode) && port.testPort(port.portName))
        return true;
    port.mode = SerialLoaderPort::ModeNone;
    return false;
}

bool FwUpgradeThread::openFile(const std::string& name)
{
    closeFile();
    HexReadResult read = readHexFile(name);
    if (!read.file) {
        fileError_ = read.error;
        port.logText("File: " + describeHexError(read.error) + "\r\n");
        return false;
    }
    fileError_.reset();
    for (int line : read.file->startAddressLines) {
        port.logText("File: line " + std::to_string(line) +
                     ": start address record left out; the boot loader takes none.\r\n");
    }
    hexFile = std::move(read.file);
    nextLine_ = 0;
    linesRead_ = 0;
    return true;
}

void FwUpgradeThread::closeFile()
{
    hexFile.reset();
}

bool FwUpgradeThread::sendRepeated(const std::string& command)
{
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (port.sendCommand(command))
            return true;
    }
    return false;
}

bool FwUpgradeThread::sendBlock()
{
    const std::vector<HexLine>& lines = hexFile->lines;
    std::vector<const std::string*> blockRecords;
    const std::string* closing = nullptr;
    // The limit counts lines of every kind, so a block may hold fewer than eight records. Lines
    // that are neither records nor closing are not sent but still count as progress.
    for (int n = 0; n < kBlockLines && nextLine_ < lines.size(); ++n) {
        const HexLine& line = lines[nextLine_++];
        ++linesRead_;
        if (line.kind == HexLine::Kind::Closing) {
            closing = &line.text;
            break;
        }
        if (line.kind == HexLine::Kind::Record)
            blockRecords.push_back(&line.text);
    }
    if (!blockRecords.empty()) {
        bool taken = false;
        // A failed block is sent again from its first record, up to five times. Results of the
        // single writes are not looked at, because the block command's answer covers them all.
        for (int attempt = 0; attempt < kTries && !taken; ++attempt) {
            for (const std::string* record : blockRecords)
                port.writeRaw(*record);
            taken = port.sendCommand(kBlockCommand);
        }
        if (!taken)
            return false;
    }
    // The closing line goes out only after the records before it were taken.
    return !closing || sendRepeated(*closing);
}

bool FwUpgradeThread::waitForLines(const char* first, std::size_t firstLength, const char* second,
                                   std::size_t secondLength)
{
    port.setTimeout(10000);
    std::string line;
    // The two texts must arrive in this order. Other lines between them are skipped, and only the
    // beginning of a line is compared.
    for (const auto& [text, length] : {std::pair{first, firstLength}, std::pair{second, secondLength}}) {
        // A unit that keeps printing other lines ends the wait as a silent
        // one does, after minutes or after a flood of bytes.
        const SerialLoaderPort::ReadBound bound = port.slowWorkBound();
        do {
            if (!port.readLine(line, kLineLimit, true))
                return false;
        } while (line.compare(0, length, text, length) != 0);
    }
    port.setTimeout(500);
    port.pause(500);
    return true;
}

bool FwUpgradeThread::waitErased()
{
    return waitForLines(eraseAcknowledgement, std::strlen(eraseAcknowledgement), "Boot: Ready", 11);
}

bool FwUpgradeThread::waitRestart()
{
    return waitForLines("Boot: OK", 8, "Init: OK", 8);
}

int FwUpgradeThread::fileEnd()
{
    notify(EventSent, 0);
    closeFile();
    return portEnd();
}

int FwUpgradeThread::portEnd()
{
    notify(EventClosing, 0);
    port.closeAll();
    notify(EventEnd, 0);
    return 1;
}

int FwUpgradeThread::run(int)
{
    // The code is stored only here, right before event 8 of each ending.
    auto endWith = [this](int code, int (FwUpgradeThread::*ending)()) {
        result_ = code;
        return (this->*ending)();
    };
    notify(EventStart, 0);
    if (!openPort(SerialLoaderPort::ModeAt)) {
        notify(EventBootMode, 0);
        if (!openPort(SerialLoaderPort::ModeBoot)) {
            port.lastError = ErrPortMode;
            return endWith(ResultNoUnit, &FwUpgradeThread::portEnd);
        }
    }
    notify(EventFile, 0);
    if (!openFile(fileName))
        return endWith(ResultFile, &FwUpgradeThread::portEnd);
    if (port.mode == SerialLoaderPort::ModeAt) {
        // Checked before the erase command goes out, so a refused unit keeps its firmware. A unit
        // found in BOOT mode skips both the check and the erase.
        if (unitCheck && !unitCheck(port.identification())) {
            port.logText("The unit on this port does not take this firmware file.\r\n");
            return endWith(ResultWrongUnit, &FwUpgradeThread::fileEnd);
        }
        notify(EventErase, 0);
        if (!port.send(eraseCommand) || !waitErased())
            return endWith(ResultErase, &FwUpgradeThread::fileEnd);
        port.setMode(SerialLoaderPort::ModeBoot);
    }
    notify(EventPercent, 0);
    const int lineCount = static_cast<int>(hexFile->lines.size());
    int reported = -1;
    while (nextLine_ < hexFile->lines.size()) {
        if (!sendBlock())
            return endWith(ResultBlock, &FwUpgradeThread::fileEnd);
        // With 1000 lines, the first block of 8 gives 0 and the second gives 1600 / 1000 = 1.
        // Starting from -1 lets the first 0 through; after that only changes are reported. An
        // empty list never enters the loop, so there is no division by zero.
        const int percent = linesRead_ * 100 / lineCount;
        if (percent != reported) {
            reported = percent;
            notify(EventPercent, percent);
        }
    }
    notify(EventSent, 0);
    closeFile();
    notify(EventRestart, 0);
    // Every line has been taken by now, so missing restart messages give ResultUnconfirmed and the
    // return value stays 0.
    const bool confirmed = waitRestart();
    notify(EventClosing, 0);
    port.closeAll();
    result_ = confirmed ? ResultOk : ResultUnconfirmed;
    notify(EventEnd, 0);
    return 0;
}

} // namespace rz
