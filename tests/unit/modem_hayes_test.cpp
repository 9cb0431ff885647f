/*
 * Dials with HayesModem directly, without the connect routine, and checks what reaches the
 * emulated modem, the operator and the link. A dial opens the modem's port, sends ATD and, once
 * the modem says CONNECT, leaves the open port in the link record, from where the tests talk to
 * the gateway through Link. A failed dial must leave that handle empty. Later tests cover how a
 * call ends, by escape, by closing the port or from the far end, and the last two go to the serial
 * port itself to check the emulator's raw answers and a very long transfer.
 */
#include "emulator/gatewayemulator.h"
#include "emulator/hayesmodem.h"
#include "emulator/reply.h"
#include "link/hayesmodem.h"
#include "link/link.h"
#include "modem_fakeui.h"
#include "platform/serialport.h"
#include "platform/waits.h"
#include "support/linksettings.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::DialOutcome;
using rz::emu::HangUpCause;

namespace
{

// No login happens by itself at this level: a test that needs the gateway's commands waits for
// each prompt and types the login over the call.
class HayesDial : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gateway.setCredentials("admin", "secret");
        gateway.setSerialLoginRequired(true);
        ASSERT_TRUE(gateway.start());
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        // Must agree with the dialer's guard time set below, since the modem takes "+++" as an
        // escape only with enough silence around it.
        modem.setGuardTime(200);
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.linkType = LinkModem;
            s.modemTimeout = 20;
            s.modemName = "Test modem";
        });
        dialer.setGuardTimeMs(200);
        dialer.setModems({{modem.serialPath(), "Test modem"}});
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave the call up, so the port is closed here
        // while the emulator still exists.
        if (link.record().handle)
            link.record().handle->close();
    }

    // What the gateway sends on the open modem link, until `expected` is in it.
    QByteArray gatewayText(const QByteArray& expected)
    {
        // Gives up after ten reads and returns whatever came, so callers check the result again.
        // Text that follows the expected words in the same read is returned too and is gone from
        // the link.
        QByteArray text;
        for (int i = 0; i < 10 && !text.contains(expected); ++i)
            text += link.commReadTimeout(1024, 0.1);
        return text;
    }

    emu::GatewayEmulator gateway;
    emu::HayesModemEmulator modem{gateway};
    Link link;
    FakeModemUi ui;
    HayesModem dialer{link, ui, ui};
};

} // namespace

// Listing writes to no port; only a probe the operator asks for sends "ATI",
// and only to the one port it names.
TEST_F(HayesDial, ListingWritesNothingAndAProbeAsksOnlyItsPort)
{
    modem.setIdentification("USR Courier V.Everything");
    const QList<HayesModemEntry> modems = hayesListModems({modem.serialPath(), "/dev/no-such-port"});
    ASSERT_EQ(modems.size(), 2);
    EXPECT_TRUE(modems[0].identification.isEmpty()); // a pseudo-terminal: the system knows nothing
    // Without an identification the name falls back to the port path.
    EXPECT_EQ(modems[0].name(), modem.serialPath().toLocal8Bit());
    EXPECT_EQ(modems[1].name(), "/dev/no-such-port");
    // Waits a while for an ATI that must not come, so that one sent late would still be noticed.
    EXPECT_FALSE(modem.waitForCommand("ATI", 700));

    EXPECT_EQ(hayesProbeModem(modem.serialPath(), 500), "USR Courier V.Everything");
    EXPECT_TRUE(modem.waitForCommand("ATI", 1000));
    EXPECT_TRUE(hayesProbeModem("/dev/no-such-port", 500).isEmpty());

    HayesModem listed{link, ui, ui};
    // The given order is kept, and the index used by modemPort() and probeModem() is the position
    // in this list, counted from 0. Index 5 lies outside it and yields an empty text.
    EXPECT_EQ(listed.refreshModems({"/dev/no-such-port", modem.serialPath()}),
              (QStringList{"/dev/no-such-port", modem.serialPath()}));
    EXPECT_EQ(listed.modemPort(1), modem.serialPath());
    EXPECT_EQ(listed.probeModem(1), "USR Courier V.Everything (" + modem.serialPath() + ")");
    EXPECT_TRUE(listed.probeModem(5).isEmpty());
}

