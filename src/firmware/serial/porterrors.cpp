/*
 * Turns a failure number of the port into the sentence for its log by using it as an index into a
 * fixed table.
 */
#include "firmware/serial/porterrors.h"

namespace rz
{

const char* portErrorText(int error)
{
    // The position is the number, so the order must follow PortError; a longer table also needs
    // the upper limit in the return line raised.
    static const char* const texts[] = {
        "Unknown error.",
        "Port has been open.",
        "Port has been closed.",
        "Port can't be open (blocked or open by another application).",
        "Unit was not found on any port.",
        "Unit is not connected (doesn't respond).",
        "Error while writing to unit.",
        "Error while reading unit.",
        "Error while reading unit (timeout).",
        "Error while reading unit (wrong echo).",
        "Repeated error.",
        "Command was refused.",
        "Port mode error.",
        "Modem response: NO DIALTONE.",
        "File can't be open",
    };
    return error >= 1 && error <= 14 ? texts[error] : texts[0];
}

} // namespace rz
