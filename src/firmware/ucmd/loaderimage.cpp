/*
 * Loads a board image file into the upgrade's buffer and computes the word sum of the CPU image.
 * ldrLoadImage() tells the format by the first two bytes and hands the contents to ldrReadRaw() or
 * ldrReadHex(), which checks each record with decodeRecord() before copying its data. A failure
 * can leave the buffer partly overwritten, so it counts only after success. writeCpuWordSum() has
 * to follow the load, as it sums the filled buffer and then puts the result into it.
 */
#include "firmware/ucmd/loaderimage.h"

#include "firmware/ucmd/ucmdpacket.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cctype>
#include <cstring>
#include <optional>

namespace rz::ucmd
{

namespace
{

// The sum starts behind the text at 0x2000, so writing the text does not change it and a repeated
// call gives the same result.
constexpr int kSumStart = 0x2010;
constexpr int kSumEnd = 0xE0000;
constexpr int kSumText = 0x2000;

LoaderResult hexError(const QString& fileName, int line, const QString& what)
{
    return LoaderResult::failure(
        LoaderError::ImageHexRecord,
        QStringLiteral("\nERROR: HEX file %1, line %2: %3\n\n").arg(fileName).arg(line).arg(what));
}

LoaderResult tooLarge(const QString& fileName)
{
    return LoaderResult::failure(
        LoaderError::ImageTooLarge,
        QStringLiteral("\nERROR: file %1 is longer than %2 bytes\n\n").arg(fileName).arg(imageMax));
}

struct HexRecord {
    int count = 0;
    std::uint32_t address = 0;
    int type = 0;
    QByteArray data;
};

// Decodes ":LLAAAATT<data>CC"; the text is checked, nothing is guessed.
std::optional<QString> decodeRecord(QByteArray text, HexRecord& record)
{
    // Trimming removes the carriage return of a CRLF line; mid(1) drops the colon.
    text = text.trimmed().mid(1);
    if (text.size() % 2 != 0)
        return QStringLiteral("odd number of hex digits");
    // fromHex() skips characters that are not hex digits, so they have to be caught first.
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QStringLiteral("not a hex digit");
    }
    const QByteArray bytes = QByteArray::fromHex(text);
    // Count, two address bytes, type and checksum make five bytes even without data, as in
    // ":00000001FF".
    if (bytes.size() < 5)
        return QStringLiteral("record too short");
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    record.count = b[0];
    if (bytes.size() != record.count + 5)
        return QStringLiteral("record length does not match its count");
    // The sum wraps at 256 and takes in the checksum byte: 00 00 00 01 FF add up to 0x100, which
    // leaves 0.
    quint8 sum = 0;
    for (uchar c : bytes)
        sum += c;
    if (sum != 0)
        return QStringLiteral("checksum wrong");
    record.address = std::uint32_t(b[1]) << 8 | b[2];
    record.type = b[3];
    record.data = bytes.mid(4, record.count);
    return std::nullopt;
}

} // namespace

LoaderResult ldrLoadImage(const QString& fileName, QByteArray& image, int& imageSize)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return LoaderResult::failure(LoaderError::ImageOpen,
                                     QStringLiteral("\nERROR: open file %1\n\n").arg(fileName));
    // peek() does not move the file position, so the read below still gets these two bytes.
    const QByteArray head = file.peek(2);
    const bool raw = head == QByteArray("\xC2\x00", 2);
    if (!raw && head != ":0")
        return LoaderResult::failure(
            LoaderError::ImageFormat,
            QStringLiteral("\nERROR: file %1 is neither a COFF nor a HEX image\n\n").arg(fileName));
    // One byte more than a raw image may hold tells a file that is too long.
    const QByteArray bytes = raw ? file.read(imageMax + 1) : file.readAll();
    // A read that fails midway can return fewer bytes; without this check a raw image could pass
    // as a shorter one.
    if (file.error() != QFileDevice::NoError)
        return LoaderResult::failure(LoaderError::ImageOpen,
                                     QStringLiteral("\nERROR: read file %1\n\n").arg(fileName));
    const LoaderResult result =
        raw ? ldrReadRaw(bytes, fileName, image, imageSize) : ldrReadHex(bytes, fileName, image, imageSize);
    if (!result.ok())
        return result;
    // The body starts at the second kilobyte: a shorter image would send nothing.
    if (imageSize <= blockSize)
        return LoaderResult::failure(
            LoaderError::ImageTooSmall,
            QStringLiteral("\nERROR: file %1 holds only %2 bytes (more than %3 needed)\n\n")
                .arg(fileName)
                .arg(imageSize)
                .arg(blockSize));
    return LoaderResult::success();
}

