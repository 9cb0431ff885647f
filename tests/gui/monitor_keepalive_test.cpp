// The keep-alive in the whole program, on its own timer, against the
// emulated gateway over Telnet and over the serial line: it never puts its
// probe into a line the operator is typing in the Terminal. Over Telnet any
// answer to the probe keeps the link; over a port only the command
// interpreter's OK or ERROR does. Silence ends both.

#include "link/keepalive.h"
#include "monitor_fixture.h"
#include "platform/waits.h"
#include "probe_answers.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using namespace rz;

namespace
{

// The program's keep-alive and what the test needs of it.
class KeepAliveProgram : public ProgramTest
{
  protected:
    KeepAlive& keepAlive() { return program->connect.keepAlive(); }
    TerminalPage& terminal() { return *program->monitor.terminal; }
    QByteArray lastLine() { return terminal().lines().isEmpty() ? QByteArray() : terminal().lines().last(); }
    void connectOver(Road road)
    {
        if (road == Road::Telnet)
            connectOverTelnet();
        else
            connectOverSerial();
        ASSERT_TRUE(program->link.record().connected);
        emulator.clearReceived();
    }
    // The link last used longer ago than the idle limit allows.
    void idlePastTheLimit()
    {
        program->link.lastActivityTime = secondsClock() - keepAlive().idleLimitSeconds() - 1;
    }
    // Lets the program's own timer tick `ticks` times.
    bool ticked(int ticks)
    {
        QSignalSpy timeouts(&keepAlive().timer(), &QTimer::timeout);
        return waitUntil([&] { return timeouts.count() >= ticks && !keepAlive().probing(); },
                         ticks * keepAlive().timer().interval() + 5000);
    }
    int probes() { return int(emulator.receivedCommands().count("AT")); }
};

class KeepAliveTest : public KeepAliveProgram, public ::testing::WithParamInterface<Road>
{
  protected:
    void connectByRoad() { connectOver(GetParam()); }
};

// The shipped timer: a tick every 2 s; the idle limit is 90 s while the
// Terminal is open over Telnet, 15 s otherwise.
TEST_P(KeepAliveTest, ProbesWithTheShippedNumbers)
{
    connectByRoad();
    EXPECT_EQ(keepAlive().timer().interval(), 2000);
    EXPECT_TRUE(keepAlive().timer().isActive());
    EXPECT_EQ(keepAlive().idleLimitSeconds(), 15);
    program->mainWindow().jumpToTopic(topicTerminal);
    EXPECT_EQ(keepAlive().idleLimitSeconds(), GetParam() == Road::Telnet ? 90 : 15);
}

// "ATI" typed and left unfinished past the idle limit: the gateway holds
// the operator's line alone and the link stays; once Return has finished
// the line, the next idle period is probed again.
TEST_P(KeepAliveTest, AnUnfinishedLineHoldsTheProbe)
{
    connectByRoad();
    program->mainWindow().jumpToTopic(topicTerminal);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith("ATI"); })) << lastLine().constData();

    idlePastTheLimit();
    ASSERT_TRUE(ticked(2));
    EXPECT_EQ(emulator.receivedBytes(), "ATI") << "nothing joined the operator's line";
    EXPECT_TRUE(program->link.record().connected);

    QTest::keyClick(&terminal(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("ATI"); }));
    EXPECT_FALSE(emulator.receivedCommands().contains("ATIAT"));
    EXPECT_TRUE(program->link.record().connected);
}

// "ATI" typed and the Terminal left: the leave's line end finishes the
// line at the gateway, so the next idle period is probed again.
TEST_P(KeepAliveTest, ALineTheTerminalsLeaveEndsLetsTheProbeGo)
{
    connectByRoad();
    program->mainWindow().jumpToTopic(topicTerminal);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith("ATI"); })) << lastLine().constData();
    program->mainWindow().jumpToTopic(30);
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("ATI"); }));
    // What the line brought has been read off.
    ASSERT_TRUE(waitUntil([&] { return !program->link.readingOff(); }, 15000));

    idlePastTheLimit();
    EXPECT_TRUE(waitUntil([&] { return probes() == 1; }, 10000)) << emulator.receivedBytes().constData();
    EXPECT_TRUE(program->link.record().connected);
}

// Over the serial line the Terminal's reader holds the link between the
// keys, and the probe, which waits for no one, finds it taken.
class TelnetKeepAliveTest : public KeepAliveTest
{
};

// A Backspace that takes back the last character leaves no unfinished line.
TEST_P(TelnetKeepAliveTest, ALineTypedAndErasedLetsTheProbeGo)
{
    connectByRoad();
    program->mainWindow().jumpToTopic(topicTerminal);
    QTest::keyClicks(&terminal(), QStringLiteral("A"));
    ASSERT_TRUE(waitUntil([&] { return lastLine().endsWith("A"); })) << lastLine().constData();
    QTest::keyClick(&terminal(), Qt::Key_Backspace);
    ASSERT_TRUE(emulator.waitForBytes("A\b"));
    // The echo is traffic too: the idle time is counted after it.
    ASSERT_TRUE(waitUntil([&] { return !lastLine().endsWith("A"); })) << lastLine().constData();
    QTest::qWait(300);
    idlePastTheLimit();
    EXPECT_TRUE(waitUntil([&] { return probes() == 1; }, 10000));
    EXPECT_TRUE(program->link.record().connected);
}

