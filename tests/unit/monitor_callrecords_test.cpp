/*
 * Runs the call record listing (AT&C) and the listing that deletes as it goes (AT&CR) against an
 * emulated gateway. Each test connects an EmulatorLink, prepares the answer with setReply() or the
 * record store, and passes hooks that collect the shown text. It then checks how the run ended,
 * what was shown, and what the gateway received or still keeps. The plain listing answers pages
 * with a blank, the deleting one answers records with "#", and a record leaves the store only on
 * that "#".
 */
#include "monitor/core/callrecordlisting.h"
#include "support/linksettings.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "platform/waits.h"
#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using rz::ListingEnd;
using rz::PagedListingHooks;

namespace
{

// The "|" behind each block lets the expected texts check how the output was divided, not just its
// content. The hook keeps a reference, so shown has to outlive the hooks.
PagedListingHooks recording(QByteArray& shown)
{
    PagedListingHooks hooks;
    hooks.show = [&shown](const QByteArray& text) { shown += text + "|"; };
    return hooks;
}

// A clock that moves one second each time it is read.
void fastClock(EmulatorLink& fixture, PagedListingHooks& hooks)
{
    changeLinkSettings(fixture.link, [&](rz::CommSettings& s) { s.lanTimeout = 0; });
    // Shared, because the hook outlives this function and may be copied: all copies then advance
    // the same counter. The first reading gives 1.
    auto now = std::make_shared<qint64>(0);
    hooks.nowSeconds = [now] { return ++*now; };
}

void setReply(EmulatorLink& fixture, const QByteArray& command, const rz::emu::Reply& reply)
{
    // The handler copies the reply, since it runs long after the reference passed in here may have
    // ended.
    fixture.emulator.state().commands().add(rz::emu::CommandPattern::exact(command),
                                            [reply](rz::emu::Session&, const QByteArray&) { return reply; });
}

// What the tool sent after the listing command, in order, once the link has
// read off what the gateway answered to the listing's end.
QList<QByteArray> sentAfter(const EmulatorLink& fixture, const QByteArray& command)
{
    rz::waitFor([&] { return !fixture.link.readingOff(); }, 5000);
    const QList<QByteArray> all = fixture.emulator.receivedCommands();
    // Counts from the last time the command was sent and leaves the command itself out. A command
    // that never arrived gives an empty list.
    const qsizetype at = all.lastIndexOf(command);
    return at < 0 ? QList<QByteArray>() : all.mid(at + 1);
}

// Long enough to be compacted: a run of ten blanks is already cut to two, while nine stay as they
// are.
const QByteArray twelveBlanks(12, ' ');

} // namespace

TEST(BlankRuns, LongRunsKeepTwoBlanksAndTheTailIsNeverTouched)
{
    const struct {
        const char* name;
        QByteArray text;
        QByteArray compacted;
    } cases[] = {
        {"twelve blanks between fields", "01.02.26" + twelveBlanks + "out  17  0:42  0000000000\r\n",
         "01.02.26  out  17  0:42  0000000000\r\n"},
        {"nine blanks stay", "01.02.26         out  17  0:42  0000000000\r\n",
         "01.02.26         out  17  0:42  0000000000\r\n"},
        {"two runs", "a" + QByteArray(10, ' ') + "b" + QByteArray(15, ' ') + "c  0123456789ab",
         "a  b  c  0123456789ab"},
        // The run stops eleven characters before the end.
        {"run into the tail", "record 1" + QByteArray(20, ' '), "record 1  " + QByteArray(11, ' ')},
    };
    // In the last case the text has 28 characters. The nine blanks ahead of the final eleven
    // characters shrink to two, which leaves 8 + 2 + 11 = 21.
    for (const auto& c : cases)
        EXPECT_EQ(rz::compactBlankRuns(c.text), c.compacted) << c.name;
}

