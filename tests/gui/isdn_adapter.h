#pragma once

#include "link/isdnmodemrecord.h"
#include "link/portdcb.h"

// An ISDN terminal adapter on COM 1 whose commands the emulated adapter
// knows, dialling with "ATD" and answered with CONNECT.
inline rz::IsdnModemRecord emulatedIsdnAdapter(const QByteArray& name)
{
    using C = rz::IsdnModemRecord::Command;
    rz::IsdnModemRecord r;
    r.setName(name);
    r.setComPort(1);
    r.setPortSettings(rz::PortDcb::defaults());
    const QByteArray texts[] = {"ATS14=0", "ATD", "+++", "ATH", "AT&D2", "ATE1"};
    for (int c = 0; c < rz::IsdnModemRecord::CommandCount; ++c) {
        r.setCommand(C(c), texts[c]);
        r.setOkList(C(c), c == C::Dial ? "CONNECT" : "OK");
    }
    return r;
}
