/*
 * Runs the statistics download and the statistics resets against an emulated gateway and checks
 * what is shown, what is sent and what is reported. The selection becomes an ordered list of
 * blocks; for each one the download shows a header, sends the command and shows the answer from
 * the block's key to its end. One helper gathers the shown pieces and another lists the received
 * commands by prefix. A reply set for a single command makes the gateway stay silent, refuse or
 * leave its answer unfinished.
 */
#include "monitor/core/statisticsdownload.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using rz::ListingEnd;
using rz::StatisticsHooks;
using rz::StatisticsSelection;

namespace
{

// Each piece is closed with "|", so a test sees where one call of the hook ended and "||" means
// that an empty piece was shown. The hook holds a reference to `shown`, which must outlive the
// returned hooks.
StatisticsHooks recording(QByteArray& shown)
{
    StatisticsHooks hooks;
    hooks.download.show = [&shown](const QByteArray& text) { shown += text + "|"; };
    return hooks;
}

// Keeps the order of arrival. The comparison minds case, so "AT&T" finds the downloads and "at%t"
// the resets, and the lines carry no "\r", unlike the commands of the blocks.
QList<QByteArray> sentStartingWith(const EmulatorLink& fixture, const QByteArray& prefix)
{
    QList<QByteArray> sent;
    for (const QByteArray& line : fixture.emulator.receivedCommands())
        if (line.startsWith(prefix))
            sent.append(line);
    return sent;
}

// The handler holds its own copy of the reply, so a temporary may be passed in.
void setReply(EmulatorLink& fixture, const QByteArray& command, const rz::emu::Reply& reply)
{
    fixture.emulator.state().commands().add(rz::emu::CommandPattern::exact(command),
                                            [reply](rz::emu::Session&, const QByteArray&) { return reply; });
}

// The five summary blocks on a clock that moves one second each time it is
// read: a silent block ends without waiting.
rz::StatisticsOutcome downloadSummaryBlocks(EmulatorLink& fixture, QByteArray& shown)
{
    StatisticsHooks hooks = recording(shown);
    // The counter is shared because the hooks may be copied: every copy of the function then moves
    // the same clock instead of starting again from 0.
    auto now = std::make_shared<qint64>(0);
    hooks.download.nowSeconds = [now] { return ++*now; };
    return rz::runStatisticsDownload(fixture.link, {true, false, false}, hooks);
}

} // namespace

TEST(StatisticsBlocks, TheCheckBoxesChooseTheBlocksInTheirOrder)
{
    const struct {
        StatisticsSelection selection;
        qsizetype count;
        QByteArray first, last;
    } cases[] = {
        {{true, true, true}, 5 + 32 + 32, "AT&T\r", "AT&T31F\r"},
        {{true, false, false}, 5, "AT&T\r", "AT&TOUT\r"},
        {{false, true, false}, 32, "AT&T0\r", "AT&T31\r"},
        {{false, false, true}, 32, "AT&T0F\r", "AT&T31F\r"},
        {{false, false, false}, 0, "", ""},
    };
    for (const auto& c : cases) {
        const QList<rz::StatisticsBlock> blocks = rz::statisticsBlocks(c.selection);
        // The size is asserted, not just expected, because first() and last() need a list that is
        // not empty. With all boxes set it is 5 + 32 + 32 = 69: the summaries, then modules 0 to
        // 31 plain, then the same modules with the suffix F.
        ASSERT_EQ(blocks.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(blocks.first().command, c.first);
        EXPECT_EQ(blocks.last().command, c.last);
    }
    const QList<rz::StatisticsBlock> global = rz::statisticsBlocks({true, false, false});
    // The last two blocks look for the same key, so the key alone does not tell which block an
    // answer belongs to.
    const QList<QByteArray> keys{"group", "network", "pri", "module", "module"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(global[i].key, keys[i]);
}

TEST(StatisticsDownload, EachBlockIsShownUnderItsHeaderFromItsKeyToItsEnd)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    rz::emu::LiveStateStore& store = fixture.emulator.state().liveState();
    // The line before the key "sim" must be cut off: of this text only "sim  calls\r\n1  44" is
    // shown, also without its final line break.
    store.setStatistics("T0", "noise before\r\nsim  calls\r\n1  44\r\n");
    store.setStatistics("T1", "sim  calls\r\n2  55\r\n");
    QByteArray shown;
    StatisticsHooks hooks = recording(shown);
    // The hook gives only the label text. The brackets and the "#0" to "#31" in the expected text
    // are added by the download.
    hooks.headerText = [](const rz::StatisticsBlock& block) {
        return "H" + QByteArray::number(block.headerLabel);
    };
    const rz::StatisticsOutcome outcome =
        rz::runStatisticsDownload(fixture.link, {false, true, false}, hooks);
    EXPECT_EQ(outcome.end, ListingEnd::Loaded);
    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(outcome.everyBlockWhole);
    EXPECT_TRUE(shown.startsWith("[H493 #0]|sim  calls\r\n1  44|[H493 #1]|sim  calls\r\n2  55|[H493 #2]|"));
    EXPECT_TRUE(shown.contains("[H493 #31]|"));
    EXPECT_FALSE(shown.contains("noise"));
    QList<QByteArray> expected;
    for (int m = 0; m < 32; ++m)
        expected.append("AT&T" + QByteArray::number(m));
    // Comparing the whole list also shows that no module is left out, asked twice or asked out of
    // order.
    EXPECT_EQ(sentStartingWith(fixture, "AT&T"), expected);
}

TEST(StatisticsDownload, ABlockWithoutItsEndIsReportedIncompleteAndTheNextFollows)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet(0));
    // "OK" inside the text but no closing OK line: the answer is dropped and
    // the block ends; a silent block ends by its time limit.
    setReply(fixture, "AT&TIN", rz::emu::Reply::raw("module  BOOKED  3\r\n"));
    setReply(fixture, "AT&TOUT", rz::emu::Reply::none());
    QByteArray shown;
    const rz::StatisticsOutcome outcome = downloadSummaryBlocks(fixture, shown);
    // `end` tells how the run over the blocks finished, not whether each block was whole. A run
    // that reaches its last block is Loaded even with bad blocks in it; the two flags below carry
    // that news.
    EXPECT_EQ(outcome.end, ListingEnd::Loaded);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.everyBlockWhole);
    EXPECT_FALSE(shown.contains("BOOKED"));
    // The silent block still gets its header, followed by one empty piece.
    EXPECT_TRUE(shown.contains("[Statistic of outgoing calls on all modules]||"));
    EXPECT_EQ(sentStartingWith(fixture, "AT&T").size(), 5);
}

