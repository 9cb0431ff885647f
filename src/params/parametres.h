#pragma once

#include "params/basicrecord.h"
#include "params/incomingrecord.h"
#include "params/isdnrecord.h"
#include "params/networkrecord.h"
#include "params/outgoingrecords.h"
#include "params/systemrecords.h"
#include "params/tablerecords.h"

#include <QByteArray>
#include <QList>
#include <array>

namespace rz
{

// The whole configuration of one gateway.
struct Parametres {
    std::array<OutgoingRecord, 8> outgoing;
    std::array<IncomingRecord, 4> incoming;
    std::array<NetworkRecord, 8> network;
    SystemRecord system;
    EthernetRecord ethernet;
    BasicRecord basic;
    // Group of each GSM channel, 0-based.
    std::array<qint32, 32> incomingAssignment{};
    std::array<qint32, 32> outgoingAssignment{};
    AutoRecord autorouting;
    ExtRecord extensions;
    LcrRecord lcr;
    IsdnRecord isdn;
    QList<QByteArray> pri1ToPri2Prefixes;
    std::array<QByteArray, 32> directRouting;
    // One mode letter per port: GSM, PRI 1, PRI 2, VoIP.
    std::array<char, 4> portModes{};

    bool operator==(const Parametres&) const = default;
};

} // namespace rz
