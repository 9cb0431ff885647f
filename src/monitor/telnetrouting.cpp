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

void TelnetRouting::disconnectWhenDropped(bool stream)
{
    const TelnetClient* client = host_.link().telnetClient();
    if ((!client || !client->isConnected()) && host_.link().record().connected && !disconnectQueued_) {
        // The Disconnect closes the client whose signal brought this chunk:
        // it runs once this handler has returned.
        disconnectQueued_ = true;
        QTimer::singleShot(0, host_.window(), [this, stream] {
            disconnectQueued_ = false;
            if (stream)
                host_.linkLost();
            else
                host_.disconnect();
        });
    }
}

bool TelnetRouting::route(const QByteArray& chunk)
{
    if (!anyMode()) {
        // The drop comes as an empty chunk; a reader that waits for the
        // gateway must not wait for the keep-alive to find it out.
        if (chunk.isEmpty() && pollsRunning_ && pollsRunning_())
            disconnectWhenDropped(true);
        else if (chunk.isEmpty() && readersRunning_ && readersRunning_())
            disconnectWhenDropped(false);
        return false;
    }
    disconnectWhenDropped(true);
    MonitorMemo* memo = target();
    // A rest the link reads off is not the Terminal's to show: the Terminal
    // waits for it, as its reader waits for the link on a port.
    if (memo == &terminal_ && host_.link().readingOff())
        return false;
    // The erase echo is dropped, but not the gateway's output that arrived
    // right behind it in the same chunk (a quick Return after a Backspace
    // brings the echo, the line end and the answer together).
    const QByteArray text = afterErasedEchoes(chunk);
    if (text.isEmpty())
        return true;
    tracing_.writeRouted(text);
    testCalls_.writeRouted(text);
    memo->appendChunk(text);
    if (testCalls_.testCallOverTelnet && TestCallWorker::endsCall(text))
        testCalls_.callEndedByGateway();
    tracing_.routedDuringStart(text);
    return true;
}

} // namespace rz