TEST(StatisticsDownload, ATimeOutInAnEarlyBlockIsNotForgivenByTheBlocksAfterIt)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet(0));
    rz::emu::LiveStateStore& store = fixture.emulator.state().liveState();
    store.setStatistics("TPR", "pri  in  out\r\n1  7  9\r\n");
    store.setStatistics("TOUT", "module  out\r\n3  12\r\n");
    // This is the second of the five blocks, and good answers to later ones follow it. A flag that
    // was simply overwritten by each block would end up true here.
    setReply(fixture, "AT&TALL", rz::emu::Reply::none());
    QByteArray shown;
    const rz::StatisticsOutcome outcome = downloadSummaryBlocks(fixture, shown);
    EXPECT_EQ(outcome.end, ListingEnd::Loaded);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.everyBlockWhole);
    // The blocks after the silent one are still read and shown whole.
    EXPECT_TRUE(shown.contains("[Statistic of all calls (PRI1, PRI2, VOIP)]||[Statistic of incoming and "
                               "outgoing calls on both PRI ports]|pri  in  out\r\n1  7  9|"));
    EXPECT_TRUE(shown.endsWith("module  out\r\n3  12|"));
    EXPECT_EQ(sentStartingWith(fixture, "AT&T").size(), 5);
}

TEST(StatisticsDownload, CancelKeepsTheBlocksShownSoFar)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    QByteArray shown;
    StatisticsHooks hooks = recording(shown);
    // Turns true once the header of the second block has been shown, so the Cancel falls after the
    // first block is complete and before any text of the second.
    hooks.download.cancelled = [&] { return shown.contains("[Statistic of all calls"); };
    const rz::StatisticsOutcome outcome = rz::runStatisticsDownload(fixture.link, {true, true, true}, hooks);
    EXPECT_EQ(outcome.end, ListingEnd::Cancelled);
    EXPECT_TRUE(shown.contains("group"));
    EXPECT_TRUE(shown.endsWith("[Statistic of all calls (PRI1, PRI2, VOIP)]|"));
    // The Cancel ends the load without waiting for the block's answer: the
    // second command may still be on its way.
    EXPECT_TRUE(fixture.emulator.waitForCommand("AT&TALL", 5000));
    // Only two of the 69 selected commands went out.
    EXPECT_EQ(sentStartingWith(fixture, "AT&T").size(), 2);
}

TEST(StatisticsResets, FiveCommandsInOrderAndAFailureStopsTheRest)
{
    const QList<QByteArray> commands{"at%tgall=0,0,0,0", "at%tiall=0,0", "at%tpall=0,0,0,0",
                                     "at%tall=all,0,0,0,0,0,0", "at%tallf=all,0,0,0,0,0,0,0,0"};
    const struct {
        const char* name;
        QByteArray failing; // answered "ERROR"
        bool result;
        qsizetype sent;
    } cases[] = {
        {"all answered OK", "", true, 5},
        {"third refused", commands[2], false, 3},
    };
    // A new emulator for each case keeps the refusal and the list of received commands from
    // carrying over into the next one.
    for (const auto& c : cases) {
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectTelnet()) << c.name;
        if (!c.failing.isEmpty())
            setReply(fixture, c.failing, rz::emu::Reply::error());
        int repaints = 0;
        EXPECT_EQ(rz::runStatisticsResets(fixture.link, [&] { ++repaints; }), c.result) << c.name;
        // The refused command counts as sent: with the third failing, mid(0, 3) holds the two good
        // ones and the refused one, and nothing follows it.
        EXPECT_EQ(sentStartingWith(fixture, "at%t"), commands.mid(0, c.sent)) << c.name;
        // The callback runs once whether the resets succeed or stop early.
        EXPECT_EQ(repaints, 1) << c.name;
    }
}
