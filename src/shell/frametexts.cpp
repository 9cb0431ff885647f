/*
 * Builds the two texts of the main window's frame from the link status and the label table.
 * CurrentGateway's static helpers join the gateway name and the parameter file to them.
 */
#include "shell/frametexts.h"

#include "link/currentgateway.h"
#include "platform/textcodec.h"

namespace rz
{

QString connectionStatusText(const LinkStatus& status, const Labels& labels)
{
    QByteArray connection;
    if (!status.connected) {
        connection = labels[214];
    } else {
        switch (status.linkType) {
        case 1:
            connection = "[" + status.portName + "] " + labels[213];
            break;
        case 2:
            connection = "[" + status.host + "] " + labels[213];
            break;
        case 3:
            connection = labels[213] + ", " + status.modemName;
            break;
        case 4:
            connection = labels[213] + ", " + status.isdnModemName;
            break;
        // A link type outside 1 to 4 leaves the connection text empty although the link counts as
        // connected.
        default:
            break;
        }
    }
    return toUi(CurrentGateway::statusTextOf(status.gatewayName, connection));
}

QString mainCaptionText(const LinkStatus& status, const Labels& labels)
{
    return CurrentGateway::captionTextOf(labels[418], status.parameterFile);
}

} // namespace rz
