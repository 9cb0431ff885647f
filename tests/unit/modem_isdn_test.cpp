/*
 * Checks the ISDN adapter code from its answer lists up to a full call and its end. A modem record
 * supplies the command texts and the answers that count as success or failure; openIsdnModem()
 * finds the record by name in a file and opens its port, and isdnDialSequence() then works through
 * the commands on the link. The emulator logs each command, so most tests compare the exact
 * sequence. The record exists twice: the dial sequence gets the fixture's copy in memory, while
 * opening and hanging up read the file, so a test must change the one its call uses.
 */
#include "emulator/gatewayemulator.h"
#include "emulator/hayesmodem.h"
#include "link/isdnlink.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "modem_fakeui.h"
#include "platform/serialport.h"
#include "support/linksettings.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rz;
using C = IsdnModemRecord::Command;
using rz::emu::DialOutcome;
using rz::emu::HangUpCause;

namespace
{

// Only the protocol switch and the dial have an error list; the other commands know nothing but
// their OK entry. COM port 1 is the one number that the fixture's resolver can turn into a path.
IsdnModemRecord adapterRecord()
{
    IsdnModemRecord r;
    r.setName("TA");
    r.setComPort(1);
    r.setPortSettings(PortDcb::defaults());
    r.setCommand(C::SwitchX75, "ATS14=0");
    r.setOkList(C::SwitchX75, "OK");
    r.setErrorList(C::SwitchX75, "ERROR");
    r.setCommand(C::Dial, "ATD");
    r.setOkList(C::Dial, "CONNECT");
    r.setErrorList(C::Dial, "BUSY;NO CARRIER;NO ANSWER;NO DIALTONE;ERROR");
    r.setCommand(C::CommandLine, "+++");
    r.setOkList(C::CommandLine, "OK");
    r.setCommand(C::Disconnect, "ATH");
    r.setOkList(C::Disconnect, "OK");
    r.setCommand(C::HangOnDtr, "AT&D2");
    r.setOkList(C::HangOnDtr, "OK");
    r.setCommand(C::EchoOn, "ATE1");
    r.setOkList(C::EchoOn, "OK");
    return r;
}

class IsdnAdapter : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        gateway.setCredentials("admin", "secret");
        gateway.setSerialLoginRequired(true);
        ASSERT_TRUE(gateway.start());
        ASSERT_TRUE(adapter.start());
        adapter.actAsIsdnAdapter();
        adapter.setAnswerDelay(50);
        adapter.setGuardTime(100);
        // From here on the file and the member `record` are separate copies with the same content.
        ASSERT_TRUE(isdnModemAppend(file, record));
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.linkType = LinkIsdnModem;
            s.isdnModemName = "TA";
        });
    }
    void TearDown() override
    {
        if (link.record().handle)
            link.record().handle->close();
    }

    // Needs the record in the file, not the member. A failed open puts an empty port into the
    // link, and the result is then false.
    bool open()
    {
        link.usePort(openIsdnModem(file, "TA", resolve), 0);
        return bool(link.record().handle);
    }
    // The commands the adapter took, without its opening ones.
    QList<QByteArray> commandsSince(qsizetype first) { return adapter.commands().mid(first); }

    emu::GatewayEmulator gateway;
    emu::HayesModemEmulator adapter{gateway};
    QTemporaryDir dir;
    // Built from dir, which must stay declared above it.
    QString file = isdnModemFile(dir.path());
    IsdnModemRecord record = adapterRecord();
    ComPortResolver resolve = [this](int n) { return n == 1 ? adapter.serialPath() : QString(); };
    Link link;
    FakeModemUi ui;
};

} // namespace

