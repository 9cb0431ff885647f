#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace rz
{

// Why a text cannot go into a gateway command as a value. A control
// character (CR and LF among them) would end or break the command; a
// separator of the command's values would shift the values after it.
enum class CommandTextProblem { None, ControlCharacter, Separator };

CommandTextProblem commandTextProblem(QByteArrayView text, QByteArrayView separators);

inline bool fitsCommand(QByteArrayView text, QByteArrayView separators)
{
    return commandTextProblem(text, separators) == CommandTextProblem::None;
}

} // namespace rz
