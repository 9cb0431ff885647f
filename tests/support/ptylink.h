#pragma once

#include "link/link.h"
#include "link/serialtransport.h"
#include "support/linksettings.h"
#include "support/ptypair.h"

// The link on the serial line whose far end the test plays through `pty`;
// false when the port did not open.
inline bool useSerialLine(rz::Link& link, const PtyPair& pty)
{
    changeLinkSettings(link, [](rz::CommSettings& s) { s.linkType = rz::LinkSerial; });
    link.usePort(rz::SerialTransport::openComPort(pty.slavePath(), 57600), 0);
    return bool(link.record().handle);
}
