/*
 * Checks a value's bytes for control characters and separators; a control character outranks a
 * separator found before it.
 */
#include "link/commandtext.h"

namespace rz
{

CommandTextProblem commandTextProblem(QByteArrayView text, QByteArrayView separators)
{
    CommandTextProblem found = CommandTextProblem::None;
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up do not compare below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return CommandTextProblem::ControlCharacter;
        if (separators.contains(c))
            found = CommandTextProblem::Separator;
    }
    return found;
}

} // namespace rz
