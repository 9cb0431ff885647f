#pragma once

#include "emulator/bootfaults.h"
#include "emulator/bootloader.h"
#include "emulator/flashimage.h"
#include "emulator/ptymaster.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <random>
#include <thread>

namespace rz::emu
{

// Where the hostile peer stops answering and starts talking.
enum class HostileStage {
    Never,       // a boot firmware that answers as it should, to the end
    FirstByte,   // from the first byte the tool sends
    EraseWait,   // after the echo of the erase command, instead of its acknowledgement
    AfterBlocks, // after some blocks were taken, instead of the next block's answer
    RestartWait, // after the end-of-file record was taken, instead of "Boot: OK"
};

// A pseudo-terminal that plays the gateway's boot firmware on its own thread:
// the AT interface (echo, "at", "ati3", the erase command "at!ERAS") and then
// the boot loader (BootLoader). At its stage it turns hostile for good: it
// answers nothing more and sends random bytes and short garbage lines as fast
// as the line takes them, reading and dropping what the tool sends.
//
// Its garbage never begins a line the way an answer the serial loader awaits
// begins (".", "X", "R", "OK", "ERROR", "AT", "[ BOOT", "(c) tolvern",
// "Boot: ", "Init: "), so the end of a run does not hang on chance.
class BootHostilePeer
{
  public:
    explicit BootHostilePeer(HostileStage stage, int blocksTaken = 3);
    ~BootHostilePeer();
    BootHostilePeer(const BootHostilePeer&) = delete;
    BootHostilePeer& operator=(const BootHostilePeer&) = delete;

    bool start();
    QString serialPath() const { return pty_.path; }
    const FlashImage& flash() const { return flash_; }
    bool turnedHostile() const { return hostile_; }

  private:
    void run();
    void take(char c);
    void takeAtLine(const QByteArray& line);
    void takeRecordByte(char c);
    void turnHostile() { hostile_ = true; }
    void send(const QByteArray& bytes);
    QByteArray garbage();

    HostileStage stage_;
    int blocksTaken_;
    int blocks_ = 0;
    FlashImage flash_;
    BootFaults faults_;
    BootLoader bootLoader_;
    bool inBootLoader_ = false;
    QByteArray line_;
    QByteArray pending_; // answers not yet written
    std::mt19937 random_{36};
    bool lineStart_ = true;
    PtyMaster pty_;
    std::atomic<bool> hostile_ = false;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

} // namespace rz::emu
