#include "link/keepalive.h"

#include "link/link.h"
#include "platform/waits.h"

namespace rz
{

KeepAlive::KeepAlive(Link& link, QObject* parent) : QObject(parent), link_(link)
{
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &KeepAlive::tick);
    timer_.start();
}

int KeepAlive::idleLimitSeconds() const
{
    return terminalMode_ && terminalMode_() ? 90 : 15;
}

void KeepAlive::tick()
{
    // A tick inside a wait of another exchange (or of our own probe) must
    // not put a command between a command and its answer.
    if (probing_ || link_.inExchange())
        return;
    if (activityRunning_ && activityRunning_())
        return;
    if (!link_.comm.connected)
        return;
    if (secondsClock() - link_.lastActivityTime <= idleLimitSeconds())
        return;

    probing_ = true;
    link_.telnetDataSeen = false;
    QByteArray answer;
    const QByteArray result = link_.sendCommand("AT\r\n", answer, 128);
    // About a second for a late answer to show up.
    sleepProcessing(1000);
    probing_ = false;

    const bool silent = link_.comm.linkType == LinkLan ? !link_.telnetDataSeen : result.isEmpty();
    if (silent && link_.comm.connected && disconnect_)
        disconnect_();
}

} // namespace rz
