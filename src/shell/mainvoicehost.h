#pragma once

#include "pages/voice/voicehost.h"

namespace rz
{

class ConnectCommands;
class FirmwareHost;
class Link;
class MonitorHost;
class Shell;

// The voice page's host in the running program: the Disconnect command, the
// streaming pages' lost-link road, the voice port search and the transfer
// window.
class MainVoiceHost : public VoiceHost
{
  public:
    MainVoiceHost(Shell& shell, Link& link, ConnectCommands& connect, FirmwareHost& firmware,
                  MonitorHost& monitor);

    void disconnect() override;
    void linkLost() override;
    VoicePortResult openVoicePort() override;
    QString gatewayFolder() const override;
    TransferProgress& transferWindow() override;

  private:
    Shell& shell_;
    Link& link_;
    ConnectCommands& connect_;
    FirmwareHost& firmware_;
    MonitorHost& monitor_;
};

} // namespace rz
