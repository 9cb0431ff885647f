/*
 * Turns the text of an Intel HEX file into the list of lines the loader sends, or into the first
 * problem found. readHexFile loads the bytes and hands them to parseHexText, which cuts them into
 * lines and passes them in file order to a single Checker. The Checker carries the base address
 * and the end-of-file mark from line to line, so a line's verdict depends on the ones before it.
 * On failure only the error is set and the result's file stays empty.
 */
#include "firmware/serial/intelhex.h"

#include <fstream>
#include <sstream>

namespace rz
{

namespace
{

enum RecordType : int {
    Data = 0x00,
    EndOfFile = 0x01,
    ExtendedSegment = 0x02,
    StartSegment = 0x03,
    ExtendedLinear = 0x04,
    StartLinear = 0x05,
    // Intel HEX itself defines types 00 to 05 only; this one is accepted as a closing record with
    // whatever length it has.
    BlockEnd = 0x09,
};

// A character that is no hex digit gives -1, which recordBytes tells apart from the digit values 0
// to 15.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of ":..." when it is well formed (count byte fits, checksum aside).
std::optional<std::vector<int>> recordBytes(const std::string& line)
{
    // The shortest record is the colon and five bytes (count, two for the address, type,
    // checksum), 11 characters. This check lets the callers index the first four bytes, and the
    // even digit count keeps line[i + 1] inside the line.
    if (line.size() < 11 || (line.size() - 1) % 2 != 0)
        return std::nullopt;
    std::vector<int> bytes;
    for (std::size_t i = 1; i < line.size(); i += 2) {
        const int high = hexValue(line[i]);
        const int low = hexValue(line[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(high * 16 + low);
    }
    // The count byte covers the data alone, hence the 5 for the other bytes: a count of 0x10 needs
    // 21 bytes, a line of 43 characters.
    if (static_cast<std::size_t>(bytes[0]) + 5 != bytes.size())
        return std::nullopt;
    return bytes;
}

// Use one object per file and stop at its first error; base_ and endSeen_ describe the lines taken
// so far.
class Checker
{
  public:
    std::optional<HexFileError> take(const std::string& line, int number, HexFile& file)
    {
        HexLine entry;
        entry.text = line;
        if (line.size() > hexLineLimit)
            return HexFileError{HexProblem::LineTooLong, number};
        // Kept as Skipped, also after the end-of-file record, so that lines[i] stays line i + 1 of
        // the file.
        if (line.empty() || line[0] != ':') {
            file.lines.push_back(entry);
            return std::nullopt;
        }
        if (endSeen_)
            return HexFileError{HexProblem::AfterEnd, number};
        const std::optional<std::vector<int>> bytes = recordBytes(line);
        if (!bytes)
            return HexFileError{HexProblem::NotARecord, number};
        int sum = 0;
        for (int b : *bytes)
            sum += b;
        // The sum includes the checksum byte, which brings the low byte to zero: ":00000001FF"
        // adds up to 0x01 + 0xFF = 0x100.
        if ((sum & 0xFF) != 0)
            return HexFileError{HexProblem::BadChecksum, number};
        const int count = (*bytes)[0];
        const std::uint32_t offset = static_cast<std::uint32_t>((*bytes)[1] * 256 + (*bytes)[2]);
        // Only address records use this value; -1 marks a length other than two bytes, which they
        // refuse.
        const int value = count == 2 ? (*bytes)[4] * 256 + (*bytes)[5] : -1;
        switch ((*bytes)[3]) {
        case Data:
            // Ending exactly on the boundary is allowed: offset 0xFFF0 with 0x10 bytes gives
            // 0x10000 and passes, with 0x11 bytes it fails. base_ is below the flash size here, so
            // the sum cannot wrap.
            if (offset + count > 0x10000 || base_ + offset + count > gatewayFlashSize)
                return HexFileError{HexProblem::OutOfFlash, number};
            entry.kind = HexLine::Kind::Record;
            // An empty data record is still sent, but a file with no others is reported as NoData.
            if (count > 0)
                ++file.dataRecords;
            break;
        case ExtendedSegment:
        case ExtendedLinear:
            if (value < 0)
                return HexFileError{HexProblem::NotARecord, number};
            // A segment counts in units of 16 bytes, a linear base in units of 64 KiB: segment
            // 0x1234 gives 0x12340, linear 0x000F gives 0xF0000, and linear 0x0010 gives 0x100000,
            // just outside the flash.
            base_ = (*bytes)[3] == ExtendedSegment ? static_cast<std::uint32_t>(value) << 4
                                                   : static_cast<std::uint32_t>(value) << 16;
            if (base_ >= gatewayFlashSize)
                return HexFileError{HexProblem::OutOfFlash, number};
            entry.kind = HexLine::Kind::Record;
            break;
        case StartSegment:
        case StartLinear:
            // The boot loader reads type 05 as its own block command; a start
            // address has no place on the wire and is left out.
            file.startAddressLines.push_back(number);
            break;
        case EndOfFile:
            if (count != 0)
                return HexFileError{HexProblem::NotARecord, number};
            endSeen_ = true;
            entry.kind = HexLine::Kind::Closing;
            break;
        case BlockEnd:
            entry.kind = HexLine::Kind::Closing;
            break;
        default:
            return HexFileError{HexProblem::UnknownType, number};
        }
        file.lines.push_back(entry);
        return std::nullopt;
    }

    bool endSeen() const { return endSeen_; }

  private:
    std::uint32_t base_ = 0;
    bool endSeen_ = false;
};

} // namespace

std::string describeHexError(const HexFileError& error)
{
    const std::string where = error.line > 0 ? "Line " + std::to_string(error.line) + ": " : std::string();
    switch (error.problem) {
    case HexProblem::CannotOpen:
        return "The firmware file cannot be opened.";
    case HexProblem::LineTooLong:
        return where + "the line is longer than " + std::to_string(hexLineLimit) + " characters.";
    case HexProblem::NotARecord:
        return where + "not a valid Intel HEX record.";
    case HexProblem::BadChecksum:
        return where + "the record's checksum is wrong.";
    case HexProblem::UnknownType:
        return where + "the gateway takes no record of this type.";
    case HexProblem::OutOfFlash:
        return where + "the data lies outside the gateway's flash memory (1 MiB) or runs over a 64 KiB "
                       "boundary.";
    case HexProblem::AfterEnd:
        return where + "records follow the end-of-file record.";
    case HexProblem::NoData:
        return "The firmware file holds no data record.";
    case HexProblem::NoEnd:
        return "The firmware file has no end-of-file record.";
    }
    return {};
}

HexReadResult parseHexText(const std::string& text)
{
    HexReadResult result;
    HexFile file;
    Checker checker;
    std::size_t start = 0;
    int number = 0;
    // A line feed at the very end of the text adds no empty line, because start then equals the
    // size. A last line without one is still taken.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (const std::optional<HexFileError> error = checker.take(line, ++number, file)) {
            result.error = *error;
            return result;
        }
    }
    // Tested before the missing end, so an empty file reports NoData rather than NoEnd.
    if (file.dataRecords == 0) {
        result.error = {HexProblem::NoData, 0};
        return result;
    }
    if (!checker.endSeen()) {
        result.error = {HexProblem::NoEnd, 0};
        return result;
    }
    result.file = std::move(file);
    return result;
}

HexReadResult readHexFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        HexReadResult result;
        result.error = {HexProblem::CannotOpen, 0};
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        HexReadResult result;
        result.error = {HexProblem::CannotOpen, 0};
        return result;
    }
    return parseHexText(text.str());
}

} // namespace rz