TEST_F(HayesDial, ConnectsAndHandsTheCallToTheLinkForTheLogin)
{
    ASSERT_TRUE(dialer.dialModem("5551234"));
    ASSERT_TRUE(link.record().handle);
    EXPECT_TRUE(ui.boxes.isEmpty());
    // The three opening lines that each dial shows: modem name with its position, the number, and
    // the line that stands while the call is being placed.
    EXPECT_EQ(ui.lines, (QByteArrayList{"L712 Test modem (ID 0) ...", "L713 5551234 ...", "L706"}));
    EXPECT_TRUE(modem.waitForCommand("ATD5551234", 1000));
    EXPECT_TRUE(modem.online());

    // The gateway at the far end greets and takes a login over the call.
    EXPECT_TRUE(gatewayText("ZQ login:").contains("ZQ login:"));
    link.commWrite("admin\r\n");
    // The password is written only after its prompt has been read, which keeps login and answers
    // in step.
    EXPECT_TRUE(gatewayText("Password:").contains("Password:"));
    link.commWrite("secret\r\n", true);
    EXPECT_TRUE(gatewayText("OK").contains("OK"));
    QByteArray answer;
    EXPECT_FALSE(link.sendCommand("ATI4\r\n", answer, 1024).isEmpty());
    EXPECT_TRUE(gateway.waitForCommand("ATI4", 1000));
}

TEST_F(HayesDial, FailedCallsShowTheirStateAndEndWithNoConnection)
{
    struct Case {
        DialOutcome outcome;
        QByteArrayList lines; // after the three opening lines
    };
    // A busy line, no answer and no dial tone add a line of their own before the closing L710. A
    // lost carrier shows L710 alone, and a plain ERROR adds nothing.
    const Case cases[] = {
        {DialOutcome::Busy, {"L707", "L710"}},
        {DialOutcome::NoAnswer, {"L708", "L710"}},
        {DialOutcome::NoDialtone, {"L709", "L710"}},
        {DialOutcome::NoCarrier, {"L710"}},
        {DialOutcome::Error, {}},
    };
    // The same dialer runs through all five outcomes, so each case also shows that the failure
    // before it left the modem usable. The loop empties only the boxes: mid(3) works because each
    // dial clears the dialing lines itself.
    for (const Case& c : cases) {
        modem.setOutcome(c.outcome);
        ui.boxes.clear();
        EXPECT_FALSE(dialer.dialModem("42")) << int(c.outcome);
        EXPECT_FALSE(link.record().handle) << int(c.outcome);
        EXPECT_EQ(ui.lines.mid(3), c.lines) << int(c.outcome);
        ASSERT_EQ(ui.boxes.size(), 1) << int(c.outcome);
        EXPECT_EQ(ui.boxes[0].text, "L727");
        EXPECT_EQ(ui.boxes[0].caption, "L47");
        EXPECT_EQ(ui.boxes[0].flags, 16);
        EXPECT_FALSE(modem.online());
    }
}

TEST_F(HayesDial, ClosingTheDialingWindowStopsTheDialWithoutAMessage)
{
    modem.setAnswerDelay(10000);
    // The hook runs just before the fake window enters its event loop, so the close has to come
    // from a timer that fires inside the loop. At 300 ms the modem is still far from its answer.
    ui.onDialingShown = [this] { QTimer::singleShot(300, [this] { ui.operatorCloses(); }); };
    EXPECT_FALSE(dialer.dialModem("42"));
    // This is what sets a cancelled dial apart from a failed one, which ends with the L727 box.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_FALSE(link.record().handle);
    // The emulator's log entry for a dial that was broken off before it was answered.
    EXPECT_TRUE(modem.waitForCommand("<abort>", 1000));
    EXPECT_TRUE(modem.waitForCommand("ATH", 2000));
    EXPECT_FALSE(modem.online());
}

TEST_F(HayesDial, APortThatCannotCarryTheCallEndsTheDial)
{
    // The port set-up fails once the modem said CONNECT.
    dialer.setCallSetup([](SerialPort&) { return false; });
    EXPECT_FALSE(dialer.dialModem("42"));
    EXPECT_FALSE(link.record().handle);
    EXPECT_EQ(ui.lines.last(), "L710");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "L727");
    // The call that had come up is ended properly.
    ASSERT_TRUE(modem.waitForHangUps(1, 2000));
    // The modem was already on line when the set-up failed, so just closing the port would have
    // been logged as Dtr instead.
    EXPECT_EQ(modem.hangUps(), QList<HangUpCause>{HangUpCause::Ath});
}

TEST_F(HayesDial, AModemUnpluggedDuringTheDialEndsIt)
{
    modem.unplugOnAnswer();
    EXPECT_FALSE(dialer.dialModem("42"));
    EXPECT_FALSE(link.record().handle);
    // A vanished port has its own text, which unlike the other lines is not built from a label
    // number.
    EXPECT_EQ(ui.lines.last(), "Line has been unexpectedly closed");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "L727");
}

