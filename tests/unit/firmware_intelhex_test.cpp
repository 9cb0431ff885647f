#include "firmware/serial/intelhex.h"
#include "firmware_support.h"

#include <gtest/gtest.h>

using rz::HexLine;
using rz::HexProblem;

namespace
{

std::string lines(const QList<QByteArray>& list)
{
    return (list.join("\r\n") + "\r\n").toStdString();
}

const QByteArray data16 = hexRecord(0x00, 0x0100, QByteArray("0123456789ABCDEF"));
const QByteArray endRecord = ":00000001FF";

} // namespace

TEST(FirmwareHexFile, LinesKeepTheirKindsAndText)
{
    const QByteArray startLinear = hexRecord(0x05, 0, QByteArray::fromHex("00001000"));
    const QByteArray startSegment = hexRecord(0x03, 0, QByteArray::fromHex("10000000"));
    const rz::HexReadResult read =
        rz::parseHexText(lines({hexRecord(0x04, 0, QByteArray::fromHex("000F")), data16, "", "; build 7",
                                startLinear, ":00000009F7", startSegment, endRecord}));
    ASSERT_TRUE(read.file) << rz::describeHexError(read.error);
    const std::vector<HexLine>& got = read.file->lines;
    ASSERT_EQ(got.size(), 8u);
    const HexLine::Kind kinds[] = {HexLine::Kind::Record,  HexLine::Kind::Record,  HexLine::Kind::Skipped,
                                   HexLine::Kind::Skipped, HexLine::Kind::Skipped, HexLine::Kind::Closing,
                                   HexLine::Kind::Skipped, HexLine::Kind::Closing};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].kind, kinds[i]) << "line " << i + 1;
    EXPECT_EQ(got[1].text, data16.toStdString()) << "CR LF ends the line; the record stays as in the file";
    EXPECT_EQ(read.file->dataRecords, 1);
    EXPECT_EQ(read.file->startAddressLines, (std::vector<int>{5, 7}));
}

TEST(FirmwareHexFile, BadFilesAreRefusedWithTheLine)
{
    QByteArray badChecksum = data16;
    badChecksum[badChecksum.size() - 1] = badChecksum.endsWith('0') ? '1' : '0';
    const struct {
        const char* name;
        QList<QByteArray> file;
        HexProblem problem;
        int line;
    } cases[] = {
        {"checksum", {data16, badChecksum, endRecord}, HexProblem::BadChecksum, 2},
        {"not hex", {":10010000ZZ", endRecord}, HexProblem::NotARecord, 1},
        {"count does not fit", {":05010000414243A0", endRecord}, HexProblem::NotARecord, 1},
        {"line too long", {hexRecord(0x00, 0, QByteArray(250, 'x')), endRecord}, HexProblem::LineTooLong, 1},
        {"unknown type", {data16, hexRecord(0x06, 0, "ab"), endRecord}, HexProblem::UnknownType, 2},
        {"linear address beyond 1 MiB",
         {hexRecord(0x04, 0, QByteArray::fromHex("0010")), data16, endRecord},
         HexProblem::OutOfFlash,
         1},
        {"segment data beyond 1 MiB",
         {hexRecord(0x02, 0, QByteArray::fromHex("FFFF")), data16, endRecord},
         HexProblem::OutOfFlash,
         2},
        {"record over a 64 KiB boundary",
         {hexRecord(0x00, 0xFFF8, QByteArray(16, 'y')), endRecord},
         HexProblem::OutOfFlash,
         1},
        {"records after the end", {data16, endRecord, data16}, HexProblem::AfterEnd, 3},
        {"no data", {"; nothing", endRecord}, HexProblem::NoData, 0},
        {"no end", {data16}, HexProblem::NoEnd, 0},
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
    const QByteArray top = hexRecord(0x00, 0xFFF0, QByteArray(16, 't'));
    const rz::HexReadResult read =
        rz::parseHexText(lines({longest, hexRecord(0x04, 0, QByteArray::fromHex("000F")), top, endRecord}));
    EXPECT_TRUE(read.file) << rz::describeHexError(read.error);
}

TEST(FirmwareHexFile, MissingFileCannotBeOpened)
{
    const rz::HexReadResult read = rz::readHexFile("/nonexistent/D7403-U-02.20.07.hex");
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error.problem, HexProblem::CannotOpen);
}