TEST(IsdnAnswerList, MatchesAnEntryAnywhereCaseSensitive)
{
    struct Case {
        const char* list;
        const char* answer;
        bool matches;
    };
    // An entry may stand anywhere in the answer, so "CONNECT" also accepts "CONNECT 64000".
    // Entries are split at semicolons only: "NO CARRIER" stays whole and does not match "NO
    // DIALTONE". Empty entries are dropped, because an empty text is contained in every answer and
    // ";;" would then match anything.
    const Case cases[] = {
        {"OK", "\r\nOK\r\n", true},
        {"ok", "\r\nOK\r\n", false},
        {"", "\r\nOK\r\n", false},
        {";;", "anything", false},
        {";BUSY;;CONNECT;", "\r\nCONNECT 64000\r\n", true},
        {"NO CARRIER;BUSY", "\r\nNO DIALTONE\r\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsAny(c.answer, answerList(c.list)), c.matches) << c.list << " / " << c.answer;
    EXPECT_EQ(answerList(";BUSY;;CONNECT;"), (QList<QByteArray>{"BUSY", "CONNECT"}));
}

TEST(IsdnAnswerList, HasNoLimitOnItsEntries)
{
    QByteArray list;
    for (int i = 1; i <= 25; ++i)
        list += "E" + QByteArray::number(i) + ";";
    // The semicolon after the last entry does not add a 26th.
    EXPECT_EQ(answerList(list).size(), 25);
    EXPECT_TRUE(containsAny("xx E25 xx", answerList(list)));
}

TEST_F(IsdnAdapter, OpensOnlyAKnownModemOnAPortThatCanBeSetUp)
{
    // Four ways to get no port: a name that is not listed, a file that does not exist, a COM port
    // 7 that the resolver maps to an empty path, and port settings that were never filled in.
    EXPECT_FALSE(openIsdnModem(file, "other", resolve));
    EXPECT_FALSE(openIsdnModem(isdnModemFile(dir.filePath("none")), "TA", resolve));
    IsdnModemRecord elsewhere = adapterRecord();
    elsewhere.setName("elsewhere");
    elsewhere.setComPort(7);
    IsdnModemRecord unset = adapterRecord();
    unset.setName("unset");
    unset.setPortSettings(PortDcb());
    ASSERT_TRUE(isdnModemAppend(file, elsewhere));
    ASSERT_TRUE(isdnModemAppend(file, unset));
    EXPECT_FALSE(openIsdnModem(file, "elsewhere", resolve));
    EXPECT_FALSE(openIsdnModem(file, "unset", resolve));
    auto port = openIsdnModem(file, "TA", resolve);
    ASSERT_TRUE(port);
    EXPECT_TRUE(port->isOpen());
    // Opening also sets the read time-outs that the dial sequence relies on when it waits for
    // answers.
    EXPECT_EQ(port->readTimeouts().intervalMs, 70);
    EXPECT_EQ(port->readTimeouts().totalConstantMs, 160);
}

TEST_F(IsdnAdapter, DialsThroughTheCommandSequenceAndReachesTheGateway)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(isdnDialSequence(link, record, "5551234", ui), IsdnDialResult::Connected);
    EXPECT_TRUE(ui.boxes.isEmpty());
    // The escape goes to an adapter that is not on line: no disconnect.
    EXPECT_EQ(adapter.commands(), (QList<QByteArray>{"+++", "ATE1", "AT&D2", "ATS14=0", "ATD5551234"}));
    EXPECT_TRUE(adapter.online());

    QByteArray text;
    for (int i = 0; i < 10 && !text.contains("ZQ login:"); ++i)
        text += link.commRead(1024);
    EXPECT_TRUE(text.contains("ZQ login:"));
}

// Whether the escape is answered decides the next step. An idle adapter gives no OK to "+++" and
// the sequence goes straight on, while one with a call up answers it and gets ATH before the
// set-up commands.
TEST_F(IsdnAdapter, AnAdapterStillOnLineIsDisconnectedFirst)
{
    ASSERT_TRUE(open());
    ASSERT_EQ(isdnDialSequence(link, record, "1", ui), IsdnDialResult::Connected);
    // Empties the log, so that the comparison below sees the second dial alone.
    adapter.clear();
    EXPECT_EQ(isdnDialSequence(link, record, "2", ui), IsdnDialResult::Connected);
    EXPECT_EQ(adapter.commands(), (QList<QByteArray>{"+++", "ATH", "ATE1", "AT&D2", "ATS14=0", "ATD2"}));
    EXPECT_EQ(adapter.hangUps(), QList<HangUpCause>{HangUpCause::Ath});
}

TEST_F(IsdnAdapter, ARefusedCommandStopsWithItsMessage)
{
    struct Case {
        QByteArray refused;
        QByteArray label;
        QList<QByteArray> commands;
    };
    // The sequence ends with the refused command, so ATD is not reached in any row. A refused echo
    // command has its own message, and the other two share one.
    const Case cases[] = {
        {"ATE1", "L716", {"+++", "ATE1"}},
        {"AT&D2", "L717", {"+++", "ATE1", "AT&D2"}},
        {"ATS14=0", "L717", {"+++", "ATE1", "AT&D2", "ATS14=0"}},
    };
    ASSERT_TRUE(open());
    for (const Case& c : cases) {
        adapter.clear();
        // Lifts the refusal of the round before. Otherwise ATE1 would still be refused in the
        // second round and stop the sequence too early.
        adapter.acceptAll();
        adapter.refuse(c.refused);
        ui.boxes.clear();
        EXPECT_EQ(isdnDialSequence(link, record, "1", ui), IsdnDialResult::Refused) << c.refused.data();
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, c.label);
        EXPECT_EQ(ui.boxes[0].caption, "L47");
        EXPECT_EQ(ui.boxes[0].flags, 16);
        EXPECT_EQ(adapter.commands(), c.commands);
    }
}

