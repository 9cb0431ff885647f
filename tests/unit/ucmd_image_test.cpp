/*
 * Feeds ldrLoadImage raw and HEX files from a temporary directory and compares the buffer, the
 * length and the error that come back. The first bytes decide the kind: the raw images here open
 * with C2 00, the HEX texts with ":0". The fixture's load() resets image and size, writes the file
 * and calls the loader, so a test reads those two members afterwards. The last test needs no file
 * and checks the word sum that writeCpuWordSum puts into an image in memory.
 */
#include "firmware/ucmd/loaderimage.h"
#include "ucmd_support.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace rz::ucmd;

namespace
{

QByteArray eof()
{
    return hexRecord(1, 0, {});
}

// The step of 7 shares no factor with 256, so up to 256 bytes hold no value twice and a copy
// shifted by a byte shows. filled(4, 'a') gives 97, 104, 111, 118.
QByteArray filled(int size, char first)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(first + i * 7);
    return data;
}

class UcmdImageTest : public ::testing::Test
{
  protected:
    // WriteOnly truncates, so a call with the same name replaces the file. The QFile closes on
    // return, before the loader opens the path.
    QString write(const QByteArray& bytes, const QString& name = "image")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Clearing the buffer and setting size to -1 keeps results of an earlier load in the same test
    // from passing for new ones.
    LoaderResult load(const QByteArray& bytes)
    {
        image = QByteArray(imageBufferSize, '\0');
        size = -1;
        return ldrLoadImage(write(bytes), image, size);
    }

    QTemporaryDir dir;
    QByteArray image;
    int size = -1;
};

// 5000 bytes end 120 short of five kilobytes (5120). size stays at 5000, and the 120 bytes after
// it are zero, where a HEX image has 0xFF in its gaps.
TEST_F(UcmdImageTest, RawImageIsTakenWholeWithItsLastKilobyteFilledWithZero)
{
    QByteArray raw = QByteArray("\xC2\x00", 2) + filled(4998, 'a');
    ASSERT_TRUE(load(raw).ok());
    EXPECT_EQ(size, 5000);
    EXPECT_EQ(image.left(5000), raw);
    EXPECT_EQ(image.mid(5000, 120), QByteArray(120, '\0'));
}

TEST_F(UcmdImageTest, HexRecordsArePlacedAtTheirRealAddresses)
{
    const QByteArray low = filled(16, 'L');
    const QByteArray segment = filled(32, 'S');
    const QByteArray linear = filled(20, 'X');
    const QByteArray nine = filled(8, 'N');
    // The leading address record also makes the text begin ":02"; the 16-byte record in front
    // would make it ":10", which is refused. Type 9 carries the upper half in its address field:
    // 0x0010 gives base 0x100000.
    const QByteArray hex =
        hexRecord(4, 0, QByteArray::fromHex("0000")) + hexRecord(0, 0x0000, low) +
        hexRecord(2, 0, QByteArray::fromHex("1000")) + // segment 0x1000: base 0x10000
        hexRecord(0, 0x0010, segment) +
        hexRecord(4, 0, QByteArray::fromHex("0002")) + // linear 2: base 0x20000
        hexRecord(0, 0x1234, linear) +
        hexRecord(5, 0, QByteArray::fromHex("00000000")) + // a start address places nothing
        hexRecord(9, 0x0010, {}) +                         // base 0x100000
        hexRecord(0, 0x0040, nine) + eof() + hexRecord(0, 0x0000, filled(16, 'Z'));
    ASSERT_TRUE(load(hex).ok());
    EXPECT_EQ(image.mid(0, 16), low);
    EXPECT_EQ(image.mid(0x10010, 32), segment);
    EXPECT_EQ(image.mid(0x21234, 20), linear);
    EXPECT_EQ(image.mid(0x100040, 8), nine);
    // The length is the end of the highest byte placed: 0x100040 + 8.
    EXPECT_EQ(size, 0x100048);
    // Nothing folded into the low 64 KiB, and nothing after the end record.
    EXPECT_EQ(image.mid(16, 0x10000 - 16), QByteArray(0x10000 - 16, char(0xFF)));
}

TEST_F(UcmdImageTest, HexFromAnIndependentWriterEqualsTheBinary)
{
    const QString srecCat = QStandardPaths::findExecutable("srec_cat");
    if (srecCat.isEmpty())
        GTEST_SKIP() << "srec_cat (package srecord) not installed";
    // More than three times 64 KiB, so the HEX file needs address records to reach its end.
    QByteArray binary(200 * 1024 + 77, '\0');
    QRandomGenerator random(24);
    for (char& c : binary)
        c = char(random.bounded(256));
    const QString binPath = write(binary, "image.bin");
    const QString hexPath = dir.filePath("image.hex");
    QProcess::execute(srecCat, {binPath, "-binary", "-o", hexPath, "-intel"});
    QFile hexFile(hexPath);
    ASSERT_TRUE(hexFile.open(QIODevice::ReadOnly));
    const QByteArray hex = hexFile.readAll();
    // The start of a linear address record: count 02, address 0000, type 04, then the first digits
    // of the upper half.
    ASSERT_TRUE(hex.contains(":02000004000"));
    ASSERT_TRUE(load(hex).ok());
    EXPECT_EQ(size, binary.size());
    EXPECT_EQ(image.left(binary.size()), binary);
}

