#pragma once

#include "link/connectui.h"

#include <QByteArray>
#include <QString>
#include <optional>

#include <optional>

namespace rz
{

class BoardUpgrade;
class SerialUpgrade;

// What the firmware page needs of the main window beyond the page host:
// the identification, the Disconnect command, the serial upgrade and the
// port search for a link without a port, and for the network upgrades the
// current gateway, the flag that a connect keeps it, the address dialog and
// the board upgrade.
class FirmwareHost
{
  public:
    virtual ~FirmwareHost() = default;

    // The identification text of the connected gateway; nothing when the
    // gateway could not be identified.
    virtual std::optional<QByteArray> identify() = 0;
    // The Disconnect command; `quiet` keeps the status bar and topic icons.
    virtual void disconnect(bool quiet) = 0;
    // The Disconnect command, the current gateway staying current (and shown)
    // for the reconnect after the upgrade.
    virtual void disconnectKeepingGateway() = 0;
    virtual SerialUpgrade& serialUpgrade() = 0;
    // The device of the configured port; empty when none is configured.
    virtual QString configuredPort() = 0;
    // Searches the ports, logs in and identifies, then closes the port
    // again: the device of the gateway found, or empty after a reported
    // failure or a cancelled search.
    virtual QString findGatewayPort() = 0;

    virtual BoardUpgrade& boardUpgrade() = 0;
    virtual const Gateway& currentGateway() const = 0;
    // The address and login typed for the upgrade; the current gateway keeps them.
    virtual void takeAddressEntry(const AddressEntry& entry) = 0;
    // Set, the next connect goes to the current gateway without asking.
    virtual bool keepGatewayOnConnect() const = 0;
    virtual void setKeepGatewayOnConnect(bool keep) = 0;
    // The address dialog with the firmware port; nullopt unless closed with OK.
    virtual std::optional<AddressEntry> askAddress(const Gateway& gateway) = 0;
};

} // namespace rz
