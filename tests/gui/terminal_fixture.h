#pragma once

// The Terminal of the whole program, opened over a road in a shown and
// active main window, as the operator sees it, with the focus in it.

#include "monitor/terminalpage.h"
#include "monitor_fixture.h"

#include <QTest>

class ShownTerminalTest : public ProgramTest
{
  protected:
    rz::TerminalPage& terminal() { return *program->monitor.terminal; }
    QByteArray lastLine() { return terminal().lines().isEmpty() ? QByteArray() : terminal().lines().last(); }
    // Connected over `road`, the Terminal chosen and holding the focus;
    // what the gateway received so far forgotten.
    void openTerminalOver(Road road)
    {
        if (road == Road::Telnet)
            connectOverTelnet();
        else
            connectOverSerial();
        ASSERT_TRUE(program->link.record().connected);
        rz::MainWindow& main = program->mainWindow();
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        main.jumpToTopic(rz::topicTerminal);
        ASSERT_FALSE(terminal().isHidden());
        ASSERT_TRUE(waitUntil([&] { return terminal().hasFocus(); }));
        emulator.clearReceived();
    }
};
