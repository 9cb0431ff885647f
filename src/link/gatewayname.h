#pragma once

#include <QByteArray>

namespace rz
{

// A gateway name is a section of gtws.ini and the name of the gateway's own
// folder and parameter file, so it must not leave that folder or break the
// INI line it is written on.
enum class GatewayNameProblem {
    None,
    Empty,      // empty, or the reserved name "unnamed"
    UnsafeText, // a path separator, "..", "[", "]", "=", a control character, outer blanks
    TooLong,    // longer than gatewayNameMaxLength
};

// The name is the gateway's folder and, with ".ini", its file name: this
// keeps both far below the file system's limit on one name.
inline constexpr int gatewayNameMaxLength = 64;

GatewayNameProblem gatewayNameProblem(const QByteArray& name);

} // namespace rz
