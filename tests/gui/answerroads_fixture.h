#pragma once

// The acts through the window that leave the answer to their last command
// to the link's reader (a tracing Stop, the diagnostics poll left in its
// query), and what the tests of where an answer ends look at.

#include "link/linkaccess.h"
#include "linkroad_acts_fixture.h"
#include "monitor/diagnosticspage.h"
#include "monitor/terminalpage.h"
#include "monitor/tracingpage.h"
#include "shell/topics.h"

#include <QPushButton>
#include <QTest>

class AnswerRoadFixture : public LinkRoadActsFixture
{
  public:
    // A topic whose page sends nothing when it is shown.
    static constexpr int systemTopic = 30;
    // An answer's 15 s, the time a read waits for a begun answer to end.
    static constexpr qint64 answerMs = rz::LinkAccess::answerTimeLimitSeconds * 1000;

    // Lets the window run until `done` holds, resting between looks: a long
    // wait leaves the machine to the gateway and the link's threads.
    static bool awaitFor(const std::function<bool()>& done, int boundMs)
    {
        return QTest::qWaitFor(done, boundMs);
    }
    rz::TerminalPage& terminal() { return *program->monitor.terminal; }
    // The program has sent `count` PRI queries (a worker's Telnet text goes
    // out through the window's thread, which runs meanwhile).
    bool queried(qsizetype count, int boundMs)
    {
        return until([&] { return emulator.receivedCommands().count("AT&SPR") >= count; }, boundMs);
    }
    // A trace is started and, once it runs, stopped ("AT!RX"); the window
    // then shows a topic that sends nothing.
    void stopATrace()
    {
        emulator.state().monitor().setTrace({"L1 setup\r\nL2 alerting\r\n", 7, 5});
        show(rz::TracingPage::topic);
        edit("edTracFile", file("trace.txt"));
        click("sbTracStart");
        ASSERT_TRUE(until([&] { return named<QPushButton>("sbTracStart")->text() == "Stop"; }, 10000));
        click("sbTracStart");
        show(systemTopic);
    }
    // The diagnostics page, shown, is left `ms` into the poll's first PRI
    // query.
    void leaveThePollInItsQuery(int ms)
    {
        ASSERT_TRUE(queried(1, 10000));
        QTest::qWait(ms);
        show(systemTopic);
    }
    // Nothing the program wrote went into an answer the gateway had begun.
    void nothingWrittenIntoABegunAnswer() { EXPECT_EQ(emulator.bytesIntoBegunAnswers().toStdString(), ""); }
};
