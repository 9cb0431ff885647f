#include "link/keepalive.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "platform/waits.h"

#include <utility>

namespace rz
{

KeepAlive::KeepAlive(Link& link, QObject* parent)
    : QObject(parent), link_(link), probe_(new KeepAliveProbe(link, this))
{
    connect(probe_, &LinkWorker::output, this, &KeepAlive::probeAnswered, Qt::QueuedConnection);
    connect(probe_, &KeepAliveProbe::answerCut, this, &KeepAlive::probeCut, Qt::QueuedConnection);
    connect(probe_, &LinkWorker::runEnded, this, &KeepAlive::probeEnded, Qt::QueuedConnection);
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
    if (!link_.record().connected)
        return;
    // The far end has ended the link (a modem's call, a port's device, a
    // Telnet peer): nothing can be asked, and nothing answers.
    link_.checkFarEnd();
    if (link_.transport().lost()) {
        lostLink();
        return;
    }
    // The probe's "AT" would join the line the operator is typing.
    if (link_.terminalLineOpen())
        return;
    if (secondsClock() - link_.lastActivityTime <= idleLimitSeconds())
        return;

    probing_ = true;
    link_.telnetDataSeen = false;
    if (!probe_->startRun())
        probing_ = false;
}

void KeepAlive::probeAnswered(quint64 generation, const QByteArray& answer)
{
    if (generation != probe_->generation())
        return;
    probe_->wait(LinkWorker::defaultStopBoundMs);
    probing_ = false;
    cutBefore_ = false;
    // Over Telnet any answer keeps the link, ERROR too. On a port the
    // gateway's command interpreter answers OK or ERROR, whatever the gateway
    // prints of its own after it; a login prompt after it (it restarted or
    // logged the operator out), other text or silence ends it. No answer
    // keeps a link that went meanwhile (a modem's own OK after its call).
    const bool answered =
        link_.record().linkType == LinkLan ? bool(link_.telnetDataSeen) : interpreterAnswered(answer);
    if (!answered || link_.transport().lost())
        lostLink();
}

void KeepAlive::probeCut(quint64 generation, const QByteArray& text)
{
    if (generation != probe_->generation())
        return;
    probe_->wait(LinkWorker::defaultStopBoundMs);
    probing_ = false;
    // Over Telnet text that came keeps the link; on a port the command
    // interpreter's OK or ERROR inside the flow is the gateway.
    if (link_.record().linkType == LinkLan || holdsResultWordLine(text)) {
        cutBefore_ = false;
        return;
    }
    if (std::exchange(cutBefore_, true))
        lostLink();
}

void KeepAlive::lostLink()
{
    cutBefore_ = false;
    if (link_.record().connected && disconnect_)
        disconnect_();
}

void KeepAlive::probeEnded(quint64 generation)
{
    // The link was in use after all: no verdict.
    if (generation == probe_->generation())
        probing_ = false;
}

void KeepAlive::stopProbe()
{
    probe_->stop();
    probing_ = false;
    cutBefore_ = false;
}

} // namespace rz
