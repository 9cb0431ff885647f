#pragma once

#include "pages/firmware/firmwarehost.h"

#include <memory>

namespace rz
{

class ConnectCommands;
class Link;
class Shell;

// The firmware page's host in the running program: the connect commands,
// the link record, and the serial and board upgrades, which it owns.
class MainFirmwareHost : public FirmwareHost
{
  public:
    MainFirmwareHost(Shell& shell, Link& link, ConnectCommands& connect);
    ~MainFirmwareHost() override;

    std::optional<QByteArray> identify() override;
    void disconnect(bool quiet) override;
    void disconnectKeepingGateway() override;
    SerialUpgrade& serialUpgrade() override { return *upgrade_; }
    QString configuredPort() override;
    QString findGatewayPort() override;
    BoardUpgrade& boardUpgrade() override { return *boardUpgrade_; }
    const Gateway& currentGateway() const override;
    void takeAddressEntry(const AddressEntry& entry) override;
    bool keepGatewayOnConnect() const override;
    void setKeepGatewayOnConnect(bool keep) override;
    std::optional<AddressEntry> askAddress(const Gateway& gateway) override;

  private:
    Shell& shell_;
    Link& link_;
    ConnectCommands& connect_;
    std::unique_ptr<SerialUpgrade> upgrade_;
    std::unique_ptr<BoardUpgrade> boardUpgrade_;
};

} // namespace rz
