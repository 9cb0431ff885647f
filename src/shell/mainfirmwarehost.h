#pragma once

#include "pages/firmware/firmwarehost.h"

#include <memory>

namespace rz
{

class ConnectCommands;
class Link;
class Shell;

// The firmware page's host in the running program: the connect commands,
// the link record and the serial upgrade, which it owns.
class MainFirmwareHost : public FirmwareHost
{
  public:
    MainFirmwareHost(Shell& shell, Link& link, ConnectCommands& connect);
    ~MainFirmwareHost() override;

    std::optional<QByteArray> identify() override;
    void disconnect(bool quiet) override;
    SerialUpgrade& serialUpgrade() override { return *upgrade_; }
    QString configuredPort() override;
    QString findGatewayPort() override;

  private:
    Shell& shell_;
    Link& link_;
    ConnectCommands& connect_;
    std::unique_ptr<SerialUpgrade> upgrade_;
};

} // namespace rz
