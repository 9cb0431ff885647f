#pragma once

#include "link/ui/commsettingsdialog.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/newgatewaydialog.h"

namespace rz
{

class MainFrame;

// The three dialogs of the link settings and the gateway list, created once
// and alive as long as the main window.
struct LinkDialogs {
    LinkDialogs(Link& link, CurrentGateway& gateways, const Labels& labels)
        : commSettingsDialog(link, gateways, labels), newGatewayDialog(gateways, labels),
          gatewayListDialog(gateways, newGatewayDialog, labels)
    {
    }

    // Opens the dialogs from the menu items "Communication settings..." and
    // "List of gateways..." (and its tool button), puts their texts on in
    // step 4 of the label application, and lets the list refresh the topic
    // on show after a gateway was selected. The connect of the list's
    // Connect button is set with gatewayListDialog.setConnectGateway.
    void install(MainFrame& main);

    CommSettingsDialog commSettingsDialog;
    NewGatewayDialog newGatewayDialog;
    GatewayListDialog gatewayListDialog;
};

} // namespace rz
