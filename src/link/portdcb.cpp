/*
 * Reads and writes the settings block by byte offset, lowest byte first. Flag changes read the
 * whole word at offset 8 and write it back, so the other bits keep their values. The constructor
 * brings the block to exactly Size bytes, and the accessors index it on the strength of that.
 */
#include "link/portdcb.h"

namespace rz
{

namespace
{
// Bits of the flag word at offset 8.
constexpr int kBinary = 0;
constexpr int kDtrControlLow = 4; // two bits, 1 = enable
constexpr int kOutX = 8;
constexpr int kInX = 9;
constexpr int kRtsControlLow = 12; // two bits, 1 = enable
} // namespace

PortDcb::PortDcb(const QByteArray& bytes) : bytes_(bytes.left(Size))
{
    if (bytes_.size() < Size)
        bytes_.append(Size - bytes_.size(), '\0');
}

PortDcb PortDcb::defaults()
{
    PortDcb dcb;
    dcb.setDword(0, Size);
    dcb.setBaudRate(9600);
    dcb.setFlag(kBinary, true);
    // Sets the low bit of a two-bit field whose high bit is still zero, so the field reads 1.
    dcb.setFlag(kDtrControlLow, true);
    dcb.setFlag(kRtsControlLow, true);
    dcb.setWord(14, 2048); // XON limit
    dcb.setWord(16, 512);  // XOFF limit
    dcb.setDataBits(8);
    dcb.setParity(NoParity);
    dcb.setStopBits(OneStop);
    dcb.bytes_[21] = 17; // XON character
    dcb.bytes_[22] = 19; // XOFF character
    return dcb;
}

void PortDcb::setXonXoff(bool on)
{
    setFlag(kOutX, on);
    setFlag(kInX, on);
}

quint32 PortDcb::dword(int offset) const
{
    quint32 value = 0;
    // Goes from the highest byte down; the quint8 cast keeps bytes above 127 from sign-extending
    // into the value.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes_[offset + i]);
    return value;
}

void PortDcb::setDword(int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = char((value >> (8 * i)) & 0xff);
}

void PortDcb::setWord(int offset, quint16 value)
{
    bytes_[offset] = char(value & 0xff);
    bytes_[offset + 1] = char(value >> 8);
}

void PortDcb::setFlag(int bit, bool on)
{
    const quint32 mask = 1u << bit;
    setDword(8, on ? (dword(8) | mask) : (dword(8) & ~mask));
}

} // namespace rz
