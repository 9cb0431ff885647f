#pragma once

#include "monitor/monitorhost.h"

#include <functional>
#include <memory>

namespace rz
{

class CommandsPage;
class ConnectCommands;
class Link;
class Shell;
class TelnetRouting;
class TerminalPage;
class TestCallsPage;
class TracingPage;

// The streaming pages of the main window (Terminal, Tracing, Test calls,
// Online commands), their Telnet routing and their place in the topic
// switch, the Disconnect command and the keep-alive.
class MonitorPages : public MonitorHost
{
  public:
    MonitorPages(Shell& shell, Link& link, ConnectCommands& connect);
    ~MonitorPages() override;

    // Puts the pages in the main window and wires them in.
    void install();
    // stopActivities: the readers stop, tracing ends and no page keeps the
    // Telnet text before the link closes. The operator's Disconnect and a
    // dropped Telnet connection both come here.
    void stopActivities();
    // A page activity uses the link: the keep-alive sends nothing.
    bool activityRunning() const;

    TerminalPage* terminal = nullptr;
    TracingPage* tracing = nullptr;
    TestCallsPage* testCalls = nullptr;
    CommandsPage* commands = nullptr;

    // MonitorHost
    Link& link() override { return link_; }
    const Labels& labels() const override;
    QWidget* window() override;
    QString documentsFolder() const override;
    bool connectLink() override;
    void disconnect() override;
    void linkLost() override;
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override;
    void setLoadSaveEnabled(bool enabled, bool menusToo) override;
    bool streamRunning() const override;
    // Readers that end with the link on a Telnet drop: a listing says its
    // own end, a poll ends as the streams do.
    void setReadersRunning(std::function<bool()> sayingTheirEnd, std::function<bool()> endingAsStreams);

  private:
    void stopAllWorkers();

    Shell& shell_;
    Link& link_;
    ConnectCommands& connect_;
    std::unique_ptr<TelnetRouting> routing_;
    // The Disconnect stops the pages' activities now.
    bool stopping_ = false;
    // A lost link is being ended.
    bool endingLostLink_ = false;
};

} // namespace rz
