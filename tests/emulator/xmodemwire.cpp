/*
 * Builds XMODEM frames and their checksum; frame pads the block first, so that crc16 covers the
 * padding as well.
 */
#include "emulator/xmodemwire.h"

#include <array>

namespace rz::emu::wire
{

namespace
{
std::array<quint16, 256> makeTable()
{
    std::array<quint16, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        quint16 value = quint16(byte << 8);
        // For byte 1, 0x0100 reaches 0x8000 after seven shifts, and the eighth gives table[1] =
        // 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) ? quint16((value << 1) ^ 0x1021) : quint16(value << 1);
        table[byte] = value;
    }
    return table;
}
} // namespace

quint16 crc16(const QByteArray& data)
{
    static const std::array<quint16, 256> table = makeTable();
    quint16 crc = 0;
    for (const char c : data)
        crc = quint16((crc << 8) ^ table[((crc >> 8) ^ quint8(c)) & 0xff]);
    return crc;
}

QByteArray frame(int number, const QByteArray& block)
{
    const QByteArray data = block.leftJustified(blockSize, '\0', true);
    const quint16 crc = crc16(data);
    QByteArray bytes;
    bytes += SOH;
    // The number wraps at 256: frame 257 is sent as 1 with complement 254.
    bytes += char(number & 0xff);
    bytes += char(255 - (number & 0xff));
    bytes += data;
    bytes += char(crc >> 8);
    bytes += char(crc & 0xff);
    return bytes;
}

} // namespace rz::emu::wire
