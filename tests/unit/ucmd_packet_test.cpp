/*
 * Checks the packet layer of the loader without a board or a network. One packet with distinct
 * bytes goes through encode and back through decode, so a field in the wrong place or byte order
 * shows up. The length check, the opcode names and the error messages are each run over a table of
 * cases. The tests share no state and can run in any order.
 */
#include "firmware/ucmd/ucmdpacket.h"

#include <gtest/gtest.h>

using namespace rz::ucmd;

namespace
{

TEST(UcmdPacket, HeaderIsLittleEndianWithReservedZeroAndPayloadBehind)
{
    UcmdPacket packet;
    packet.opcode = WRITE;
    packet.seq = 0xB7;
    packet.addr = 0x11223344;
    packet.param1 = 0x55667788;
    packet.param2 = 0x99AABBCC;
    packet.payload = QByteArray("\x01\x02\x03", 3);
    const QByteArray bytes = packet.encode();
    // One 32-bit word per line: 0x11223344 must go out as 44 33 22 11.
    EXPECT_EQ(bytes.toHex(), QByteArray("33b70000"
                                        "44332211"
                                        "88776655"
                                        "ccbbaa99"
                                        "010203"));
    const auto back = UcmdPacket::decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->opcode, WRITE);
    EXPECT_EQ(back->seq, 0xB7);
    EXPECT_EQ(back->addr, 0x11223344u);
    EXPECT_EQ(back->param1, 0x55667788u);
    EXPECT_EQ(back->param2, 0x99AABBCCu);
    EXPECT_EQ(back->payload, packet.payload);
    // The header takes 16 bytes, so 15 cannot be decoded. The 19 bytes above do decode although
    // isUsableLength is a separate, stricter check.
    EXPECT_FALSE(UcmdPacket::decode(bytes.left(15)));
}

TEST(UcmdPacket, OnlyTheThreeLengthsInUseAreUsable)
{
    for (int length : {16, 32, 1040})
        EXPECT_TRUE(isUsableLength(length)) << length;
    // Includes the neighbours of each usable length, to catch a range test in place of exact
    // matches.
    for (int length : {0, 15, 17, 20, 31, 33, 1039, 1041, 1600})
        EXPECT_FALSE(isUsableLength(length)) << length;
}

TEST(UcmdPacket, OpcodeNamesAndTheEmptyNameOfAnUnknownCode)
{
    // An OK reply is its request plus 0x60 and an error reply plus 0x70: 0x33, 0x93, 0xA3.
    const struct {
        std::uint8_t code;
        const char* name;
    } cases[] = {{0x33, "WRITE"},  {0x35, "READ"},   {0x36, "ERASE"},  {0x39, "MODE"},   {0x93, "WROK"},
                 {0x95, "RDOK"},   {0x96, "ERAOK"},  {0x99, "MODOK"},  {0xA3, "WRERR"},  {0xA5, "RDERR"},
                 {0xA6, "ERAERR"}, {0xA9, "MODERR"}, {0xC3, "CODERR"}, {0xC5, "ADRERR"}, {0xC6, "PARERR"},
                 {0xC9, "PSWERR"}, {0xCA, "LENERR"}, {0x00, ""},       {0x34, ""},       {0xFF, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ucmdOpcodeName(c.code), QByteArray(c.name)) << int(c.code);
}

TEST(UcmdPacket, ErrorRepliesGiveTheirMessageWithTheFieldTheyShow)
{
    const struct {
        std::uint8_t opcode;
        const char* message; // nullptr: not an error reply
    } cases[] = {
        {WRERR, "\nERROR: UCMD write to (0A0B0C0D)\n\n"},
        {RDERR, "\nERROR: UCMD read from (0A0B0C0D)\n\n"},
        {ERAERR, "\nERROR: UCMD erase at (0A0B0C0D)\n\n"},
        {MODERR, "\nERROR: UCMD oper (4)\n\n"},
        {CODERR, "\nERROR: UCMD code (C3)\n\n"},
        {ADRERR, "\nERROR: UCMD addr (0A0B0C0D)\n\n"},
        {PARERR, "\nERROR: UCMD param (00000004)\n\n"},
        {LENERR, "\nERROR: UCMD packet len\n\n"},
        {PSWERR, nullptr},
        {WROK, nullptr},
        {ERAOK, nullptr},
        {MODOK, nullptr},
        {0x42, nullptr},
    };
    for (const auto& c : cases) {
        UcmdPacket packet;
        packet.opcode = c.opcode;
        packet.addr = 0x0A0B0C0D;
        // Differs from param2, so a message built from the wrong parameter would show 7 instead of
        // 4.
        packet.param1 = 7;
        packet.param2 = 4;
        const auto message = ucmdCheckReply(packet);
        if (c.message) {
            ASSERT_TRUE(message) << int(c.opcode);
            EXPECT_EQ(*message, QString::fromLatin1(c.message));
        } else {
            EXPECT_FALSE(message) << int(c.opcode);
        }
    }
}

} // namespace
