/*
 * Takes the main window through dial-up and ISDN connects against an emulated modem with the
 * emulated gateway behind it. A test first queues the operator's answers and then clicks Connect;
 * the click comes back once the dial has ended, so the outcome is checked straight after it. What
 * the modem saw is read from its own record of commands and hang-ups, with a bounded wait where
 * that record may lag behind the window.
 */
#include "modem_fixture.h"

#include "emulator/emulatorstate.h"
#include "emulator/livestatestore.h"

using namespace rz;
using namespace connectgui;
using Prompt = rz::PromptScript::Prompt;

TEST_F(ModemConnectGui, DialUpConnectShowsTheDialLogsInAndDisconnectHangsUp)
{
    changeLinkSettings(link(), [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    answerNumber("5551234");
    // Prompts are answered from a script, so the answer has to be queued before the click. The two
    // tests whose dial does not get through queue none.
    prompts->queueAnswer(false);
    clickConnect();

    ASSERT_TRUE(connected());
    EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(213) + ", Test modem");
    EXPECT_TRUE(modem.waitForCommand("ATD5551234", 1000));
    EXPECT_TRUE(emulator.receivedCommands().contains("ATI3"));
    EXPECT_FALSE(shell->windows().dialingWindow->isVisible());
    EXPECT_EQ(dialingLines().size(), 3);
    EXPECT_TRUE(dialingLines()[1].endsWith("5551234 ..."));
    EXPECT_TRUE(modems->addNumberDialog.findChild<QLineEdit*>("edPassword")->text().isEmpty());

    clickDisconnect();
    EXPECT_FALSE(connected());
    EXPECT_FALSE(link().record().handle);
    ASSERT_TRUE(modem.waitForHangUps(1, 3000));
    EXPECT_EQ(modem.hangUps(), QList<emu::HangUpCause>{emu::HangUpCause::Ath});
}

TEST_F(ModemConnectGui, ClosingTheDialingWindowCancelsTheDialQuietly)
{
    changeLinkSettings(link(), [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    // Ten seconds without an answer keep the dialing window up until the callback below closes it.
    // The callback is set before the click, because the click does not return while the dial runs.
    modem.setAnswerDelay(10000);
    answerNumber("42");
    DialingWindow* dialing = shell->windows().dialingWindow;
    whenShown(dialing, [dialing] { dialing->sbClose()->click(); });
    clickConnect();

    EXPECT_FALSE(connected());
    EXPECT_TRUE(shell->state().dialCancelled);
    EXPECT_EQ(prompts->count(Prompt::Message), 0);
    EXPECT_TRUE(modem.waitForCommand("<abort>", 1000));
    EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(214));
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ModemConnectGui, ABusyLineEndsTheDialWithItsMessage)
{
    changeLinkSettings(link(), [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    modem.setOutcome(emu::DialOutcome::Busy);
    answerNumber("42");
    clickConnect();

    EXPECT_FALSE(connected());
    // A busy line and a closed dialing window both end unconnected; this flag and the message
    // count tell them apart.
    EXPECT_FALSE(shell->state().dialCancelled);
    ASSERT_EQ(prompts->count(Prompt::Message), 1);
    EXPECT_EQ(prompts->lastText(), label(727));
    EXPECT_TRUE(dialingLines().contains(label(707)));
}

TEST_F(ModemConnectGui, ADialUpAnswerThatFlowsForSecondsIsReadWholeAndTheNextCommandGetsItsOwn)
{
    changeLinkSettings(link(), [&](rz::CommSettings& s) { s.linkType = LinkModem; });
    answerNumber("5551234");
    prompts->queueAnswer(false);
    clickConnect();
    ASSERT_TRUE(connected());
    QByteArray ati3;
    bool error = false;
    link().sendAndReadAnswer("ATI3\r", ati3, 4096, error);
    ASSERT_FALSE(error) << ati3.constData();

    // Some 4 kB at about 1 kB/s: the answer flows for four seconds.
    QByteArray block = "group  calls  minutes\r\n";
    // The head is 23 bytes and a row 34, so the loop stops after 117 rows: 23 + 117 * 34 = 4001
    // bytes.
    for (int i = 1; block.size() < 4000; ++i)
        block += "group " + QByteArray::number(i).rightJustified(4, '0') + "  calls 17  minutes 42\r\n";
    emulator.state().liveState().setStatistics("T", block);
    // The serial pace counts ten bits to a byte, so 10000 lets about 1000 bytes through a second.
    emulator.setSerialPacing(10000);
    QByteArray answer;
    link().sendAndReadAnswer("AT&T\r", answer, 8192, error);
    EXPECT_FALSE(error);
    EXPECT_TRUE(answer.contains(block)) << answer.size();
    EXPECT_TRUE(answer.endsWith("\r\nOK\r\n")) << answer.right(40).constData();
    QByteArray next;
    link().sendAndReadAnswer("ATI3\r", next, 4096, error);
    // Bytes left over from the long answer would stand in front of this one and break the match
    // with the first ATI3.
    EXPECT_EQ(next, ati3);
    emulator.setSerialPacing(0);
}

TEST_F(ModemConnectGui, IsdnModemFromTheListConnectsAndHangsUp)
{
    useIsdnAdapter();
    answerNumber("5551234");
    prompts->queueAnswer(false);
    clickConnect();

    ASSERT_TRUE(connected());
    EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(213) + ", TA");
    // The whole list is compared, so an added, dropped or reordered command fails here.
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"+++", "ATE1", "AT&D2", "ATS14=0", "ATD5551234"}));

    clickDisconnect();
    EXPECT_FALSE(link().record().handle);
    ASSERT_TRUE(modem.waitForHangUps(1, 3000));
    EXPECT_EQ(modem.hangUps(), QList<emu::HangUpCause>{emu::HangUpCause::Ath});
}

TEST_F(ModemConnectGui, TheMenuOpensTheIsdnModemList)
{
    prompts->queueModalResult(2);
    main->action("mIsdnModems")->trigger();
    ASSERT_EQ(prompts->count(Prompt::Dialog), 1);
    EXPECT_EQ(prompts->prompts().back().text, "fIsdnModems");
}
