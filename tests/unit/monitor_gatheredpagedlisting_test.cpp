#include "monitor/core/gatheredpagedlisting.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using rz::ListingEnd;
using rz::PagedListingCommand;
using rz::PagedListingHooks;

namespace
{

const PagedListingCommand kLogListing{"AT&L\r", "   date"};
const PagedListingCommand kClipListing{"AT&AD\r\n", "idx "};

struct ListingRun {
    ListingEnd end;
    QByteArray shown;
};

ListingRun runListing(EmulatorLink& fixture, const PagedListingCommand& listing, PagedListingHooks hooks = {})
{
    QByteArray shown;
    hooks.show = [&](const QByteArray& text) { shown += text + "|"; };
    const ListingEnd end = rz::runGatheredPagedListing(fixture.link, listing, hooks);
    return {end, shown};
}

qsizetype blanksSent(const EmulatorLink& fixture)
{
    return fixture.emulator.receivedCommands().count(" ");
}

// A clock that moves one second each time it is read: silence rules end
// without waiting.
PagedListingHooks fastClock(EmulatorLink& fixture)
{
    fixture.link.record().lanTimeout = 0;
    PagedListingHooks hooks;
    auto now = std::make_shared<qint64>(0);
    hooks.nowSeconds = [now] { return ++*now; };
    return hooks;
}

void setListing(EmulatorLink& fixture, const QByteArray& command, const rz::emu::Reply& reply)
{
    fixture.emulator.state().commands().add(rz::emu::CommandPattern::exact(command),
                                            [reply](rz::emu::Session&, const QByteArray&) { return reply; });
}

} // namespace

struct PagedCase {
    const char* name;
    QList<QByteArray> pages;
    QByteArray shown; // each block handed to the memo ends with "|"
    qsizetype blanks;
};

TEST(PagedListing, ShowsPagesFromTheHeaderOnAndAnswersEachSpacePageWithOneBlank)
{
    const PagedCase cases[] = {
        {"one page", {"   date a\r\nline 1\r\n"}, "   date a\r\nline 1|", 0},
        {"three pages",
         {"   date a\r\nline 1", "line 2", "line 3\r\n"},
         "   date a\r\nline 1\r|line 2\r|line 3|",
         2},
    };
    for (const PagedCase& c : cases) {
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectTelnet()) << c.name;
        setListing(fixture, "AT&L", rz::emu::Reply::paged(c.pages));
        const ListingRun run = runListing(fixture, kLogListing);
        EXPECT_EQ(run.end, ListingEnd::Loaded) << c.name;
        EXPECT_EQ(run.shown, c.shown) << c.name;
        EXPECT_EQ(blanksSent(fixture), c.blanks) << c.name;
        EXPECT_TRUE(fixture.emulator.receivedCommands().contains("AT")) << c.name;
    }
}

TEST(PagedListing, TheEchoBeforeTheHeaderIsCut)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setListing(fixture, "AT&AD", rz::emu::Reply::paged({"noise\r\nidx  clip\r\n1  123", "2  456\r\n"}));
    const ListingRun run = runListing(fixture, kClipListing);
    EXPECT_EQ(run.end, ListingEnd::Loaded);
    EXPECT_EQ(run.shown, "idx  clip\r\n1  123\r|2  456|");
}

TEST(PagedListing, APageWithoutTheHeaderIsDroppedUnansweredAndTheLoadEndsSilent)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setListing(fixture, "AT&L", rz::emu::Reply::paged({"no key here", "   date later"}));
    const ListingRun run = runListing(fixture, kLogListing, fastClock(fixture));
    EXPECT_EQ(run.end, ListingEnd::Silent);
    EXPECT_EQ(run.shown, "");
    EXPECT_EQ(blanksSent(fixture), 0);
}

TEST(PagedListing, ASilentGatewayIsReportedIncompleteNeverLoaded)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setListing(fixture, "AT&L", rz::emu::Reply::none());
    EXPECT_EQ(runListing(fixture, kLogListing, fastClock(fixture)).end, ListingEnd::Silent);
}

