#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz
{

// The gateway's flash takes addresses below 1 MiB (20 address bits); the
// boot loader places extended segment (02) and extended linear (04) records
// within that window only.
constexpr std::uint32_t gatewayFlashSize = 0x100000;
// Longest line the loader handles; a longer one is refused, never cut.
constexpr std::size_t hexLineLimit = 509;

// One line of a firmware file as the loader sends it.
struct HexLine {
    enum class Kind {
        Skipped, // blank, comment, or a start address the boot loader takes none of
        Record,  // data or extended address: goes out in a block
        Closing, // end of file (01) or type 09: sent alone after its block
    };
    Kind kind = Kind::Skipped;
    std::string text; // the record as in the file, without its line end
};

struct HexFile {
    std::vector<HexLine> lines; // every line of the file, in order
    int dataRecords = 0;
    // File line numbers (1-based) of the start-address records (03, 05) left out.
    std::vector<int> startAddressLines;
};

enum class HexProblem {
    CannotOpen,
    LineTooLong,
    NotARecord, // bad hex digits, odd length, or a length byte that does not fit
    BadChecksum,
    UnknownType,
    OutOfFlash, // data outside the flash, or a record running over a 64 KiB boundary
    AfterEnd,   // records after the end-of-file record
    NoData,
    NoEnd,
};

struct HexFileError {
    HexProblem problem = HexProblem::CannotOpen;
    int line = 0; // 1-based; 0 for the whole file
};

// A plain-English account of the problem, naming the line.
std::string describeHexError(const HexFileError& error);

// Reads and checks the whole file before anything is sent: every record's
// checksum and length, known record types, addresses within the flash, at
// least one data record and an end-of-file record. A line end of CR LF reads
// as one line end.
struct HexReadResult {
    std::optional<HexFile> file;
    HexFileError error;
};
HexReadResult readHexFile(const std::string& path);
HexReadResult parseHexText(const std::string& text);

} // namespace rz
