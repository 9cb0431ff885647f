#include "firmware/serial/fwupgradethread.h"

#include "firmware/serial/porterrors.h"

#include <cstring>

namespace rz
{

namespace
{

constexpr int blockLines = 8;
constexpr int tries = 5;
constexpr int lineLimit = 510;
constexpr int comNumberLimit = 32;
constexpr const char* blockCommand = ":00000005FB";

} // namespace

std::string comPortDevice(int comNumber)
{
    return "/dev/ttyS" + std::to_string(comNumber - 1);
}

int upgradeResult(const CFWUpgradeThread& upgrade)
{
    return upgrade.result();
}

CFWUpgradeThread::~CFWUpgradeThread()
{
    port.requestStop();
    Wait();
}

void CFWUpgradeThread::Notify(unsigned event, int value)
{
    if (callback)
        callback(event, value);
}

bool CFWUpgradeThread::Upgrade(int comNumber, const std::string& file, Callback progress)
{
    const bool known = comNumber >= 1 && comNumber <= comNumberLimit;
    return Upgrade(known ? comPortDevice(comNumber) : std::string(), file, std::move(progress));
}

bool CFWUpgradeThread::Upgrade(const std::string& device, const std::string& file, Callback progress)
{
    if (IsRunning()) {
        result_ = ResultBusy;
        if (progress)
            progress(EventEnd, 0);
        return false;
    }
    callback = std::move(progress);
    if (device.empty())
        return refuse(ResultBadPort);
    fileName = file;
    port.SetPortName(device);
    if (!Start(0))
        return refuse(ResultNoThread);
    return true;
}

// A start that did not happen still ends with event 8, so that whoever
// disabled a window for the run gets it back.
bool CFWUpgradeThread::refuse(int code)
{
    result_ = code;
    Notify(EventEnd, 0);
    return false;
}

bool CFWUpgradeThread::OpenPort(int mode)
{
    if (port.OpenLog(nullptr, mode) && port.TestPort(port.portName))
        return true;
    port.mode = CPort::ModeNone;
    return false;
}

bool CFWUpgradeThread::OpenFile(const std::string& name)
{
    CloseFile();
    HexReadResult read = readHexFile(name);
    if (!read.file) {
        fileError_ = read.error;
        port.LogText("File: " + describeHexError(read.error) + "\r\n");
        return false;
    }
    fileError_.reset();
    for (int line : read.file->startAddressLines) {
        port.LogText("File: line " + std::to_string(line) +
                     ": start address record left out; the boot loader takes none.\r\n");
    }
    hexFile = std::move(read.file);
    nextLine_ = 0;
    linesRead_ = 0;
    return true;
}

void CFWUpgradeThread::CloseFile()
{
    hexFile.reset();
}

bool CFWUpgradeThread::sendRepeated(const std::string& command)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (port.SendCommand(command))
            return true;
    }
    return false;
}

bool CFWUpgradeThread::SendBlock()
{
    const std::vector<HexLine>& lines = hexFile->lines;
    std::vector<const std::string*> blockRecords;
    const std::string* closing = nullptr;
    for (int n = 0; n < blockLines && nextLine_ < lines.size(); ++n) {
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
        for (int attempt = 0; attempt < tries && !taken; ++attempt) {
            for (const std::string* record : blockRecords)
                port.WriteRaw(*record);
            taken = port.SendCommand(blockCommand);
        }
        if (!taken)
            return false;
    }
    return !closing || sendRepeated(*closing);
}

bool CFWUpgradeThread::waitForLines(const char* first, std::size_t firstLength, const char* second,
                                    std::size_t secondLength)
{
    port.SetTimeout(10000);
    std::string line;
    for (const auto& [text, length] : {std::pair{first, firstLength}, std::pair{second, secondLength}}) {
        // A unit that keeps printing other lines ends the wait as a silent one does.
        const CPort::ReadBound bound = port.answerBound();
        do {
            if (!port.ReadLine(line, lineLimit, true))
                return false;
        } while (line.compare(0, length, text, length) != 0);
    }
    port.SetTimeout(500);
    port.pause(500);
    return true;
}

bool CFWUpgradeThread::WaitErased()
{
    return waitForLines(eraseAcknowledgement, std::strlen(eraseAcknowledgement), "Boot: Ready", 11);
}

bool CFWUpgradeThread::WaitRestart()
{
    return waitForLines("Boot: OK", 8, "Init: OK", 8);
}

int CFWUpgradeThread::fileEnd()
{
    Notify(EventSent, 0);
    CloseFile();
    return portEnd();
}

int CFWUpgradeThread::portEnd()
{
    Notify(EventClosing, 0);
    port.CloseAll();
    Notify(EventEnd, 0);
    return 1;
}

int CFWUpgradeThread::Run(int)
{
    // The code is stored only here, right before event 8 of each ending.
    auto endWith = [this](int code, int (CFWUpgradeThread::*ending)()) {
        result_ = code;
        return (this->*ending)();
    };
    Notify(EventStart, 0);
    if (!OpenPort(CPort::ModeAt)) {
        Notify(EventBootMode, 0);
        if (!OpenPort(CPort::ModeBoot)) {
            port.lastError = ErrPortMode;
            return endWith(ResultNoUnit, &CFWUpgradeThread::portEnd);
        }
    }
    Notify(EventFile, 0);
    if (!OpenFile(fileName))
        return endWith(ResultFile, &CFWUpgradeThread::portEnd);
    if (port.mode == CPort::ModeAt) {
        if (unitCheck && !unitCheck(port.identification())) {
            port.LogText("The unit on this port does not take this firmware file.\r\n");
            return endWith(ResultWrongUnit, &CFWUpgradeThread::fileEnd);
        }
        Notify(EventErase, 0);
        if (!port.Send(eraseCommand) || !WaitErased())
            return endWith(ResultErase, &CFWUpgradeThread::fileEnd);
        port.SetMode(CPort::ModeBoot);
    }
    Notify(EventPercent, 0);
    const int lineCount = static_cast<int>(hexFile->lines.size());
    int reported = -1;
    while (nextLine_ < hexFile->lines.size()) {
        if (!SendBlock())
            return endWith(ResultBlock, &CFWUpgradeThread::fileEnd);
        const int percent = linesRead_ * 100 / lineCount;
        if (percent != reported) {
            reported = percent;
            Notify(EventPercent, percent);
        }
    }
    Notify(EventSent, 0);
    CloseFile();
    Notify(EventRestart, 0);
    const bool confirmed = WaitRestart();
    Notify(EventClosing, 0);
    port.CloseAll();
    result_ = confirmed ? ResultOk : ResultUnconfirmed;
    Notify(EventEnd, 0);
    return 0;
}

} // namespace rz
