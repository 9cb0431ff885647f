#include "monitor/telnetrouting.h"

#include "link/link.h"
#include "monitor/commandspage.h"
#include "monitor/displayrule.h"
#include "monitor/monitorhost.h"
#include "monitor/terminalpage.h"
#include "monitor/testcallspage.h"
#include "monitor/tracingpage.h"

#include <QTimer>

namespace rz
{

TelnetRouting::TelnetRouting(MonitorHost& host, CommandsPage& commands, TestCallsPage& testCalls,
                             TracingPage& tracing, TerminalPage& terminal)
    : host_(host), commands_(commands), testCalls_(testCalls), tracing_(tracing), terminal_(terminal)
{
}

bool TelnetRouting::anyMode() const
{
    return commands_.onlineCommandsOverTelnet || testCalls_.testCallOverTelnet || tracing_.tracingMode ||
           terminal_.terminalMode;
}

MonitorMemo* TelnetRouting::target() const
{
    if (commands_.onlineCommandsOverTelnet)
        return commands_.memo();
    if (testCalls_.testCallOverTelnet)
        return testCalls_.memo();
    if (tracing_.tracingMode)
        return tracing_.memo();
    return &terminal_;
}

bool TelnetRouting::route(const QByteArray& chunk)
{
    if (!anyMode())
        return false;
    const TelnetClient* client = host_.link().telnetClient();
    if ((!client || !client->isConnected()) && host_.link().comm.connected && !disconnectQueued_) {
        // The Disconnect closes the client whose signal brought this chunk:
        // it runs once this handler has returned.
        disconnectQueued_ = true;
        QTimer::singleShot(0, host_.window(), [this] {
            disconnectQueued_ = false;
            host_.disconnect();
        });
    }
    MonitorMemo* memo = target();
    if (chunk.isEmpty() || isErasedEcho(chunk))
        return true;
    tracing_.writeRouted(chunk);
    testCalls_.writeRouted(chunk);
    memo->appendChunk(chunk);
    if (testCalls_.testCallOverTelnet && TTestCall::endsCall(chunk))
        testCalls_.testCallOverTelnet = false;
    return true;
}

} // namespace rz
