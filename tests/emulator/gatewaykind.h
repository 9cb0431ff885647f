#pragma once

#include <QByteArray>

#include <optional>

namespace rz::emu
{

// The three gateway kinds, told apart by the device-type code in their answers.
enum class GatewayKind { ZQ, ZW, ZX };

QByteArray kindCode(GatewayKind kind);
int kindChannels(GatewayKind kind);
std::optional<GatewayKind> kindFromCode(const QByteArray& code);

} // namespace rz::emu
