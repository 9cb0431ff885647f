#pragma once

#include "emulator/gatewaykind.h"

#include <QByteArray>

namespace rz::emu
{

// What the gateway tells about itself in its identification answers.
struct GatewayIdentity {
    QByteArray serialNumber = "0412345";
    QByteArray processor = "CPU386EX";
    QByteArray bootVersion = "02.10.05";
    QByteArray firmwareVersion = "02.30.15";

    // Body of the ATI3 answer (without echo and final result): the maker line,
    // then the device-type code, processor word, "B-" boot and "V-" firmware
    // versions. Every item is followed by a blank, since the tool takes each
    // one up to the next blank.
    QByteArray ati3Body(GatewayKind kind) const;

    // Body of the ATI4 answer: "SNumber: " with the serial number, then the
    // channel count of the kind.
    QByteArray ati4Body(GatewayKind kind) const;
};

} // namespace rz::emu
