#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace rz::ucmd
{

// Opcodes of the board's upgrade service. A request's positive reply is its
// code plus 0x60 and its own error reply its code plus 0x70; 0xC3..0xCA are
// general replies, of which PSWERR is the password challenge.
enum Opcode : std::uint8_t {
    WRITE = 0x33,
    READ = 0x35,
    ERASE = 0x36,
    MODE = 0x39,
    WROK = 0x93,
    RDOK = 0x95,
    ERAOK = 0x96,
    MODOK = 0x99,
    WRERR = 0xA3,
    RDERR = 0xA5,
    ERAERR = 0xA6,
    MODERR = 0xA9,
    CODERR = 0xC3,
    ADRERR = 0xC5,
    PARERR = 0xC6,
    PSWERR = 0xC9,
    LENERR = 0xCA,
};

// Memory codes sent as `addr` of MODE, and the operation codes in its `param2`.
enum Memory : std::uint32_t { MemoryNone = 0, MemoryCpu = 1, MemoryCdr = 2, MemoryKelp = 3 };
enum ModeOperation : std::uint32_t { ModeErase = 1, ModeWrite = 2, ModeReset = 4 };

constexpr int headerSize = 16;
constexpr int digestSize = 16;
constexpr int blockSize = 1024;
// The one buffer of an exchange; larger datagrams are cut to it.
constexpr int bufferSize = 1600;

// One UCMD datagram: a 16-byte little-endian header and 0, 16 or 1024
// payload bytes.
struct UcmdPacket {
    std::uint8_t opcode = 0;
    std::uint8_t seq = 0;
    std::uint32_t addr = 0;
    std::uint32_t param1 = 0;
    std::uint32_t param2 = 0;
    QByteArray payload;

    QByteArray encode() const;
    // Any datagram of at least a header decodes; the receiver judges its length.
    static std::optional<UcmdPacket> decode(const QByteArray& datagram);
};

// True for the lengths the protocol uses (16, 32 and 1040).
bool isUsableLength(qsizetype length);

// The log name of an opcode, empty for a code not in the table.
QByteArray ucmdOpcodeName(std::uint8_t code);

// The message of an error reply ("\nERROR: UCMD ...\n\n"); nothing for the
// positive replies and PSWERR.
std::optional<QString> ucmdCheckReply(const UcmdPacket& packet);

} // namespace rz::ucmd
