/*
 * Tests the 133-byte blocks of the transfer without any channel: first the CRC, then the data and
 * end frames, then the verdict on a block that came in. The layout test takes the CRC function as
 * its reference, so a wrong CRC shows up only against the fixed values of the first test. The
 * verdict test feeds frames from both builders, whole or with one byte altered, back into the
 * check.
 */
#include "voice/xmodemframe.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace
{

using rz::BlockCheck;
using rz::XmodemFrame;

TEST(XmodemFrame, CrcIsCrc16Xmodem)
{
    const QByteArray check = "123456789";
    EXPECT_EQ(rz::xmodemCrc16(reinterpret_cast<const quint8*>(check.constData()), check.size()), 0x31C3);
    // A CRC register that starts at 0 stays 0 over zero bytes; a start value of 0xFFFF would give
    // something else here.
    const QByteArray zeros(128, '\0');
    EXPECT_EQ(rz::xmodemCrc16(reinterpret_cast<const quint8*>(zeros.constData()), zeros.size()), 0x0000);
    const QByteArray a = "A";
    EXPECT_EQ(rz::xmodemCrc16(reinterpret_cast<const quint8*>(a.constData()), a.size()), 0x58E5);
}

TEST(XmodemFrame, DataFrameLayoutWithNumberComplementPaddingAndCrc)
{
    const struct {
        int number;
        quint8 onWire;
        quint8 complement;
    } cases[] = {{1, 0x01, 0xFE}, {255, 0xFF, 0x00}, {256, 0x00, 0xFF}, {257, 0x01, 0xFE}};
    for (const auto& c : cases) {
        // The cast cuts the running number to one byte: 256 goes out as 0x00 with complement 0xFF,
        // and 257 as 0x01 again.
        const XmodemFrame frame = rz::xmodemDataFrame(quint8(c.number), QByteArrayView("\x7f\x80", 2));
        EXPECT_EQ(frame[0], 0x01);
        EXPECT_EQ(frame[1], c.onWire) << c.number;
        EXPECT_EQ(frame[2], c.complement) << c.number;
        EXPECT_EQ(frame[3], 0x7F);
        EXPECT_EQ(frame[4], 0x80);
        for (int i = 5; i < 131; ++i)
            ASSERT_EQ(frame[i], 0x00) << "filler at " << i;
        // The CRC covers the 128 data bytes, filler included, but not the three header bytes; it
        // goes out high byte first.
        const quint16 crc = rz::xmodemCrc16(frame.data() + 3, 128);
        EXPECT_EQ(frame[131], crc >> 8);
        EXPECT_EQ(frame[132], crc & 0xff);
    }
}

TEST(XmodemFrame, EndFrameIsEotAnd132Zeros)
{
    const XmodemFrame end = rz::xmodemEndFrame();
    EXPECT_EQ(end.size(), 133u);
    EXPECT_EQ(end[0], 0x04);
    for (int i = 1; i < 133; ++i)
        ASSERT_EQ(end[i], 0x00);
}

TEST(XmodemFrame, CheckBlockJudgesAgainstTheLastAcceptedNumber)
{
    const XmodemFrame good = rz::xmodemDataFrame(8, QByteArrayView("voice", 5));
    // Works on a copy and leaves the CRC as it was, so each altered case differs from the good
    // frame in a single byte.
    const auto altered = [&good](int at, quint8 value) {
        XmodemFrame f = good;
        f[at] = value;
        return f;
    };
    const struct {
        const char* name;
        XmodemFrame frame;
        quint8 lastAccepted;
        BlockCheck expected;
    } cases[] = {
        {"next frame", good, 7, BlockCheck::Good},
        {"end", rz::xmodemEndFrame(), 7, BlockCheck::End},
        {"same number again", good, 8, BlockCheck::Repeated},
        {"skips a number", good, 6, BlockCheck::Bad},
        {"not SOH", altered(0, 0x02), 7, BlockCheck::Bad},
        {"complement wrong", altered(2, 0xF6), 7, BlockCheck::Bad},
        {"data altered", altered(50, 0x55), 7, BlockCheck::Bad},
        {"crc low altered", altered(132, quint8(good[132] ^ 1)), 7, BlockCheck::Bad},
        {"crc high altered", altered(131, quint8(good[131] ^ 0x80)), 7, BlockCheck::Bad},
        {"number 0 follows 255", rz::xmodemDataFrame(0, {}), 255, BlockCheck::Good},
        {"first frame", rz::xmodemDataFrame(1, {}), 0, BlockCheck::Good},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::xmodemCheckBlock(c.frame, c.lastAccepted), c.expected) << c.name;
}

} // namespace
