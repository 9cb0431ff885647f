/*
 * Drives a link against an emulated gateway, mostly over Telnet and in the last two tests over a
 * pseudo-terminal, and checks what its send calls report. The tests set registers or faults on the
 * emulator, send commands, then compare the returned answer, the collected error text and the
 * emulator's own registers. An OK inside a word is a failure, and no part of one answer may be
 * taken as the answer to the next command.
 */
#include "platform/waits.h"
#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using rz::emu::FaultKind;

namespace
{
class TelnetTransport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(gw.connectTelnet());
        // Forgets whatever the emulator recorded while connecting, so a count of received commands
        // covers the test's own sends alone.
        gw.emulator.clearReceived();
    }
    rz::Link& link() { return gw.link; }
    EmulatorLink gw;
};
} // namespace

TEST_F(TelnetTransport, NegotiatesTerminalTypeDumbAndExchangesCommands)
{
    EXPECT_EQ(gw.emulator.terminalType(), "dumb");
    QByteArray answer;
    EXPECT_FALSE(link().sendCommand("AT\r\n", answer, 1024).isEmpty());
    EXPECT_TRUE(answer.endsWith("\r\nOK\r\n"));
    gw.emulator.setRegister("S70", "10.0.0.7");
    EXPECT_TRUE(link().sendCommand("AT&V\r\n", answer, 4096).contains("S70=10.0.0.7"));
    QByteArray errors;
    EXPECT_TRUE(
        link().sendWithRetry("AT%S70=10.0.0.9\r\n", answer, 1024, errors, "System settings - IP address\n"));
    EXPECT_EQ(gw.emulator.registerValue("S70"), QByteArray("10.0.0.9"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(TelnetTransport, FailedAnswersAreFailures)
{
    const struct {
        FaultKind fault;
        const char* expectInAnswer;
    } cases[] = {
        {FaultKind::Error, "ERROR"},
        {FaultKind::OkInsideWord, "BOOK"},
        {FaultKind::Silent, ""},
    };
    for (const auto& c : cases) {
        gw.emulator.clearFaults();
        // One fault stays in force for all seven sends of a case. It has to be cleared before the
        // next row sets another on the same command.
        gw.emulator.addFault(c.fault, "AT%S70");
        QByteArray answer, errors;
        bool error = false;
        EXPECT_TRUE(link().sendAndReadAnswer("AT%S70=1.2.3.4\r\n", answer, 1024, error).isEmpty());
        EXPECT_TRUE(error);
        EXPECT_TRUE(answer.contains(c.expectInAnswer)) << answer.constData();
        EXPECT_FALSE(link().sendWithRetry("AT%S70=1.2.3.4\r\n", answer, 1024, errors, "IP\n"));
        // errors still holds the line from the call above; a second failure with the same line
        // must not add it again.
        EXPECT_FALSE(link().sendWithRetry("AT%S70=1.2.3.4\r\n", answer, 1024, errors, "IP\n"));
        EXPECT_EQ(errors, "IP\n") << "three tries, then the error line once";
    }
    // Each case makes one plain send, which is not retried, and two calls of three tries: 1 + 3 +
    // 3 = 7, so 21 for the three cases.
    EXPECT_EQ(gw.emulator.receivedCommands().count("AT%S70=1.2.3.4"), 3 * 7);
}

TEST_F(TelnetTransport, ASlowAnswerIsCollectedWhole)
{
    gw.emulator.addFault(FaultKind::Slow, "AT&V", 400);
    gw.emulator.setRegister("S70", "10.0.0.7");
    QByteArray answer;
    EXPECT_FALSE(link().sendCommand("AT&V\r\n", answer, 4096).isEmpty());
    EXPECT_TRUE(answer.contains("S70=10.0.0.7"));
    EXPECT_TRUE(answer.endsWith("\r\nOK\r\n"));
}

TEST_F(TelnetTransport, AnAnswerLongerThanTheBufferIsReadWholeAndNeverAnswersTheNextCommand)
{
    gw.emulator.setRegister("S70", QByteArray(300, '7'));
    gw.emulator.addFault(FaultKind::Error, "AT%S71");
    QByteArray answer;
    // The 300-character value alone exceeds the size of 100 passed here, so the read has to go on
    // past that size to the closing OK.
    EXPECT_FALSE(link().sendCommand("AT&V\r\n", answer, 100).isEmpty());
    EXPECT_TRUE(answer.contains("S70=" + QByteArray(300, '7') + "\r\n"));
    EXPECT_TRUE(answer.endsWith("\r\nOK\r\n"));
    // Nothing of the listing may stay behind: its closing OK would pass for the answer to the
    // AT%S71 below, which the emulator refuses.
    EXPECT_FALSE(link().record().telnetDataReceived());
    QByteArray errors;
    EXPECT_FALSE(link().sendWithRetry("AT%S71=255.0.0.0\r\n", answer, 100, errors, "Mask\n"))
        << "the refused setting is not reported as saved";
    EXPECT_EQ(errors, "Mask\n");
}

TEST_F(TelnetTransport, ADroppedConnectionGivesAPartialAnswerAndThenFailedWrites)
{
    gw.emulator.addFault(FaultKind::Drop, "AT&V");
    gw.emulator.setRegister("S70", QByteArray(200, '1'));
    QByteArray answer;
    bool error = false;
    link().sendAndReadAnswer("AT&V\r\n", answer, 4096, error);
    EXPECT_TRUE(error);
    EXPECT_FALSE(answer.endsWith("\r\nOK\r\n"));
    // The client learns of the hang-up while events are processed, so the write below waits for
    // it; until then it might still be accepted.
    rz::waitFor([this] { return !gw.telnet->isConnected(); }, 2000);
    EXPECT_EQ(link().commWrite("AT\r\n"), 0);
}

TEST(TelnetConnect, ARefusedHostFailsAtOnce)
{
    EmulatorLink gw;
    gw.emulator.setRefuseConnections(true);
    rz::TelnetClient client;
    bool failed = false;
    // Connected before connectToHost, so that a refusal that comes at once is not missed.
    QObject::connect(&client, &rz::TelnetClient::failed, [&] { failed = true; });
    client.connectToHost("127.0.0.1", gw.emulator.telnetPort());
    EXPECT_TRUE(rz::waitFor([&] { return failed; }, 3000));
    EXPECT_FALSE(client.isConnected());
}

TEST(SerialLinkToEmulator, ListingAndSettingOverThePseudoTerminal)
{
    EmulatorLink gw;
    ASSERT_TRUE(gw.connectSerial());
    gw.emulator.setRegister("S71", "255.255.0.0");
    QByteArray answer;
    EXPECT_TRUE(gw.link.sendCommand("AT&V\r\n", answer, 4096).contains("S71=255.255.0.0"));
    QByteArray errors;
    EXPECT_TRUE(gw.link.sendWithRetry("AT%S71=255.0.0.0\r\n", answer, 1024, errors, "Mask\n"));
    EXPECT_EQ(gw.emulator.registerValue("S71"), QByteArray("255.0.0.0"));
    // Added after the same register was set successfully, with errors still empty, so the one
    // "Mask" line comes from this refusal.
    gw.emulator.addFault(FaultKind::Error, "AT%S71");
    EXPECT_FALSE(gw.link.sendWithRetry("AT%S71=1.0.0.0\r\n", answer, 1024, errors, "Mask\n"));
    EXPECT_EQ(errors, "Mask\n");
}

TEST(SerialLinkToEmulator, AListingLongerThanTheBufferNeverAnswersTheNextSetting)
{
    EmulatorLink gw;
    ASSERT_TRUE(gw.connectSerial());
    // Nearly five times the size of 1024 passed below, to show that the serial line too reads an
    // overlong answer to its end.
    gw.emulator.setRegister("S70", QByteArray(5000, '7'));
    gw.emulator.addFault(FaultKind::Error, "AT%S71");
    QByteArray answer;
    EXPECT_FALSE(gw.link.sendCommand("AT&V\r\n", answer, 1024).isEmpty());
    EXPECT_TRUE(answer.contains("S70=" + QByteArray(5000, '7') + "\r\n"));
    QByteArray errors;
    EXPECT_FALSE(gw.link.sendWithRetry("AT%S71=255.0.0.0\r\n", answer, 1024, errors, "Mask\n"));
    EXPECT_EQ(errors, "Mask\n");
}
