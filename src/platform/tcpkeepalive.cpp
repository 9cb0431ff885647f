#include "platform/tcpkeepalive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace rz
{

bool armTcpKeepAlive(qintptr socket, const TcpKeepAlive& numbers)
{
    if (socket < 0)
        return false;
    const int fd = int(socket);
    const auto set = [fd](int level, int option, int value) {
        return ::setsockopt(fd, level, option, &value, sizeof value) == 0;
    };
    bool armed = set(SOL_SOCKET, SO_KEEPALIVE, 1);
    armed = set(IPPROTO_TCP, TCP_KEEPIDLE, numbers.idleSeconds) && armed;
    armed = set(IPPROTO_TCP, TCP_KEEPINTVL, numbers.intervalSeconds) && armed;
    armed = set(IPPROTO_TCP, TCP_KEEPCNT, numbers.probes) && armed;
    // Keys sent into a link whose gateway is gone stop the probes (there is
    // unacknowledged data); the same total then ends the connection.
    armed = set(IPPROTO_TCP, TCP_USER_TIMEOUT, numbers.totalSeconds() * 1000) && armed;
    return armed;
}

} // namespace rz
