#pragma once

#include <QByteArray>

namespace rz::emu::wire
{

// XMODEM control bytes and frame layout, as the gateway uses them.
constexpr char SOH = 0x01;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char CAN = 0x18;
constexpr char XON = 0x11;
constexpr char crcRequest = 'C';
constexpr int blockSize = 128;
constexpr int frameSize = 133;

// CRC-16/XMODEM, table-driven.
quint16 crc16(const QByteArray& data);
// SOH, number, complement, the block filled up with 0x00 to 128 bytes, CRC.
QByteArray frame(int number, const QByteArray& block);

} // namespace rz::emu::wire
