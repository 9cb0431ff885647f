#pragma once

#include "emulator/steppedclock.h"
#include "emulator/udpboardfaults.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace rz::emu
{

// The upgrade service of a gateway's CPU or VoIP board on UDP (127.0.0.1),
// speaking UCMD: 16-byte little-endian header (opcode, seq, 2 reserved bytes,
// addr, param1, param2) and 0, 16 or 1024 payload bytes; every reply carries
// the seq of its request.
//
// - MODE (32 bytes; addr = memory 1..3, param2 = operation 1 erase, 2 write,
//   4 reset): with credentials set, a MODE whose digest is not the MD5 of the
//   latest challenge followed by "user/password" gets PSWERR with a new
//   16-byte challenge; otherwise MODOK (addr = area start, param1 = first
//   window length, param2 = area end). A reset MODOK comes twice, and the
//   board counts the reset. A memory code out of range: ADRERR; an unknown
//   operation: MODERR.
// - ERASE (16 bytes): in erase mode, at a sector start inside the area:
//   the sector becomes 0xFF, ERAOK (addr, param1 = bytes erased). Elsewhere
//   ADRERR; outside erase mode CODERR.
// - WRITE (1040 bytes): in write mode, at a kilobyte boundary below the
//   window limit: the block is stored, WROK (addr = the block, param1 = new
//   window limit). The limit is the window length past the first block not
//   yet written from the area start + 1024 on (a gap holds it back), or, for
//   a board that takes blocks in any order, past the furthest block taken.
//   A board that takes blocks only in order throws away, unanswered, a block
//   past the first one not yet written (a block before it, such as the head,
//   it takes). A board whose window starts at its first block not yet
//   written drops, unanswered, a block below that it holds byte for byte
//   (the head, never written before, and the CPU head, with its word sum,
//   are new to it). At or beyond the window, or a block set to fail: WRERR;
//   outside the area or off a boundary: ADRERR; outside write mode CODERR.
//   A board set to refuse repeated writes answers WRERR to a WRITE that
//   brings, byte for byte, a block it already stored since the MODE (the
//   CPU head, which comes again with its word sum in it, is no repeat).
// - Another length: LENERR; another opcode: CODERR.
// The area starts filled with 0xA5, so an erase shows.
class UdpBoard
{
  public:
    // Where the write window stands after a WRITE.
    enum class WriteWindow {
        PastFirstGap,      // the window length past the first block not yet written
        PastFurthestBlock, // any order: the window length past the furthest block taken
        InOrder,           // as PastFirstGap, but a block past that first gap is thrown away
        // The window starts at the first block not yet written and is the
        // window length long: a block below it that the board already holds
        // byte for byte is outside the window and gets no answer.
        FromFirstUnwritten,
    };

    UdpBoard();
    ~UdpBoard();
    UdpBoard(const UdpBoard&) = delete;
    UdpBoard& operator=(const UdpBoard&) = delete;

    // Configure before start().
    // The board goes by this clock (a test's) instead of the machine's.
    void setClock(SteppedClock* clock);
    SteppedClock* clock() const;
    void setCredentials(const QByteArray& user, const QByteArray& password);
    void setArea(std::uint32_t start, std::uint32_t size, std::uint32_t sectorSize = 0x10000,
                 std::uint32_t windowBytes = 0x2000);
    void setFaults(const UdpBoardFaults& faults);
    // The nth request (from 1, as the board receives them) with this opcode is
    // answered by the error code instead, its fields those of the request.
    void addErrorReply(std::uint8_t requestOpcode, std::uint8_t errorOpcode, int nth = 1);
    // ERAOK replies report 0 bytes erased.
    void setEraseReportsNothing(bool on);
    // No reply at all to this opcode.
    void setSilentTo(std::uint8_t requestOpcode);
    // The nth request (from 1, as sent) with this opcode and address is lost
    // on the way to the board.
    void dropRequest(std::uint8_t requestOpcode, std::uint32_t addr, int nth = 1);
    // The nth request (from 1, as sent) with this opcode and address reaches
    // the board `ms` late, and not before the next request with this opcode
    // and address has overtaken it.
    void delayRequest(std::uint8_t requestOpcode, std::uint32_t addr, int ms, int nth = 1);
    // The nth request (from 1, as sent) with this opcode and address reaches
    // the board `ms` late, whatever comes meanwhile: the board takes and
    // answers the requests sent after it as they come.
    void holdRequest(std::uint8_t requestOpcode, std::uint32_t addr, int ms, int nth = 1);
    // The nth reply (from 1) with this opcode and address is lost on the way back.
    void dropReply(std::uint8_t replyOpcode, std::uint32_t addr, int nth = 1);
    // The nth reply (from 1) with this opcode and address leaves `ms` later
    // than it would.
    void delayReply(std::uint8_t replyOpcode, std::uint32_t addr, int ms, int nth = 1);
    // The nth reply (from 1) with this opcode and address is held on the way
    // back until the board has taken the next request of the address it
    // answers (its repeat), and leaves `ms` after that, not before it would
    // have left: it comes after the repeat went, next to the repeat's own
    // answer.
    void delayReplyPastRepeat(std::uint8_t replyOpcode, std::uint32_t addr, int ms, int nth = 1);
    void setWriteWindow(WriteWindow rule);
    // A WRITE that repeats a block already stored since the MODE gets WRERR.
    void setRefuseRepeatedWrites(bool on);
    // Every WRITE of the block at this address gets WRERR and nothing is
    // stored: flash the board cannot write.
    void failWritesTo(std::uint32_t addr);
    // What the address of the board's WRERR holds. The rules above that
    // name a WRERR by its address (dropReply, delayReply...) name it by the
    // block it refuses, whatever the board writes into it.
    enum class RefusalAddress {
        Block,      // the refused WRITE's own address
        FailedByte, // the byte of the block its flash refused: failedByteOffset into it
        Nothing,    // no address: 0
    };
    static constexpr std::uint32_t failedByteOffset = 0x2E6;
    void setRefusalAddress(RefusalAddress reading);
    // Once `blocks` WRITEs are stored the board takes no more: it answers
    // every WRITE with its last WROK again, and sends that WROK again every
    // `everyMs` unasked.
    void setStuckAfterWrites(int blocks, int everyMs);
    // MODOK reports this end of the memory area instead of the real one.
    void setReportedAreaEnd(std::uint32_t end);

    // Listens on 127.0.0.1:port (0 takes a free one).
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const { return port_; }

    // The memory area of memory code 1..3 as it is now.
    QByteArray flash(int memory) const;
    int resets() const;
    int challenges() const;
    // How often the board stored a block at each address (any memory).
    int writesAt(std::uint32_t addr) const;
    // Datagrams of this opcode lost on purpose, requests and replies alike.
    int dropped(std::uint8_t opcode) const;
    // Each datagram lost on purpose, in the order lost: its opcode and
    // address, which datagram of that opcode and address it was (from 1),
    // and the operation of the MODE exchange it belongs to (a MODE request's
    // own, a reply's the board's mode after the request).
    struct LostDatagram {
        std::uint8_t opcode = 0;
        std::uint32_t addr = 0;
        int occurrence = 0;
        std::uint32_t operation = 0;
    };
    QList<LostDatagram> lostDatagrams() const;
    // WRITEs an in-order board threw away because an earlier block was missing.
    int thrownAway() const;
    // WRITEs of blocks it held that a board whose window starts at its first
    // gap dropped as below the window.
    int droppedBelowWindow() const;
    // Opcodes of the requests as the board received them.
    QList<std::uint8_t> requests() const;
    // The addresses of the requests with this opcode as the board received them.
    QList<std::uint32_t> addressesOf(std::uint8_t opcode) const;
    // When each request with this opcode and address reached the board, those
    // lost on purpose included: milliseconds of the board's clock since start().
    QList<qint64> arrivalTimes(std::uint8_t opcode, std::uint32_t addr) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    quint16 port_ = 0;
};

} // namespace rz::emu
