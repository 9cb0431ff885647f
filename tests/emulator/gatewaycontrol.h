#pragma once

namespace rz::emu
{

// What a session may do to the gateway as a whole.
class GatewayControl
{
  public:
    virtual ~GatewayControl() = default;
    // Telnet sessions drop and connects are refused for bootMs; the serial line
    // ignores input for that time and then prints "Init: OK".
    virtual void restartGateway(int bootMs) = 0;
    // Stop (or resume) listening for Telnet connections.
    virtual void refuseConnections(bool refuse) = 0;
    // The serial line goes to the boot loader (after the erase command);
    // a gateway reached otherwise has none.
    virtual void enterBootLoader() {}
};

} // namespace rz::emu