LoaderResult ldrReadRaw(const QByteArray& file, const QString& fileName, QByteArray& image, int& imageSize)
{
    if (file.size() > imageMax)
        return tooLarge(fileName);
    if (image.size() < imageBufferSize)
        image.resize(imageBufferSize);
    std::memcpy(image.data(), file.constData(), size_t(file.size()));
    // 1500 bytes give a pieceEnd of 2048, so 1500 to 2047 are zeroed; 2048 bytes give 3072, a
    // whole kilobyte of zeros. At imageMax it is just imageBufferSize.
    const qsizetype pieceEnd = (file.size() / blockSize + 1) * blockSize;
    std::memset(image.data() + file.size(), 0,
                size_t(qMin<qsizetype>(pieceEnd, imageBufferSize) - file.size()));
    imageSize = int(file.size());
    return LoaderResult::success();
}

LoaderResult ldrReadHex(const QByteArray& file, const QString& fileName, QByteArray& image, int& imageSize)
{
    if (image.size() < imageBufferSize)
        image.resize(imageBufferSize);
    // Addresses that no data record covers keep this value.
    image.fill(char(0xFF));
    // 64 bits keep the end address from wrapping: base 0xFFFF0000, address 0xFFFF and count 0xFF
    // give 0x1000000FE, which the limit refuses, where 32 bits would leave 0xFE.
    std::uint64_t base = 0;
    std::uint64_t highest = 0;
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        if (!lines[i].startsWith(':'))
            continue;
        HexRecord record;
        if (const auto problem = decodeRecord(lines[i], record))
            return hexError(fileName, lineNumber, *problem);
        switch (record.type) {
        case 0x00: {
            const std::uint64_t start = base + record.address;
            const std::uint64_t end = start + std::uint64_t(record.count);
            if (end > std::uint64_t(imageMax))
                return tooLarge(fileName);
            std::memcpy(image.data() + start, record.data.constData(), size_t(record.count));
            highest = qMax(highest, end);
            break;
        }
        case 0x01:
            imageSize = int(highest);
            return LoaderResult::success();
        case 0x02:
        case 0x04:
            if (record.count != 2)
                return hexError(fileName, lineNumber,
                                QStringLiteral("address record without two data bytes"));
            // The new base replaces the old one. Value 0x1000 in a type 02 record and value 0x0001
            // in a type 04 record both give 0x10000.
            base = std::uint64_t(qFromBigEndian<quint16>(record.data.constData()))
                   << (record.type == 0x02 ? 4 : 16);
            break;
        case 0x09:
            base = std::uint64_t(record.address) << 16;
            break;
        case 0x03:
        case 0x05:
            break;
        default:
            return hexError(
                fileName, lineNumber,
                QStringLiteral("record type %1 not supported").arg(record.type, 2, 16, QLatin1Char('0')));
        }
    }
    // Only a type 01 record ends the load well, so a file cut off between two records is refused
    // too.
    return hexError(fileName, int(lines.size()), QStringLiteral("no end-of-file record"));
}

std::uint16_t cpuWordSum(const QByteArray& image)
{
    std::uint16_t sum = 0;
    const auto* data = reinterpret_cast<const uchar*>(image.constData());
    // The bounds are those of the buffer, not of the image's length, so the fill behind a short
    // image is summed as well. The last word is at 0xDFFFE.
    for (int offset = kSumStart; offset + 1 < kSumEnd && offset + 1 < image.size(); offset += 2)
        sum = std::uint16_t(sum + qFromLittleEndian<quint16>(data + offset));
    return sum;
}

void writeCpuWordSum(QByteArray& image)
{
    // Seven bytes with the zero: a sum of 0x1A2 gives "[01A2]". The copy below does not check the
    // buffer's size; the readers above make it large enough.
    const QByteArray text = QString::asprintf("[%04X]", cpuWordSum(image)).toLatin1() + '\0';
    std::memcpy(image.data() + kSumText, text.constData(), size_t(text.size()));
}

} // namespace rz::ucmd
