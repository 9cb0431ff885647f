/*
 * Maps each gateway kind to its two-letter code and channel count, and a code back to its kind.
 */
#include "emulator/gatewaykind.h"

#include <ostream>

namespace rz::emu
{

QByteArray kindCode(GatewayKind kind)
{
    switch (kind) {
    case GatewayKind::ZQ:
        return "ZQ";
    case GatewayKind::ZW:
        return "ZW";
    case GatewayKind::ZX:
        return "ZX";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new kind lacks its own.
    return "ZQ";
}

int kindChannels(GatewayKind kind)
{
    switch (kind) {
    case GatewayKind::ZQ:
        return 32;
    case GatewayKind::ZW:
        return 16;
    case GatewayKind::ZX:
        return 8;
    }
    return 32;
}

std::optional<GatewayKind> kindFromCode(const QByteArray& code)
{
    // Blanks and case don't matter: " zw\r\n" becomes "ZW".
    const QByteArray upper = code.trimmed().toUpper();
    for (GatewayKind kind : {GatewayKind::ZQ, GatewayKind::ZW, GatewayKind::ZX}) {
        if (upper == kindCode(kind))
            return kind;
    }
    return std::nullopt;
}

void PrintTo(GatewayKind kind, std::ostream* os)
{
    *os << kindCode(kind).constData();
}

} // namespace rz::emu
