/*
 * Turns UCMD packets into datagram bytes and back, and opcodes into text. encode() and decode()
 * must agree on one header layout: opcode at byte 0, sequence number at 1, three little-endian
 * words at 4, 8 and 12, and the payload from 16 on. decode() asks only for a full header, so a
 * receiver applies isUsableLength() itself before it relies on the payload.
 */
#include "firmware/ucmd/ucmdpacket.h"

#include <QtEndian>

namespace rz::ucmd
{

namespace
{

struct OpcodeName {
    std::uint8_t code;
    const char* name;
};

// The entry with code 0 ends the search in ucmdOpcodeName(), so it must stay last and no opcode
// may be 0.
const OpcodeName kOpcodeNames[] = {
    {WRITE, "WRITE"},   {READ, "READ"},     {ERASE, "ERASE"},   {MODE, "MODE"},     {WROK, "WROK"},
    {RDOK, "RDOK"},     {ERAOK, "ERAOK"},   {MODOK, "MODOK"},   {WRERR, "WRERR"},   {RDERR, "RDERR"},
    {ERAERR, "ERAERR"}, {MODERR, "MODERR"}, {CODERR, "CODERR"}, {ADRERR, "ADRERR"}, {PARERR, "PARERR"},
    {PSWERR, "PSWERR"}, {LENERR, "LENERR"}, {0, nullptr},
};

// Eight digits with leading zeros, in capitals: 0x1a00 becomes 00001A00.
QString hex8(std::uint32_t value)
{
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QByteArray UcmdPacket::encode() const
{
    // Starts as zeros because bytes 2 and 3 are never set below; decode() does not look at them.
    QByteArray bytes(headerSize, '\0');
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    data[0] = opcode;
    data[1] = seq;
    qToLittleEndian<quint32>(addr, data + 4);
    qToLittleEndian<quint32>(param1, data + 8);
    qToLittleEndian<quint32>(param2, data + 12);
    return bytes + payload;
}

std::optional<UcmdPacket> UcmdPacket::decode(const QByteArray& datagram)
{
    if (datagram.size() < headerSize)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(datagram.constData());
    UcmdPacket packet;
    packet.opcode = data[0];
    packet.seq = data[1];
    packet.addr = qFromLittleEndian<quint32>(data + 4);
    packet.param1 = qFromLittleEndian<quint32>(data + 8);
    packet.param2 = qFromLittleEndian<quint32>(data + 12);
    // Empty when the datagram is exactly one header long.
    packet.payload = datagram.mid(headerSize);
    return packet;
}

bool isUsableLength(qsizetype length)
{
    return length == headerSize || length == headerSize + digestSize || length == headerSize + blockSize;
}

QByteArray ucmdOpcodeName(std::uint8_t code)
{
    for (const OpcodeName* entry = kOpcodeNames; entry->code != 0; ++entry) {
        if (entry->code == code)
            return entry->name;
    }
    return {};
}

std::optional<QString> ucmdCheckReply(const UcmdPacket& packet)
{
    switch (packet.opcode) {
    case WRERR:
        return QStringLiteral("\nERROR: UCMD write to (%1)\n\n").arg(hex8(packet.addr));
    case RDERR:
        return QStringLiteral("\nERROR: UCMD read from (%1)\n\n").arg(hex8(packet.addr));
    case ERAERR:
        return QStringLiteral("\nERROR: UCMD erase at (%1)\n\n").arg(hex8(packet.addr));
    case MODERR:
        // Shown as a signed number: 0xFFFFFFFF reads as -1.
        return QStringLiteral("\nERROR: UCMD oper (%1)\n\n").arg(static_cast<qint32>(packet.param2));
    case CODERR:
        return QStringLiteral("\nERROR: UCMD code (%1)\n\n")
            .arg(QStringLiteral("%1").arg(packet.opcode, 2, 16, QLatin1Char('0')).toUpper());
    case ADRERR:
        return QStringLiteral("\nERROR: UCMD addr (%1)\n\n").arg(hex8(packet.addr));
    case PARERR:
        return QStringLiteral("\nERROR: UCMD param (%1)\n\n").arg(hex8(packet.param2));
    case LENERR:
        return QStringLiteral("\nERROR: UCMD packet len\n\n");
    // Opcodes outside the table end here as well, so an empty result alone does not prove a
    // positive reply.
    default:
        return std::nullopt;
    }
}

} // namespace rz::ucmd
