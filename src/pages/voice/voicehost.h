#pragma once

#include <QString>
#include <memory>

namespace rz
{

class SerialPort;
class TransferProgress;

// How a voice command got its serial port.
enum class VoicePortResult {
    Open,       // the port is open in the link record
    NotFound,   // the search found no gateway
    BootLoader, // the unit waits in its boot loader: no voice commands for it
    OpenFailed, // the port named in the link record could not be opened
};

// What the voice page needs of the main window beyond the page host.
class VoiceHost
{
  public:
    virtual ~VoiceHost() = default;

    // The Disconnect command.
    virtual void disconnect() = 0;
    // The link went under a recording, or the port under a transfer, a view
    // or an erase: the road of every reader that finds its link gone (the
    // Disconnect, and label 1173 when the gateway, the network or the port's
    // device ended it).
    virtual void linkLost() = 0;
    // Opens the port of the voice commands at 57600 Bd and leaves it open in
    // the link record: the port the link record names as it is, without a
    // probe, or else the one the voice port search finds.
    virtual VoicePortResult openVoicePort() = 0;
    // The folder of the current gateway's parameter file, with its separator.
    virtual QString gatewayFolder() const = 0;
    virtual TransferProgress& transferWindow() = 0;
};

} // namespace rz