// The fake window would also stop waiting after 20 seconds, but it does so as a cancel, and a
// cancel shows no box. The L727 box therefore proves that the modem time-out ended the dial.
TEST_F(HayesDial, ADialThatOutlastsTheModemTimeOutIsGivenUp)
{
    modem.setAnswerDelay(10000);
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.modemTimeout = 1; });
    EXPECT_FALSE(dialer.dialModem("42"));
    EXPECT_EQ(ui.lines.last(), "L710");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "L727");
    EXPECT_TRUE(modem.waitForCommand("<abort>", 1000));
}

TEST_F(HayesDial, AModemThatTakesNoCommandsCannotPlaceTheCall)
{
    modem.refuse("AT");
    // dialCall() only returns its result and shows no box. The single box counted below comes from
    // dialModem() with an empty modem list.
    EXPECT_EQ(dialer.dialCall("42"), HayesModem::LineUnusable);
    dialer.setModems({});
    EXPECT_FALSE(dialer.dialModem("42"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "L719");
}

TEST_F(HayesDial, TheStoredPositionChoosesTheModem)
{
    // The first entry cannot be opened, so a connection is possible only if position 1 is really
    // used.
    dialer.setModems({{"/dev/no-such-port", {}}, {modem.serialPath(), "Test modem"}});
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.modemIndex = 1; });
    ASSERT_EQ(dialer.dialCall("77"), HayesModem::Connected);
    EXPECT_EQ(ui.lines[0], "L712 Test modem (ID 1) ...");
    // A position outside the list takes the first modem.
    dialer.hangUp();
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.modemIndex = 5; });
    // LineUnusable is the proof of the fallback: position 5 leads to the first entry, and that
    // port does not exist.
    EXPECT_EQ(dialer.dialCall("77"), HayesModem::LineUnusable);
}

TEST_F(HayesDial, HangUpEscapesToCommandModeAndEndsTheCall)
{
    ASSERT_TRUE(dialer.dialModem("5551234"));
    dialer.hangUp();
    EXPECT_FALSE(link.record().handle);
    ASSERT_TRUE(modem.waitForHangUps(1, 2000));
    // A pseudo-terminal has no DTR line: the escape does the work.
    EXPECT_EQ(modem.hangUps(), QList<HangUpCause>{HangUpCause::Ath});
    const QList<QByteArray> commands = modem.commands();
    // Keeps the start index for mid() from going negative. Only the last two commands are
    // compared, because the dial's own commands stand before them.
    ASSERT_GE(commands.size(), 2);
    EXPECT_EQ(commands.mid(commands.size() - 2), (QList<QByteArray>{"+++", "ATH"}));
    // The modem is ready for the next call.
    EXPECT_TRUE(dialer.dialModem("5551234"));
}

TEST_F(HayesDial, ClosingThePortDropsDtrAndTheCall)
{
    ASSERT_TRUE(dialer.dialModem("5551234"));
    // The port is closed behind the dialer's back, with no escape and no ATH. The emulator treats
    // a port that closes during a call as a drop of DTR.
    link.record().handle->close();
    link.releasePort();
    ASSERT_TRUE(modem.waitForHangUps(1, 2000));
    EXPECT_EQ(modem.hangUps(), QList<HangUpCause>{HangUpCause::Dtr});
}

TEST_F(HayesDial, ACallEndedByTheFarEndEndsTheLinkAndNothingMoreGoesToTheModem)
{
    ASSERT_TRUE(dialer.dialModem("5551234"));
    // The greeting is read first so that it cannot mix with what is read after the call has
    // dropped.
    ASSERT_TRUE(gatewayText("ZQ login:").contains("ZQ login:"));
    // Compared again at the end: neither the AT sent through the link nor hangUp() may add a
    // command to the modem's log.
    const QList<QByteArray> before = modem.commands();
    modem.dropCall();
    ASSERT_TRUE(modem.waitForHangUps(1, 2000));
    EXPECT_EQ(modem.hangUps(), QList<HangUpCause>{HangUpCause::Remote});
    const QByteArray after = link.commReadTimeout(1024, 0.1);
    EXPECT_FALSE(after.contains("NO CARRIER")) << "the modem's words are not the gateway's";
    EXPECT_TRUE(link.hungUp());
    QByteArray answer;
    EXPECT_TRUE(link.sendCommand("AT\r\n", answer, 128).isEmpty());
    // Nothing to end: the port just closes.
    QElapsedTimer hangingUp;
    hangingUp.start();
    dialer.hangUp();
    EXPECT_LT(hangingUp.elapsed(), 1000);
    EXPECT_FALSE(link.record().handle);
    EXPECT_EQ(modem.commands(), before);
}

