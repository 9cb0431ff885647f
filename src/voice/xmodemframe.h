#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <array>

namespace rz
{

// Control bytes of the XMODEM protocol.
namespace xmodem
{
constexpr quint8 SOH = 0x01;
constexpr quint8 EOT = 0x04;
constexpr quint8 ACK = 0x06;
constexpr quint8 NAK = 0x15;
constexpr quint8 CAN = 0x18;
constexpr quint8 XON = 0x11;
constexpr quint8 crcRequest = 'C';

constexpr int dataSize = 128;
constexpr int frameSize = 133;
constexpr int dataOffset = 3;
} // namespace xmodem

// SOH, number, 255 - number, 128 data bytes, CRC high, CRC low.
using XmodemFrame = std::array<quint8, xmodem::frameSize>;

// CRC-16/XMODEM: polynomial 0x1021, initial 0, MSB first, no final XOR.
quint16 xmodemCrc16(const quint8* data, qsizetype length);

enum class BlockCheck {
    Good,     // the next frame, intact
    End,      // starts with EOT
    Repeated, // the frame accepted last, intact, sent again (its ACK was lost)
    Bad,      // anything else
};

// Judges a received frame against the number of the frame accepted last
// (0 before the first one).
BlockCheck xmodemCheckBlock(const XmodemFrame& frame, quint8 lastAccepted);

// A data frame with the given number; data shorter than 128 bytes is
// filled up with 0x00.
XmodemFrame xmodemDataFrame(quint8 number, QByteArrayView data);
// The gateway's end frame: EOT and 132 bytes of 0x00, sent in one write.
XmodemFrame xmodemEndFrame();

} // namespace rz
