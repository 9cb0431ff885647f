#pragma once

#include <QByteArray>

#include <iosfwd>
#include <optional>

namespace rz::emu
{

// The three gateway kinds, told apart by the device-type code in their answers.
enum class GatewayKind { ZQ, ZW, ZX };

QByteArray kindCode(GatewayKind kind);
int kindChannels(GatewayKind kind);
std::optional<GatewayKind> kindFromCode(const QByteArray& code);
// Test output names a kind by its code.
void PrintTo(GatewayKind kind, std::ostream* os);

} // namespace rz::emu
