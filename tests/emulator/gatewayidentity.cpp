#include "emulator/gatewayidentity.h"

namespace rz::emu
{

QByteArray GatewayIdentity::ati3Body(GatewayKind kind) const
{
    return "(c) tolvern GSM gateway\r\n" + kindCode(kind) + " " + processor + " B-" + bootVersion + " V-" +
           firmwareVersion + " \r\n";
}

QByteArray GatewayIdentity::ati4Body(GatewayKind kind) const
{
    return "SNumber: " + serialNumber + "\r\nGSM channels: " + QByteArray::number(kindChannels(kind)) +
           "\r\n";
}

} // namespace rz::emu
