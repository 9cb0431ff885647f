#pragma once

#include <QByteArray>
#include <QString>

namespace rz
{

// What the status bar and the caption show of the link and the current
// gateway.
struct LinkStatus {
    bool connected = false;
    int linkType = 0; // 1 serial, 2 LAN, 3 dial-up modem, 4 ISDN modem
    QByteArray portName;
    QByteArray host;
    QByteArray modemName;
    QByteArray isdnModemName;
    QByteArray gatewayName = "unnamed";
    QString parameterFile;
};

} // namespace rz
