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
};

GatewayNameProblem gatewayNameProblem(const QByteArray& name);

} // namespace rz
