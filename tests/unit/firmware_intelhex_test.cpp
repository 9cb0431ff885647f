/*
 * Feeds small hand-made Intel HEX texts to the reader and checks either the kept lines and their
 * kinds or the problem and line number it reports. hexRecord() builds records with a correct
 * checksum, lines() joins them into one text, and parseHexText() takes that text without a file on
 * disk. A result without a file carries an error, which the tests print or compare.
 */
#include "firmware/serial/intelhex.h"
#include "firmware_support.h"

#include <gtest/gtest.h>

using rz::HexLine;
using rz::HexProblem;

namespace
{

// The last line gets its CR LF too. An empty list would still give one blank line, so the "empty"
// case passes an empty string itself.
std::string lines(const QList<QByteArray>& list)
{
    return (list.join("\r\n") + "\r\n").toStdString();
}

const QByteArray kData16 = hexRecord(0x00, 0x0100, QByteArray("0123456789ABCDEF"));
const QByteArray kEndRecord = ":00000001FF";

} // namespace

TEST(FirmwareHexFile, LinesKeepTheirKindsAndText)
{
    const QByteArray startLinear = hexRecord(0x05, 0, QByteArray::fromHex("00001000"));
    const QByteArray startSegment = hexRecord(0x03, 0, QByteArray::fromHex("10000000"));
    const rz::HexReadResult read =
        rz::parseHexText(lines({hexRecord(0x04, 0, QByteArray::fromHex("000F")), kData16, "", "; build 7",
                                startLinear, ":00000009F7", startSegment, kEndRecord}));
    ASSERT_TRUE(read.file) << rz::describeHexError(read.error);
    const std::vector<HexLine>& got = read.file->lines;
    ASSERT_EQ(got.size(), 8u);
    // Skipped lines keep their place, so index i is line i + 1. Both start address records, types
    // 05 and 03 with data, count as skipped; types 09 and 01 are closing.
    const HexLine::Kind kinds[] = {HexLine::Kind::Record,  HexLine::Kind::Record,  HexLine::Kind::Skipped,
                                   HexLine::Kind::Skipped, HexLine::Kind::Skipped, HexLine::Kind::Closing,
                                   HexLine::Kind::Skipped, HexLine::Kind::Closing};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].kind, kinds[i]) << "line " << i + 1;
    EXPECT_EQ(got[1].text, kData16.toStdString()) << "CR LF ends the line; the record stays as in the file";
    EXPECT_EQ(read.file->dataRecords, 1);
    EXPECT_EQ(read.file->startAddressLines, (std::vector<int>{5, 7}));
}

TEST(FirmwareHexFile, BadFilesAreRefusedWithTheLine)
{
    QByteArray badChecksum = kData16;
    // The last checksum digit must really change, so a '0' becomes '1' and any other digit becomes
    // '0'.
    badChecksum[badChecksum.size() - 1] = badChecksum.endsWith('0') ? '1' : '0';
    const struct {
        const char* name;
        QList<QByteArray> file;
        // The count is judged before the checksum: ":05010000414243A0" announces five data bytes
        // and holds three, and its sum is wrong as well, yet NotARecord is expected.
        HexProblem problem;
        int line;
    } cases[] = {
        {"checksum", {kData16, badChecksum, kEndRecord}, HexProblem::BadChecksum, 2},
        {"not hex", {":10010000ZZ", kEndRecord}, HexProblem::NotARecord, 1},
        {"count does not fit", {":05010000414243A0", kEndRecord}, HexProblem::NotARecord, 1},
        {"line too long", {hexRecord(0x00, 0, QByteArray(250, 'x')), kEndRecord}, HexProblem::LineTooLong, 1},
        {"unknown type", {kData16, hexRecord(0x06, 0, "ab"), kEndRecord}, HexProblem::UnknownType, 2},
        {"linear address beyond 1 MiB",
         {hexRecord(0x04, 0, QByteArray::fromHex("0010")), kData16, kEndRecord},
         HexProblem::OutOfFlash,
         1},
        {"segment data beyond 1 MiB",
         {hexRecord(0x02, 0, QByteArray::fromHex("FFFF")), kData16, kEndRecord},
         HexProblem::OutOfFlash,
         2},
        {"record over a 64 KiB boundary",
         {hexRecord(0x00, 0xFFF8, QByteArray(16, 'y')), kEndRecord},
         HexProblem::OutOfFlash,
         1},
        {"records after the end", {kData16, kEndRecord, kData16}, HexProblem::AfterEnd, 3},
        {"no data", {"; nothing", kEndRecord}, HexProblem::NoData, 0},
        {"no end", {kData16}, HexProblem::NoEnd, 0},
        {"empty", {}, HexProblem::NoData, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const rz::HexReadResult read = rz::parseHexText(c.file.isEmpty() ? std::string() : lines(c.file));
        EXPECT_FALSE(read.file);
        EXPECT_EQ(read.error.problem, c.problem);
        EXPECT_EQ(read.error.line, c.line);
        EXPECT_FALSE(rz::describeHexError(read.error).empty());
    }
}

TEST(FirmwareHexFile, LongestLineAndHighestAddressAreTaken)
{
    // 249 data bytes make a line of exactly 509 characters.
    const QByteArray longest = hexRecord(0x00, 0x0000, QByteArray(249, 'z'));
    ASSERT_EQ(longest.size(), 509);
    // With the upper address 0x000F the 16 bytes fill 0xFFFF0 to 0xFFFFF: they end exactly at the
    // 64 KiB boundary and at 1 MiB without crossing either.
    const QByteArray top = hexRecord(0x00, 0xFFF0, QByteArray(16, 't'));
    const rz::HexReadResult read =
        rz::parseHexText(lines({longest, hexRecord(0x04, 0, QByteArray::fromHex("000F")), top, kEndRecord}));
    EXPECT_TRUE(read.file) << rz::describeHexError(read.error);
}

TEST(FirmwareHexFile, MissingFileCannotBeOpened)
{
    const rz::HexReadResult read = rz::readHexFile("/nonexistent/D7403-U-02.20.07.hex");
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error.problem, HexProblem::CannotOpen);
}
