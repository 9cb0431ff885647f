/*
 * Builds and checks XMODEM frames: SOH, block number, its complement, the data, then a 16-bit CRC
 * with the high byte first. Checking and building share one CRC routine, which covers the data
 * alone.
 */
#include "voice/xmodemframe.h"

#include <cstring>

namespace rz
{

using namespace xmodem;

quint16 xmodemCrc16(const quint8* data, qsizetype length)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < length; ++i) {
        crc ^= quint16(data[i]) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

namespace
{
bool intact(const XmodemFrame& frame)
{
    const quint16 crc = xmodemCrc16(frame.data() + dataOffset, dataSize);
    // The sum is formed as int, so it cannot wrap: block 1 passes only with 254 beside it.
    return frame[0] == SOH && frame[1] + frame[2] == 255 && frame[131] == (crc >> 8) &&
           frame[132] == (crc & 0xff);
}
} // namespace

BlockCheck xmodemCheckBlock(const XmodemFrame& frame, quint8 lastAccepted)
{
    if (frame[0] == EOT)
        return BlockCheck::End;
    if (!intact(frame))
        return BlockCheck::Bad;
    // The cast wraps the number, so block 0 follows block 255. An intact frame that is neither the
    // next nor the last one counts as bad.
    if (frame[1] == quint8(lastAccepted + 1))
        return BlockCheck::Good;
    return frame[1] == lastAccepted ? BlockCheck::Repeated : BlockCheck::Bad;
}

XmodemFrame xmodemDataFrame(quint8 number, QByteArrayView data)
{
    // Starts as zeros, so data shorter than a block is padded with zero bytes, which the CRC
    // covers.
    XmodemFrame frame{};
    frame[0] = SOH;
    frame[1] = number;
    frame[2] = quint8(255 - number);
    // An empty view may have no storage at all: nothing to copy then.
    if (!data.isEmpty())
        std::memcpy(frame.data() + dataOffset, data.data(), size_t(qMin<qsizetype>(data.size(), dataSize)));
    const quint16 crc = xmodemCrc16(frame.data() + dataOffset, dataSize);
    frame[131] = quint8(crc >> 8);
    frame[132] = quint8(crc & 0xff);
    return frame;
}

XmodemFrame xmodemEndFrame()
{
    XmodemFrame frame{};
    frame[0] = EOT;
    return frame;
}

} // namespace rz
