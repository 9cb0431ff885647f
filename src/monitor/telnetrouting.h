#pragma once

#include <QByteArray>

#include <functional>

namespace rz
{

class CommandsPage;
class MonitorHost;
class MonitorMemo;
class TerminalPage;
class TestCallsPage;
class TracingPage;

// Where received Telnet text goes while a streaming page runs over Telnet:
// to the memo of the highest mode set (online commands, test call, tracing,
// terminal), the trace and test-call files, and not to the link's receive
// buffer. Runs in the GUI thread.
class TelnetRouting
{
  public:
    TelnetRouting(MonitorHost& host, CommandsPage& commands, TestCallsPage& testCalls, TracingPage& tracing,
                  TerminalPage& terminal);

    bool anyMode() const;
    // False when no mode is set: the text belongs to the receive buffer.
    bool route(const QByteArray& chunk);
    // Readers besides the streams that end with the link when the Telnet
    // connection drops: those that say their own end (a listing download),
    // and those that end as the streams do, with their words (the
    // diagnostics poll).
    void setReadersRunning(std::function<bool()> sayingTheirEnd, std::function<bool()> endingAsStreams)
    {
        readersRunning_ = std::move(sayingTheirEnd);
        pollsRunning_ = std::move(endingAsStreams);
    }

  private:
    MonitorMemo* target() const;
    // A dropped connection runs the Disconnect once: for a stream as a lost
    // link (its words said), for a reader that says its own end plainly.
    void disconnectWhenDropped(bool stream);

    MonitorHost& host_;
    CommandsPage& commands_;
    TestCallsPage& testCalls_;
    TracingPage& tracing_;
    TerminalPage& terminal_;
    std::function<bool()> readersRunning_;
    std::function<bool()> pollsRunning_;
    bool disconnectQueued_ = false;
};

} // namespace rz