TEST_F(IsdnAdapter, AnEmptyEchoCommandIsSkipped)
{
    // Changing the member is enough here, because the dial sequence is handed this copy and does
    // not read the file.
    record.setCommand(C::EchoOn, "");
    ASSERT_TRUE(open());
    EXPECT_EQ(isdnDialSequence(link, record, "9", ui), IsdnDialResult::Connected);
    EXPECT_EQ(adapter.commands(), (QList<QByteArray>{"+++", "AT&D2", "ATS14=0", "ATD9"}));
}

TEST_F(IsdnAdapter, AnEntryOfTheErrorListEndsTheDialAtOnce)
{
    adapter.setOutcome(DialOutcome::Busy);
    ASSERT_TRUE(open());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(isdnDialSequence(link, record, "1", ui), IsdnDialResult::NoConnection);
    // A busy line and a dial that runs out of time show the same message, so the time taken is
    // what tells them apart.
    EXPECT_LT(clock.elapsed(), 9000);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "No response in timeout or cancelled");
    EXPECT_EQ(ui.boxes[0].caption, "Info");
}

TEST_F(IsdnAdapter, ADialWithoutAnswerEndsAfterItsTimeOrACancel)
{
    // The answer is far later than the dial time of 1 passed below. The second dial allows 30, but
    // the cancel request is already set when it starts.
    adapter.setAnswerDelay(30000);
    ASSERT_TRUE(open());
    EXPECT_EQ(isdnDialSequence(link, record, "1", ui, 1), IsdnDialResult::NoConnection);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, "Info");
    ui.cancelConnecting = true;
    EXPECT_EQ(isdnDialSequence(link, record, "1", ui, 30), IsdnDialResult::NoConnection);
}

TEST_F(IsdnAdapter, AConnectThatArrivesInTheReadThatPassesTheDialTimeIsTaken)
{
    // The adapter reports the call's progress without a pause, so one read
    // of the line runs from the dial past its time and brings the CONNECT.
    adapter.setDialProgress(".", 20);
    // CONNECT comes 3.5 seconds after the dial, later than the dial time of 2. The progress dots
    // follow each other faster than the 70 ms gap that would end a read, so the read goes on past
    // that time. A sequence that looked at the clock before the text just read would lose the
    // call.
    adapter.setAnswerDelay(3500);
    ASSERT_TRUE(open());
    EXPECT_EQ(isdnDialSequence(link, record, "1", ui, 2), IsdnDialResult::Connected);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(adapter.online());
}

TEST_F(IsdnAdapter, HangUpEscapesDisconnectsAndClosesThePort)
{
    ASSERT_TRUE(open());
    ASSERT_EQ(isdnDialSequence(link, record, "1", ui), IsdnDialResult::Connected);
    adapter.clear();
    QObject mainWindow;
    // Drops what was recorded earlier, so that only the hang-up's own changes are compared: the
    // caller is disabled first and enabled again at the end.
    ui.callerChanges.clear();
    hangUpIsdnModem(link, file, "TA", ui, &mainWindow);
    EXPECT_FALSE(link.record().handle);
    EXPECT_EQ(ui.connecting, QByteArrayList{"L734|L734..."});
    EXPECT_FALSE(ui.connectingShown);
    using Change = QPair<QObject*, bool>;
    EXPECT_EQ(ui.callerChanges, (QList<Change>{{&mainWindow, false}, {&mainWindow, true}}));
    ASSERT_TRUE(adapter.waitForHangUps(1, 2000));
    EXPECT_EQ(adapter.hangUps(), QList<HangUpCause>{HangUpCause::Ath});
    // The escape has to come first, as ATH sent during a call would go to the far end as data.
    EXPECT_EQ(adapter.commands(), (QList<QByteArray>{"+++", "ATH"}));
}

TEST_F(IsdnAdapter, HangUpWithoutAnOkEntryOnlyClosesThePort)
{
    ASSERT_TRUE(open());
    ASSERT_EQ(isdnDialSequence(link, record, "1", ui), IsdnDialResult::Connected);
    IsdnModemRecord silent = adapterRecord();
    // With no OK entry, no answer to the escape can count as success, so the hang-up cannot know
    // that the adapter is in command mode and leaves ATH out.
    silent.setOkList(C::CommandLine, "");
    // The hang-up looks the record up by name in the file, so the change has to be stored there.
    ASSERT_TRUE(isdnModemReplace(file, "TA", silent));
    adapter.clear();
    hangUpIsdnModem(link, file, "TA", ui);
    EXPECT_FALSE(link.record().handle);
    // Closing the port drops DTR, which ends the call.
    ASSERT_TRUE(adapter.waitForHangUps(1, 2000));
    EXPECT_EQ(adapter.hangUps(), QList<HangUpCause>{HangUpCause::Dtr});
    EXPECT_FALSE(adapter.commands().contains("ATH"));
}
