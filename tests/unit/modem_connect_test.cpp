/*
 * Runs whole connects through ConnectRoutine against an emulated gateway that is reached over an
 * emulated modem, with no real hardware. A test picks the dial-up or the ISDN branch through
 * linkType, puts the operator's answer into the fake UI and calls connect(). The number and login
 * travel from that answer, or from the current gateway, through the dialer to the modem, and the
 * login then goes over the call to the gateway. Results are read back from the link record, the
 * current gateway, the fake UI's recordings and the emulators' command logs.
 */
#include "emulator/gatewayemulator.h"
#include "emulator/hayesmodem.h"
#include "link/connectroutine.h"
#include "link/currentgateway.h"
#include "link/dialup.h"
#include "link/hayesmodem.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "modem_fakeui.h"
#include "platform/secretstore.h"
#include "platform/serialport.h"
#include "support/linksettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rz;
using C = IsdnModemRecord::Command;
using rz::emu::DialOutcome;
using rz::emu::HangUpCause;

namespace
{

// A gateway behind an emulated modem, and the connect routine with both
// modem branches installed.
class ModemConnect : public ::testing::Test
{
  protected:
    // The emulators start before setModems() because the modem list needs the serial path of the
    // running emulator. ASSERT_TRUE ends the set-up early if either one cannot start.
    void SetUp() override
    {
        QDir().mkpath(documents());
        QDir().mkpath(appData());
        gateway.setCredentials("admin", "secret");
        gateway.setSerialLoginRequired(true);
        ASSERT_TRUE(gateway.start());
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        modem.setGuardTime(100);
        // The same guard time as the emulated modem's, so that the pauses around the escape suit
        // both sides.
        dialer.setGuardTimeMs(100);
        dialer.setModems({{modem.serialPath(), "Test modem"}});
        // Only COM port 1 leads to the emulator, the number that writeAdapterRecord() stores.
        // Other numbers give an empty path.
        installModemLinks(routine, dialer, ui, nullptr,
                          [this](int n) { return n == 1 ? modem.serialPath() : QString(); });
        // Both names are set for every test, and linkType alone decides which one counts. "TA"
        // exists in the modem file only after writeAdapterRecord().
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.modemTimeout = 20;
            s.modemName = "Test modem";
            s.isdnModemName = "TA";
        });
    }
    void TearDown() override
    {
        if (link.record().handle)
            link.record().handle->close();
    }
    QString documents() const { return QDir(dir.path()).filePath("documents"); }
    QString appData() const { return QDir(dir.path()).filePath("appdata"); }
    void writeAdapterRecord()
    {
        IsdnModemRecord r;
        r.setName("TA");
        r.setComPort(1);
        r.setPortSettings(PortDcb::defaults());
        // Indexed by the numeric value of Command, so the order must follow the enum. A command
        // added there needs an entry here too, or the loop below reads past the end of the array.
        const QByteArray commands[] = {"ATS14=0", "ATD", "+++", "ATH", "AT&D2", "ATE1"};
        for (int c = 0; c < IsdnModemRecord::CommandCount; ++c) {
            r.setCommand(C(c), commands[c]);
            r.setOkList(C(c), c == C::Dial ? "CONNECT" : "OK");
        }
        r.setErrorList(C::Dial, "BUSY;NO CARRIER;NO ANSWER;NO DIALTONE;ERROR");
        ASSERT_TRUE(isdnModemAppend(isdnModemFile(appData()), r));
        modem.actAsIsdnAdapter();
    }
    bool connect()
    {
        // The outcome is taken from the link record, which is also what the rest of the program
        // would look at after a connect.
        routine.connectLink(ConnectRoutine::Quiet, nullptr);
        return link.record().connected;
    }

    // Declaration order matters from here on: the key and gateway paths are built from dir, and
    // the emulator, dialer and routine hold on to members declared above them.
    QTemporaryDir dir;
    SecretStore secrets{QDir(dir.path()).filePath("appdata/key")};
    CurrentGateway gateways{documents(), appData(), secrets};
    emu::GatewayEmulator gateway;
    emu::HayesModemEmulator modem{gateway};
    Link link;
    FakeModemUi ui;
    HayesModem dialer{link, ui, ui};
    ConnectRoutine routine{link, gateways, ui};
};

} // namespace

