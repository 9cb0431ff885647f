/*
 * Checks the gateway reset and the factory reset from the operator's answer to the state of the
 * link afterwards. jumpToTopic() runs the whole reset before it returns: the question, the
 * commands, the waiting window and then the reconnect over Telnet or the boot message over serial.
 * The button to press is therefore queued beforehand, and the results are read straight after the
 * jump. The last prompt text tells the outcomes apart, while the emulator's command list and
 * connection count show what was really done.
 */
#include "connect_fixture.h"
#include "support/linksettings.h"

#include "shell/topics.h"
#include "windows/msgbox.h"
#include "windows/resetwait.h"

#include <QLabel>

using namespace rz;
using namespace connectgui;
using Prompt = rz::PromptScript::Prompt;

namespace
{

class ResetTest : public ConnectTest
{
  protected:
    void connectSerial()
    {
        useSerial();
        prompts->queueAnswer(false);
        clickConnect();
    }
    // The received commands from the first `first` on, which skips what the connect sent. If
    // `first` was not sent, indexOf() gives -1 and mid() returns the whole list.
    QList<QByteArray> commandsFrom(const QByteArray& first)
    {
        const QList<QByteArray> lines = emulator.receivedCommands();
        return lines.mid(lines.indexOf(first));
    }
    // The label keeps its last text after the waiting window is hidden, so it can be read once the
    // reset is over.
    QString resetLine() const { return shell->windows().resetWait->waitLabel()->text(); }
};

TEST_F(ResetTest, AGatewayResetOverTelnetReconnectsWithoutAsking)
{
    emulator.setRestartDelay(1000);
    ASSERT_TRUE(emulator.start());
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
    prompts->queueButton(id::Yes);
    main->jumpToTopic(topicGatewayReset);

    EXPECT_TRUE(connected());
    EXPECT_TRUE(emulator.receivedCommands().contains("AT&BSYS=RESET"));
    // The first login and the reconnect make two. The address dialog was answered just once, so
    // the second login has to reuse the address and credentials already entered.
    EXPECT_EQ(emulator.telnetConnections(), 2);
    EXPECT_EQ(commands().fInsertIp().isVisible(), false);
    EXPECT_EQ(prompts->lastText(), label(57));
    EXPECT_EQ(resetLine(), "Waiting for the gateway to boot up 15/15 ... please wait ...");
    EXPECT_FALSE(shell->windows().resetWait->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(connection->gateways.currentGateway().name, "unnamed");
    EXPECT_EQ(connection->gateways.currentGateway().username, "admin");
}

TEST_F(ResetTest, ASerialResetWaitsForTheBootMessageEvenWhenSplit)
{
    struct Case {
        const char* name;
        bool split;
    } cases[] = {{"whole", false}, {"split across reads", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round has its own gateway, which hides the fixture's emulator, so the handler of
        // the split case cannot leak into another round.
        emu::GatewayEmulator gateway;
        gateway.setCredentials("admin", "s3cret");
        gateway.setRestartDelay(800);
        if (c.split) {
            // Accepts the reset at once, then sends the boot message in two pieces, at 400 ms and
            // 900 ms. The half second between them puts "Init: " and "OK" into separate reads,
            // which the wait has to join. With the session as context, the timers are dropped if
            // it goes away first.
            gateway.addHandler(
                emu::CommandPattern::exact("AT&BSYS=RESET"), [](emu::Session& session, const QByteArray&) {
                    QTimer::singleShot(400, &session, [&session] { session.push("\r\nInit: "); });
                    QTimer::singleShot(900, &session, [&session] { session.push("OK\r\n"); });
                    return emu::Reply::ok();
                });
        }
        ASSERT_TRUE(gateway.start());
        // useSerial() would take the path of the fixture's emulator, so the settings are made here
        // for the local one.
        changeLinkSettings(link(), [&](rz::CommSettings& s) {
            s.linkType = LinkSerial;
            s.portName.clear();
            s.searchPorts = {gateway.serialPath()};
        });
        prompts->queueAnswer(false);
        clickConnect();
        ASSERT_TRUE(connected());

        prompts->queueButton(id::Yes);
        main->jumpToTopic(topicGatewayReset);
        EXPECT_EQ(prompts->lastText(), label(57));
        EXPECT_TRUE(connected());
        // Releases the port before this round's gateway is destroyed.
        clickDisconnect();
    }
}

TEST_F(ResetTest, NoBootMessageClosesTheLinkAndKeepsTheGateway)
{
    emulator.setRestartDelay(8000);
    ASSERT_TRUE(emulator.start());
    // Waits 2 seconds for a gateway that needs 8 to restart, so the wait must run out.
    connection->resets.bootMessageSeconds = 2;
    connectSerial();
    ASSERT_TRUE(connected());
    prompts->queueButton(id::Yes);
    main->jumpToTopic(topicGatewayReset);
    EXPECT_EQ(prompts->lastText(), label(56));
    EXPECT_FALSE(connected());
    EXPECT_EQ(connection->gateways.currentGateway().name, "unnamed");
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ResetTest, AnsweringNoSendsNothing)
{
    ASSERT_TRUE(emulator.start());
    connectSerial();
    ASSERT_TRUE(connected());
    // Drops the commands of the connect, so that an empty list proves the refused reset sent
    // nothing.
    emulator.clearReceived();
    prompts->queueButton(id::No);
    main->jumpToTopic(topicFactoryReset);
    EXPECT_TRUE(emulator.receivedCommands().isEmpty());
    // Refusing leaves no topic chosen: the index is -1 and the heading is empty.
    EXPECT_EQ(shell->state().currentTopic, -1);
    EXPECT_EQ(main->findChild<QLabel*>("lbMain")->text(), "");
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ResetTest, AFactoryResetSendsItsSequenceAndComesBack)
{
    emulator.setRestartDelay(1000);
    ASSERT_TRUE(emulator.start());
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
    prompts->queueButton(id::Yes);
    main->jumpToTopic(topicFactoryReset);

    // The exact order expected: rows 0 to 63 of the first table, rows 0 to 95 of the second, one
    // row written anew and then the reset, 162 commands in all.
    QList<QByteArray> expected;
    for (int row = 0; row < 64; ++row)
        expected << "AT%R" + QByteArray::number(row) + "=";
    for (int row = 0; row < 96; ++row)
        expected << "AT%A" + QByteArray::number(row) + "=";
    expected << "AT%R00=1,0:00/24:00,1,0,"
             << "AT&FRES";
    // Cut to the expected length, because the reconnect sends further commands after "AT&FRES".
    EXPECT_EQ(commandsFrom("AT%R0=").mid(0, expected.size()), expected);
    EXPECT_EQ(prompts->lastText(), label(59));
    EXPECT_TRUE(connected());
    EXPECT_EQ(emulator.telnetConnections(), 2);
    EXPECT_FALSE(shell->windows().resetWait->isVisible());
}

// A gateway refuses to delete rows it does not hold: the factory reset goes
// on to "AT&FRES" all the same, and the reset itself decides the outcome.
TEST_F(ResetTest, RefusedDeletionsDoNotStopTheFactoryReset)
{
    emulator.setRestartDelay(1000);
    // One refusal falls into each run of deletions and one on the row written after them, so each
    // stage has to carry on past an error.
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT%R7="));
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT%A5="));
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::exact("AT%R00=1,0:00/24:00,1,0,"));
    ASSERT_TRUE(emulator.start());
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
    prompts->queueButton(id::Yes);
    main->jumpToTopic(topicFactoryReset);

    const QList<QByteArray> sent = commandsFrom("AT%R0=");
    // Rows 63 and 95 are the last of their tables: finding both shows that neither run broke off
    // at its refused row.
    EXPECT_TRUE(sent.contains("AT%R63="));
    EXPECT_TRUE(sent.contains("AT%A95="));
    EXPECT_TRUE(sent.contains("AT&FRES"));
    EXPECT_EQ(prompts->lastText(), label(59));
    EXPECT_TRUE(connected());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(shell->windows().resetWait->isVisible());
}

} // namespace