TEST_F(UcmdImageTest, FaultyImagesAreRefusedWithTheirOwnCause)
{
    QByteArray badChecksum = hexRecord(0, 0, filled(4, 'a'));
    // Writing '0', or '1' where a '0' stood, changes the checksum for certain and keeps it a hex
    // digit, so the record fails on its sum and not on its digits.
    badChecksum[badChecksum.size() - 3] = badChecksum[badChecksum.size() - 3] == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray file;
        LoaderError error;
        // The limits are met exactly: 0x7F0000 + 0xFC00 is 8387584, the first offset past the
        // largest image, and both one-kilobyte images end at 1024 (2 + 1022 and 0x3F8 + 8), which
        // is still too small.
        const char* text;
    } cases[] = {
        {"checksum", hexRecord(0, 0, filled(8, 'a')) + badChecksum + eof(), LoaderError::ImageHexRecord,
         "line 2: checksum wrong"},
        {"not hex", QByteArray(":0400000012G45678F0\r\n") + eof(), LoaderError::ImageHexRecord,
         "not a hex digit"},
        {"short", QByteArray(":0400000012\r\n") + eof(), LoaderError::ImageHexRecord,
         "does not match its count"},
        {"type 06", hexRecord(6, 0, filled(2, 'a')) + eof(), LoaderError::ImageHexRecord,
         "record type 06 not supported"},
        {"address record of one byte", hexRecord(4, 0, filled(1, 'a')) + eof(), LoaderError::ImageHexRecord,
         "without two data bytes"},
        {"no end record", hexRecord(0, 0, filled(8, 'a')) + hexRecord(0, 8, filled(255, 'a')),
         LoaderError::ImageHexRecord, "no end-of-file record"},
        {"past the buffer",
         hexRecord(4, 0, QByteArray::fromHex("007F")) + hexRecord(0, 0xFC00, filled(1, 'a')) + eof(),
         LoaderError::ImageTooLarge, "longer than 8387584 bytes"},
        {"raw too long", QByteArray("\xC2\x00", 2) + QByteArray(imageMax - 1, 'r'),
         LoaderError::ImageTooLarge, "longer than 8387584 bytes"},
        {"raw of one kilobyte", QByteArray("\xC2\x00", 2) + QByteArray(1022, 'r'), LoaderError::ImageTooSmall,
         "holds only 1024 bytes"},
        {"hex of one kilobyte", hexRecord(0, 0x3F8, filled(8, 'a')) + eof(), LoaderError::ImageTooSmall,
         "holds only 1024 bytes"},
        {"text", QByteArray("hello"), LoaderError::ImageFormat, "neither a COFF nor a HEX image"},
        // The text must begin ":0", as a record of fewer than 16 bytes or an address record does.
        {"record of 16 bytes first", hexRecord(0, 0, filled(16, 'a')) + eof(), LoaderError::ImageFormat,
         "neither a COFF nor a HEX image"},
    };
    for (const auto& c : cases) {
        const LoaderResult result = load(c.file);
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_TRUE(result.message.contains(QLatin1String(c.text)))
            << c.name << ": " << result.message.toStdString();
    }
}

TEST_F(UcmdImageTest, RawImageOfTheLargestLengthIsTaken)
{
    // The two marker bytes count towards the length, so this is exactly imageMax; the refused raw
    // image above is one byte longer.
    ASSERT_TRUE(load(QByteArray("\xC2\x00", 2) + QByteArray(imageMax - 2, 'r')).ok());
    EXPECT_EQ(size, imageMax);
}

TEST_F(UcmdImageTest, MissingFileCannotBeOpened)
{
    // load() would create a file, so the buffer is set up by hand and the path names a file that
    // was not written.
    image = QByteArray(imageBufferSize, '\0');
    const LoaderResult result = ldrLoadImage(dir.filePath("none.out"), image, size);
    EXPECT_EQ(result.error, LoaderError::ImageOpen);
    EXPECT_EQ(result.message, "\nERROR: open file " + dir.filePath("none.out") + "\n\n");
}

// The sum keeps its low 16 bits: 0x1234 + 0xF000 = 0x10234 is written as 0234. Taking in the word
// before the range would give 79AB, the one after it 0235.
TEST(UcmdCpuHead, WordSumCoversTheFixedRangeAndIsWrittenAsBracketedHex)
{
    QByteArray image(imageBufferSize, '\0');
    auto* data = reinterpret_cast<uchar*>(image.data());
    qToLittleEndian<quint16>(0x7777, data + 0x200E);  // before the range
    qToLittleEndian<quint16>(0x1234, data + 0x2010);  // first word
    qToLittleEndian<quint16>(0xF000, data + 0xDFFFE); // last word
    qToLittleEndian<quint16>(0x0001, data + 0xE0000); // after the range
    writeCpuWordSum(image);
    EXPECT_EQ(image.mid(0x2000, 8), QByteArray("[0234]\0\0", 8));
    EXPECT_EQ(image.mid(0x1FF0, 16), QByteArray(16, '\0'));
    // The text and its two zero bytes end at 0x2008, so the word at 0x200E has to survive.
    EXPECT_EQ(image.mid(0x200E, 2), QByteArray("\x77\x77", 2));
}

} // namespace