TEST_F(ModemConnect, DialUpAsksTheNumberDialsLogsInIdentifiesAndHangsUp)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    ui.number = ModemUi::NumberEntry{"5551234", "admin", "secret"};
    ASSERT_TRUE(connect());
    EXPECT_EQ(ui.numberAsked, 1);
    EXPECT_EQ(ui.panels[0], "unnamed : L213, Test modem");
    EXPECT_TRUE(modem.waitForCommand("ATD5551234", 1000));
    const QList<QByteArray> received = gateway.receivedCommands();
    EXPECT_TRUE(received.contains("admin"));
    // The emulator logs a placeholder in place of the password, so this shows only that one was
    // entered.
    EXPECT_TRUE(received.contains("<password>"));
    EXPECT_TRUE(received.contains("ATI4"));
    // The number is for this call only.
    EXPECT_TRUE(gateways.currentGateway().phoneNumber.isEmpty());
    EXPECT_EQ(gateways.currentGateway().username, "admin");

    routine.closeLink();
    EXPECT_FALSE(link.record().handle);
    ASSERT_TRUE(modem.waitForHangUps(1, 3000));
    EXPECT_EQ(modem.hangUps(), QList<HangUpCause>{HangUpCause::Ath});
}

// Cancel and OK without a number differ: Cancel leaves the stored login alone, OK takes over the
// login that was typed. Neither may dial, and the empty command log at the end covers both
// attempts.
TEST_F(ModemConnect, DialUpWithoutANumberDialsNothingAndKeepsTheLogin)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    gateways.setUseSelectedGateway(true);
    gateways.takeLogin("kept", "kept too");
    ui.number = std::nullopt; // Cancel
    EXPECT_FALSE(connect());
    EXPECT_EQ(gateways.currentGateway().username, "kept");
    EXPECT_EQ(gateways.currentGateway().password, "kept too");
    ui.number = ModemUi::NumberEntry{"", "other", "other"}; // OK without a number
    EXPECT_FALSE(connect());
    EXPECT_EQ(gateways.currentGateway().username, "other");
    EXPECT_TRUE(modem.commands().isEmpty());
    EXPECT_EQ(ui.panels[0], gateways.currentGateway().name + " : L214");
}

TEST_F(ModemConnect, ABusyDialUpLineFailsWithItsMessage)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    gateways.setUseSelectedGateway(true);
    gateways.takePhoneNumber("42");
    modem.setOutcome(DialOutcome::Busy);
    EXPECT_FALSE(connect());
    // The current gateway already has a number, so the number dialog is not needed.
    EXPECT_EQ(ui.numberAsked, 0);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "L727");
    EXPECT_FALSE(link.record().handle);
    EXPECT_TRUE(gateway.receivedCommands().isEmpty());
}

TEST_F(ModemConnect, IsdnModemDialsLogsInIdentifiesAndHangsUp)
{
    writeAdapterRecord();
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkIsdnModem; });
    ui.number = ModemUi::NumberEntry{"5551234", "admin", "secret"};
    ASSERT_TRUE(connect());
    EXPECT_EQ(ui.panels[0], "unnamed : L213, TA");
    // The sequence does not follow the order of the record's commands: escape first, then echo,
    // DTR and protocol setting, and the dial last.
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"+++", "ATE1", "AT&D2", "ATS14=0", "ATD5551234"}));
    EXPECT_TRUE(gateway.receivedCommands().contains("ATI3"));
    // Unlike after a dial-up call, the number stays with the current gateway once the ISDN call is
    // up.
    EXPECT_EQ(gateways.currentGateway().phoneNumber, "5551234");
    EXPECT_FALSE(ui.connectingShown);
    EXPECT_TRUE(ui.callerEnabled);

    routine.closeLink();
    EXPECT_FALSE(link.record().handle);
    ASSERT_TRUE(modem.waitForHangUps(1, 3000));
    EXPECT_EQ(modem.hangUps(), QList<HangUpCause>{HangUpCause::Ath});
}

TEST_F(ModemConnect, AnIsdnDialWithoutConnectionForgetsTheNumber)
{
    writeAdapterRecord();
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkIsdnModem; });
    gateways.setUseSelectedGateway(true);
    gateways.takePhoneNumber("42");
    modem.setOutcome(DialOutcome::NoCarrier);
    EXPECT_FALSE(connect());
    EXPECT_TRUE(gateways.currentGateway().phoneNumber.isEmpty());
    EXPECT_FALSE(link.record().handle);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "No response in timeout or cancelled");
    EXPECT_FALSE(ui.connectingShown);
    EXPECT_TRUE(ui.callerEnabled);
}

// writeAdapterRecord() is left out on purpose, so "TA" is not in the modem file. The attempt gets
// as far as the connecting text, then ends with L719 before a command is sent.
TEST_F(ModemConnect, AnIsdnModemThatIsNotListedCannotBeOpened)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkIsdnModem; });
    gateways.setUseSelectedGateway(true);
    gateways.takePhoneNumber("42");
    EXPECT_FALSE(connect());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "L719");
    EXPECT_EQ(ui.connecting, QByteArrayList{"L735|L107"});
    EXPECT_TRUE(modem.commands().isEmpty());
}
