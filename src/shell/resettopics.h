#pragma once

#include <QByteArray>

namespace rz
{

class ConnectCommands;
class Link;
class Shell;

// The topics Gateway reset and Factory parametres reset: they ask, send
// their command sequence, wait for the gateway to boot and bring the link
// back, and end with one message.
class ResetTopics
{
  public:
    ResetTopics(Shell& shell, Link& link, ConnectCommands& commands);

    // Runs the resets when their topics are chosen.
    void install();

    void gatewayReset();
    void factoryReset();

    // How long the gateway is given: the pause before the link is closed,
    // the boot wait's steps and their length, the wait for "Init: OK".
    int closeDelayMs = 5000;
    int bootWaitSteps = 150;
    int bootWaitStepMs = 200;
    int bootMessageSeconds = 30;

  private:
    bool openLink();
    bool ask(int question);
    void block(int caption, const char* captionText, const QByteArray& line);
    void unblock();
    void setLine(const QByteArray& line);
    bool write(const QByteArray& command);
    // The row deletions and the reset command; false when one was not sent.
    bool sendFactoryReset();
    void bootWait();
    bool waitForBootMessage();
    void finish(bool success, int successLabel);
    void fail();
    QByteArray text(int label, const char* builtIn) const;

    Shell& shell_;
    Link& link_;
    ConnectCommands& commands_;
};

} // namespace rz
