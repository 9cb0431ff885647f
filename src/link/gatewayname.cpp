#include "link/gatewayname.h"

#include "link/gateway.h"

namespace rz
{

GatewayNameProblem gatewayNameProblem(const QByteArray& name)
{
    if (name.isEmpty() || name == unnamedGatewayName)
        return GatewayNameProblem::Empty;
    if (name.size() > gatewayNameMaxLength)
        return GatewayNameProblem::TooLong;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == '[' || c == ']' || c == '=')
            return GatewayNameProblem::UnsafeText;
    }
    // The INI reader trims names; "." and ".." name a folder that is not the gateway's own.
    if (name.contains("..") || name == "." || name.front() == ' ' || name.back() == ' ')
        return GatewayNameProblem::UnsafeText;
    return GatewayNameProblem::None;
}

} // namespace rz