TEST(CallRecordListing, PagesAreShownFromTheHeaderCompactedAndAnsweredWithABlank)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    const QByteArray header = "   date     time     type";
    const QByteArray first = "01.02.26  10:00:01" + twelveBlanks + "out  17  0:42  00000001";
    const QByteArray second = "02.02.26  11:00:02" + twelveBlanks + "in   16  1:05  00000002";
    const QByteArray third = "03.02.26  12:00:03  in   16  1:05  00000003";
    // The "echo" line ahead of the header must not be shown. Three pages need only two blanks,
    // because the last one ends the listing and is not answered with one.
    setReply(fixture, "AT&C",
             rz::emu::Reply::paged({"echo\r\n" + header + "\r\n" + first, second, third + "\r\n"}));
    QByteArray shown;
    const ListingEnd end = rz::runCallRecordListing(fixture.link, recording(shown));
    EXPECT_EQ(end, ListingEnd::Loaded);
    const QByteArray compactFirst = "01.02.26  10:00:01  out  17  0:42  00000001";
    const QByteArray compactSecond = "02.02.26  11:00:02  in   16  1:05  00000002";
    // A page that waits for a blank keeps the "\r" at its end, while the last page loses its whole
    // line end.
    EXPECT_EQ(shown, header + "\r\n" + compactFirst + "\r|" + compactSecond + "\r|" + third + "|");
    // Two blanks, then the end handshake "\r\n\r\n" and "\r\n".
    EXPECT_EQ(sentAfter(fixture, "AT&C"), (QList<QByteArray>{" ", " ", "", "", ""}));
}

TEST(CallRecordListing, AnAnswerThatIsOnlySpaceEndsTheListingWithoutABlank)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setReply(fixture, "AT&C", rz::emu::Reply::raw("   date  a\r\n"));
    QByteArray shown;
    PagedListingHooks hooks = recording(shown);
    bool pushed = false;
    // Waits until the header has been shown, so that the pushed text comes as a separate answer.
    // The flag keeps later calls from pushing it again.
    hooks.pump = [&] {
        // After the header, the gateway's next answer is a bare "<SPACE>".
        if (!pushed && shown.contains("date")) {
            pushed = true;
            fixture.emulator.push("<SPACE>\r\n");
        }
    };
    EXPECT_EQ(rz::runCallRecordListing(fixture.link, hooks), ListingEnd::Loaded);
    // The second "|" is the bare "<SPACE>", handed over as an empty block.
    EXPECT_EQ(shown, "   date  a\r\n||");
    EXPECT_FALSE(sentAfter(fixture, "AT&C").contains(" "));
    EXPECT_EQ(sentAfter(fixture, "AT&C").count(""), 3);
}

TEST(CallRecordListing, ASilentGatewayIsReportedIncomplete)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    // Neither a page prompt nor "OK" follows the record, so only the silence can end this listing.
    // What had arrived by then is still shown.
    setReply(fixture, "AT&C", rz::emu::Reply::raw("   date  a\r\nrecord 1\r\n"));
    QByteArray shown;
    PagedListingHooks hooks = recording(shown);
    fastClock(fixture, hooks);
    EXPECT_EQ(rz::runCallRecordListing(fixture.link, hooks), ListingEnd::Silent);
    EXPECT_EQ(shown, "   date  a\r\nrecord 1\r\n|");
}

TEST(CallRecordListing, CancelIsNoticedAfterThePageAndEndsWithTheHandshake)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setReply(fixture, "AT&C", rz::emu::Reply::paged({"   date\r\nfirst", "second\r\n"}));
    QByteArray shown;
    PagedListingHooks hooks = recording(shown);
    bool cancel = false;
    hooks.cancelled = [&] { return cancel; };
    // Turns true at the first call after a page was shown, so "second" never reaches the output.
    hooks.pump = [&] { cancel = !shown.isEmpty(); };
    EXPECT_EQ(rz::runCallRecordListing(fixture.link, hooks), ListingEnd::Cancelled);
    EXPECT_EQ(shown, "   date\r\nfirst\r|");
    // The page already read is still answered; then the gateway is left.
    const QList<QByteArray> after = sentAfter(fixture, "AT&C");
    EXPECT_EQ(after.count(" "), 1);
    EXPECT_EQ(after.count(""), 3); // "\r\n\r\n" and "\r\n"
}

