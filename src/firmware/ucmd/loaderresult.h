#pragma once

#include <QString>

namespace rz::ucmd
{

// Why a loader call failed; each cause has its own message text.
enum class LoaderError {
    None,
    ArgumentsRefused, // the argument vector (message: the reason and the usage text)
    OperationUnsupported,
    MemoryAlloc,
    LogOpen,
    SocketOpen,
    Send,
    Receive,
    ErrorReply,          // the board answered with an error code
    ImageOpen,           // the image file cannot be read
    ImageFormat,         // neither raw COFF nor HEX text
    ImageHexRecord,      // a HEX record is malformed, has a wrong checksum or an unknown type
    ImageTooLarge,       // longer than the image buffer or the board's memory area
    ImageTooSmall,       // 1024 bytes or less: nothing beyond the first block
    LoginRefused,        // the eleventh password challenge in one MODE exchange
    NoAnswer,            // six MODE requests in a row without a usable reply
    LateAnswers,         // as NoAnswer, but answers came, each after the next MODE had gone
    EraseStalled,        // no erase progress within the limit, or an ERAOK of no length
    EraseRefused,        // the board's erase area cannot be what it means; nothing erased
    EraseStepRefused,    // the board erased a step the loader cannot go on with: the flash is partly erased
    WriteStalled,        // no WROK within the limit
    WriteUnacknowledged, // no WROK within the limit, and none of the oldest block's sends answered
    Cancelled,           // the progress window was closed
};

struct LoaderResult {
    LoaderError error = LoaderError::None;
    QString message;

    bool ok() const { return error == LoaderError::None; }
    static LoaderResult success() { return {}; }
    static LoaderResult failure(LoaderError error, const QString& message) { return {error, message}; }
};

} // namespace rz::ucmd
