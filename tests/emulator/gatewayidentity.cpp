#include "emulator/gatewayidentity.h"

namespace rz::emu
{

QByteArray GatewayIdentity::ati3Body(GatewayKind kind) const
{
    // The kind code stands after a word of its own, so that the stored form
    // of the answer holds " ZQ" as the parameter file expects.
    return "(c) tolvern GSM gateway\r\nGSM " + kindCode(kind) + " " + processor + " B-" + bootVersion +
           " V-" + firmwareVersion + " \r\n";
}

QByteArray GatewayIdentity::ati4Body(GatewayKind kind) const
{
    return "SNumber: " + serialNumber + "\r\nGSM channels: " + QByteArray::number(kindChannels(kind)) +
           "\r\n";
}

} // namespace rz::emu