TEST(CallRecordDeletion, EachRecordIsDeletedOnlyOnceShownAndAcknowledged)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    rz::emu::RecordStore& store = fixture.emulator.state().records();
    store.setCallRecords({"01.02.26 10:00:01 out 17", "02.02.26 11:00:02 in 16", "03.02.26 12:00:03 in 18"});
    QByteArray shown;
    PagedListingHooks hooks = recording(shown);
    // Holds how many records the store still has while the second one is being shown. It starts at
    // 0, so a hook that never ran would fail the check for 2.
    int shownBeforeAck = 0;
    // Takes the place of the hook from recording() and therefore has to add the "|" itself.
    hooks.show = [&](const QByteArray& text) {
        shown += text + "|";
        // Nothing is deleted before the record is in the memo.
        if (text.contains("in 16"))
            shownBeforeAck = int(store.callRecords().size());
    };
    EXPECT_EQ(rz::runCallRecordDeletion(fixture.link, hooks), ListingEnd::Loaded);
    EXPECT_EQ(shown, rz::callRecordHeaderLines() + "|01.02.26 10:00:01 out 17|02.02.26 11:00:02 in 16|" +
                         "03.02.26 12:00:03 in 18|");
    // The first record was acknowledged and deleted by then; the second, just being shown, and the
    // third are still there.
    EXPECT_EQ(shownBeforeAck, 2);
    EXPECT_TRUE(store.callRecords().isEmpty());
    EXPECT_EQ(sentAfter(fixture, "AT&CR").count("#"), 3);
}

TEST(CallRecordDeletion, AnErrorOrACancelStopsWithoutAcknowledgingMore)
{
    const QList<QByteArray> records{"01.02.26 10:00:01 out 17", "02.02.26 11:00:02 in 16",
                                    "03.02.26 12:00:03 in 18"};
    // In both cases only the first record is acknowledged. The error case starts with four entries
    // and keeps three, "ERROR" among them. The cancel case starts with three and keeps two, since
    // the second record was shown but not acknowledged.
    const struct {
        const char* name;
        QList<QByteArray> records;
        bool cancelAfterSecond;
        ListingEnd end;
        qsizetype kept;
    } cases[] = {
        {"error answer", {records[0], "ERROR", records[1], records[2]}, false, ListingEnd::ErrorAnswer, 3},
        {"cancel", records, true, ListingEnd::Cancelled, 2},
    };
    for (const auto& c : cases) {
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectTelnet()) << c.name;
        rz::emu::RecordStore& store = fixture.emulator.state().records();
        store.setCallRecords(c.records);
        QByteArray shown;
        PagedListingHooks hooks = recording(shown);
        // Becomes true only with the second record on show, and stays false throughout the error
        // case.
        hooks.cancelled = [&] { return c.cancelAfterSecond && shown.contains("in 16"); };
        EXPECT_EQ(rz::runCallRecordDeletion(fixture.link, hooks), c.end) << c.name;
        EXPECT_EQ(store.callRecords().size(), c.kept) << c.name;
        EXPECT_FALSE(shown.contains("ERROR")) << c.name;
        EXPECT_FALSE(shown.contains("in 18")) << c.name;
    }
}

TEST(CallRecordDeletion, AGatewayFallingSilentIsReportedIncompleteNeverLoaded)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    rz::emu::RecordStore& store = fixture.emulator.state().records();
    store.setCallRecords({"01.02.26 10:00:01 out 17", "02.02.26 11:00:02 in 16", "03.02.26 12:00:03 in 18"});
    // Two records, then nothing more: neither "OK" nor "#" closes the listing.
    store.setCallRecordsBeforeSilence(2);
    QByteArray shown;
    EXPECT_EQ(rz::runCallRecordDeletion(fixture.link, recording(shown)), ListingEnd::Silent);
    EXPECT_EQ(shown, rz::callRecordHeaderLines() + "|01.02.26 10:00:01 out 17|02.02.26 11:00:02 in 16|");
    // The two shown records were acknowledged and are gone; the one that never came stays in the
    // gateway.
    EXPECT_EQ(store.callRecords(), QList<QByteArray>{"03.02.26 12:00:03 in 18"});
}

TEST(CallRecordDeletion, NoLinkSendsNothing)
{
    // connectTelnet() is left out on purpose: without a link not even the header lines are shown.
    EmulatorLink fixture;
    QByteArray shown;
    EXPECT_EQ(rz::runCallRecordDeletion(fixture.link, recording(shown)), ListingEnd::NotConnected);
    EXPECT_TRUE(shown.isEmpty());
}
