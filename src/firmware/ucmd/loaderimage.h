#pragma once

#include "firmware/ucmd/loaderresult.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rz::ucmd
{

// The image buffer of one upgrade, and the most of it an image may fill.
constexpr int imageBufferSize = 0x800000;
constexpr int imageMax = 0x7FFC00;

// Reads a board image into `image` (imageBufferSize bytes, zero-filled):
// raw COFF (starting 0xC2 0x00) or Intel HEX text (starting ":0"). The whole
// file is checked before anything is placed on the board: every HEX record's
// form and checksum and its type, and the image's length. On success
// `imageSize` is the raw length, or the highest end address of the HEX data.
LoaderResult ldrLoadImage(const QString& fileName, QByteArray& image, int& imageSize);

// Raw image: the file's bytes from offset 0, the rest of its last kilobyte zero.
LoaderResult ldrReadRaw(const QByteArray& file, const QString& fileName, QByteArray& image, int& imageSize);

// HEX text: `image` is filled with 0xFF, then data records (type 00) go to
// their address above the current base. The base comes from the extended
// segment (02: value * 16) and extended linear (04: value * 65536) address
// records and from a type 09 record (its address field * 65536). Records 03
// and 05 (start addresses) place nothing; 01 ends the file; other types are
// refused.
LoaderResult ldrReadHex(const QByteArray& file, const QString& fileName, QByteArray& image, int& imageSize);

// The CPU board's head: the 16-bit sum of the little-endian words at 0x2010 up
// to 0xE0000, written as "[%04X]" and a zero byte at offset 0x2000.
void writeCpuWordSum(QByteArray& image);
std::uint16_t cpuWordSum(const QByteArray& image);

} // namespace rz::ucmd