TEST(PagedListing, CancelEndsTheLoadAndKeepsWhatWasShown)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setListing(fixture, "AT&L", rz::emu::Reply::paged({"   date\r\nfirst", "second", "third"}));
    bool cancel = false;
    PagedListingHooks hooks;
    QByteArray shown;
    hooks.cancelled = [&] { return cancel; };
    hooks.show = [&](const QByteArray& text) {
        shown += text;
        cancel = true;
    };
    EXPECT_EQ(rz::runGatheredPagedListing(fixture.link, kLogListing, hooks), ListingEnd::Cancelled);
    EXPECT_EQ(shown, "   date\r\nfirst\r");
    // The shown page is not answered: the gateway is taken out of the listing.
    EXPECT_EQ(blanksSent(fixture), 0);
}

TEST(PagedListing, ASecondLoadInsideARunningOneIsRefused)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setListing(fixture, "AT&L", rz::emu::Reply::paged({"   date\r\nfirst", "second"}));
    std::optional<ListingEnd> inner;
    PagedListingHooks hooks;
    hooks.show = [&](const QByteArray&) {
        EXPECT_TRUE(rz::gatheredPagedListingRunning(fixture.link));
        if (!inner)
            inner = rz::runGatheredPagedListing(fixture.link, kLogListing, {});
    };
    EXPECT_EQ(rz::runGatheredPagedListing(fixture.link, kLogListing, hooks), ListingEnd::Loaded);
    EXPECT_EQ(inner, ListingEnd::Busy);
    EXPECT_FALSE(rz::gatheredPagedListingRunning(fixture.link));
    EXPECT_EQ(fixture.emulator.receivedCommands().count("AT&L"), 1);
}

TEST(PagedListing, NoLinkSendsNothing)
{
    EmulatorLink fixture;
    EXPECT_EQ(runListing(fixture, kLogListing).end, ListingEnd::NotConnected);
}

TEST(PagedListing, TheEmulatorsLogIsListedWholeOverSeveralPages)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    rz::emu::RecordStore& store = fixture.emulator.state().records();
    QList<QByteArray> lines;
    for (int i = 1; i <= 7; ++i)
        lines.append("01.02.26 10:00:0" + QByteArray::number(i) + " event " + QByteArray::number(i));
    store.setLogLines(lines);
    store.setLinesPerPage(3);
    const ListingRun run = runListing(fixture, kLogListing);
    EXPECT_EQ(run.end, ListingEnd::Loaded);
    EXPECT_EQ(blanksSent(fixture), 2);
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(run.shown.contains(lines[i])) << lines[i].constData();
    EXPECT_TRUE(run.shown.startsWith(rz::emu::RecordStore::logHeader));
}

// A page that never ends is one block however many passes read it: the
// block's bound holds over the text collected for it, not pass by pass.
TEST(PagedListing, APageThatNeverEndsIsBoundAsOneBlockAcrossPasses)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    rz::emu::FaultRule flood;
    flood.kind = rz::emu::FaultKind::Endless;
    flood.pattern = rz::emu::CommandPattern::exact("AT&L");
    flood.pauseMs = 2;
    flood.times = 1;
    flood.text = "   date     time     event " + QByteArray(170, 'x') + "\r\n";
    fixture.emulator.addFault(flood);
    // A pass takes five reads of the clock that moves a second a read, a
    // small part of the block's bytes; the block's time ends the hand-over
    // of the flood after the load too.
    PagedListingHooks hooks = fastClock(fixture);
    hooks.limits.bytes = 2 << 20;
    hooks.limits.seconds = 60;
    hooks.limits.blockBytes = 256 * 1024;
    hooks.limits.blockSeconds = 4;
    const ListingRun run = runListing(fixture, kLogListing, hooks);
    fixture.emulator.clearFaults();
    EXPECT_EQ(run.end, ListingEnd::Incomplete);
    EXPECT_LE(run.shown.size() - run.shown.count('|'), hooks.limits.blockBytes);
}
