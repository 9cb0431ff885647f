#pragma once

#include <QtGlobal>

namespace rz
{

// The socket's own keep-alive: after `idleSeconds` without a packet from the
// peer the system probes it every `intervalSeconds`, and after `probes`
// unanswered probes the connection fails. Not a byte goes into the stream,
// so it may run while the operator's line at the peer is unfinished. Data
// the peer leaves unacknowledged for the same total also fails it.
struct TcpKeepAlive {
    int idleSeconds;
    int intervalSeconds;
    int probes;

    int totalSeconds() const { return idleSeconds + intervalSeconds * probes; }
};

// A Telnet gateway: quiet for as long as the Terminal's idle limit before
// the first probe, gone two minutes after its last packet.
inline constexpr TcpKeepAlive telnetKeepAlive{90, 10, 3};

// Arms the keep-alive on a connected TCP socket; false when the system
// refused a setting.
bool armTcpKeepAlive(qintptr socket, const TcpKeepAlive& numbers);

} // namespace rz