namespace
{
// What the modem answers to `command` on `port`, up to its result code.
QByteArray modemAnswer(SerialPort& port, const QByteArray& command)
{
    port.write(command + "\r");
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // The whole answer is tested after each read, so a result code split over two reads is still
    // found. A silent modem ends the loop after 3 seconds with a partial answer, which then fails
    // the caller's comparison.
    while (!answer.endsWith("OK\r\n") && !answer.endsWith("ERROR\r\n") && clock.elapsed() < 3000)
        answer += port.readAvailable(256, 100);
    return answer;
}
} // namespace

// Works on a bare SerialPort so that echo, line ends and result codes can be compared byte for
// byte.
TEST_F(HayesDial, AfterTheCallTheModemAnswersItsOwnCommandsAndRefusesTheGateways)
{
    SerialPort port;
    ASSERT_TRUE(port.open(modem.serialPath(), 9600));
    port.write("ATD1\r");
    QByteArray dialled;
    QElapsedTimer clock;
    clock.start();
    while (!dialled.contains("CONNECT") && clock.elapsed() < 3000)
        dialled += port.readAvailable(256, 100);
    ASSERT_TRUE(dialled.contains("CONNECT 9600")) << dialled.constData();
    modem.dropCall();
    QByteArray ended;
    // The clock still runs from the dial, so 6000 is the limit for both loops together and not for
    // this one alone.
    while (!ended.contains("NO CARRIER\r\n") && clock.elapsed() < 6000)
        ended += port.readAvailable(256, 100);
    EXPECT_TRUE(ended.endsWith("\r\nNO CARRIER\r\n")) << ended.constData();

    struct Case {
        QByteArray command;
        QByteArray answer; // after the echo
    };
    // Several commands on one line, as in the third row, earn a single OK. ATI3 is answered by the
    // modem itself here, and commands that only the gateway knows must give ERROR.
    const Case cases[] = {
        {"AT", "\r\nOK\r\n"},
        {"ATI3", "\r\nEmulated data modem V.34\r\n\r\nOK\r\n"},
        {"ATS14=0 &D2 E1", "\r\nOK\r\n"},
        {"AT&V0", "\r\nERROR\r\n"},
        {"AT%X20=0101", "\r\nERROR\r\n"},
        {"AT!RX", "\r\nERROR\r\n"},
        {"AT&CR", "\r\nERROR\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modemAnswer(port, c.command), c.command + "\r" + c.answer) << c.command.constData();
    port.close();
}

TEST_F(HayesDial, AnAnswerLargerThanTheModemsBufferArrivesWhole)
{
    QByteArray big;
    // Each line is 33 bytes long, so the loop stops after 47663 lines with 1572879 bytes, just
    // over the 1572864 asked for. The running numbers make a lost or repeated piece show up in the
    // comparison.
    for (int i = 0; big.size() < 3 * (1 << 19); ++i)
        big += "line " + QByteArray::number(i).rightJustified(8, '0') + " of a long listing\r\n";
    gateway.addHandler(emu::CommandPattern::exact("ATBIG"),
                       [big](emu::Session&, const QByteArray&) { return emu::Reply::raw(big + "OK\r\n"); });
    ASSERT_TRUE(dialer.dialModem("5551234"));
    ASSERT_TRUE(gatewayText("ZQ login:").contains("ZQ login:"));
    link.commWrite("admin\r\n");
    ASSERT_TRUE(gatewayText("Password:").contains("Password:"));
    link.commWrite("secret\r\n", true);
    ASSERT_TRUE(gatewayText("OK").contains("OK"));

    SerialPort& port = *link.record().handle;
    // Written to the port directly, so the transfer is read in large pieces and does not depend on
    // the link's own reading. The 6 is the length of the command with its carriage return.
    ASSERT_EQ(port.write("ATBIG\r"), 6);
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    // The listing's own lines end in "listing", so this cannot stop the loop before the final OK.
    while (!received.endsWith("OK\r\n") && clock.elapsed() < 30000)
        received += port.readAvailable(1 << 16, 200);
    // Only the end is compared, since an echo or the rest of the login may come before the
    // listing.
    EXPECT_TRUE(received.endsWith(big + "OK\r\n")) << received.size() << " bytes came";
    EXPECT_EQ(modem.droppedBytes(), 0);
}