// "ATI" pasted with the line feed that ends lines in the platform's text,
// then the link idle past the limit: the paste finished the line at the
// gateway, so the probe goes as a command of its own.
TEST_P(TelnetKeepAliveTest, APastedLineIsFinishedBeforeTheProbe)
{
    connectByRoad();
    program->mainWindow().jumpToTopic(topicTerminal);
    QApplication::clipboard()->setText(QStringLiteral("ATI\n"));
    QTest::keyClick(&terminal(), Qt::Key_V, Qt::ControlModifier);
    // The gateway's answer to it is traffic too: the idle time counts after it.
    ASSERT_TRUE(waitUntil([&] { return terminal().text().contains("ERROR"); }))
        << terminal().text().constData();

    idlePastTheLimit();
    ASSERT_TRUE(waitUntil([&] { return probes() == 1; }, 10000)) << emulator.receivedBytes().constData();
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"ATI", "AT"}));
    EXPECT_TRUE(program->link.record().connected);
}

struct AnswerCase {
    const char* name;
    Road road;
    ProbeAnswer answer;
    bool keepsTheLink;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeepAliveAnswerTest : public KeepAliveProgram, public ::testing::WithParamInterface<AnswerCase>
{
  protected:
    void prepareAnswer(ProbeAnswer answer)
    {
        prepareProbeAnswer(emulator, answer);
        if (answer != ProbeAnswer::LoginPrompt)
            return;
        // Restarted, it asks for a login on its serial line.
        emulator.setSerialLoginRequired(true);
        const qint64 before = emulator.serialBytesSent();
        emulator.restart(200);
        const qint64 greeting = QByteArray("\r\nInit: OK\r\nZQ login: ").size();
        ASSERT_TRUE(waitUntil([&] { return emulator.serialBytesSent() >= before + greeting; }, 10000));
    }
};

// Over Telnet any answer keeps the link, ERROR too. Over a port the gateway's
// command interpreter answers OK or ERROR, and a line the gateway sends of
// its own after it changes nothing; a login prompt (the gateway restarted or
// logged the operator out), any other text and silence end it.
TEST_P(KeepAliveAnswerTest, TheProbesAnswerDecides)
{
    const AnswerCase& c = GetParam();
    connectOver(c.road);
    prepareAnswer(c.answer);
    idlePastTheLimit();
    ASSERT_TRUE(waitUntil([&] { return probes() == 1; }, 10000)) << emulator.receivedBytes().constData();
    if (c.keepsTheLink) {
        ASSERT_TRUE(ticked(1));
        EXPECT_TRUE(program->link.record().connected);
    } else {
        EXPECT_TRUE(waitUntil([&] { return !program->link.record().connected; }, 15000));
        EXPECT_FALSE(program->mainWindow().action("mDisconnect")->isEnabled());
    }
    EXPECT_EQ(probes(), 1);
}

const AnswerCase kAnswerCases[] = {
    {"TelnetOk", Road::Telnet, ProbeAnswer::Ok, true},
    {"TelnetError", Road::Telnet, ProbeAnswer::Error, true},
    {"TelnetOtherText", Road::Telnet, ProbeAnswer::OtherText, true},
    {"TelnetSilence", Road::Telnet, ProbeAnswer::Silence, false},
    {"SerialOk", Road::Serial, ProbeAnswer::Ok, true},
    {"SerialError", Road::Serial, ProbeAnswer::Error, true},
    {"SerialOtherText", Road::Serial, ProbeAnswer::OtherText, false},
    {"SerialLoginPrompt", Road::Serial, ProbeAnswer::LoginPrompt, false},
    {"SerialSilence", Road::Serial, ProbeAnswer::Silence, false},
    {"TelnetOkThenRing", Road::Telnet, ProbeAnswer::OkThenRing, true},
    {"TelnetOkThenLoginPrompt", Road::Telnet, ProbeAnswer::OkThenLoginPrompt, true},
    {"SerialOkThenRing", Road::Serial, ProbeAnswer::OkThenRing, true},
    {"SerialOkThenStatusLine", Road::Serial, ProbeAnswer::OkThenStatusLine, true},
    {"SerialOkWithTrailingBlanks", Road::Serial, ProbeAnswer::OkWithTrailingBlanks, true},
    {"SerialOkThenLoginPrompt", Road::Serial, ProbeAnswer::OkThenLoginPrompt, false},
    {"SerialOkThenLoginPromptLater", Road::Serial, ProbeAnswer::OkThenLoginPromptLater, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, KeepAliveAnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Roads, KeepAliveTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);
INSTANTIATE_TEST_SUITE_P(Roads, TelnetKeepAliveTest, ::testing::Values(Road::Telnet), roadName);

} // namespace
