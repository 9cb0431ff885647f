#include "monitor/core/gatheredpagedlisting.h"
#include "support/linksettings.h"

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "support/emulatorlink.h"

#include <gtest/gtest.h>
#include <ostream>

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
    changeLinkSettings(fixture.link, [&](rz::CommSettings& s) { s.lanTimeout = 0; });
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

// A page that never ends is one block however many passes read it once
// the listing has paged: the page's bound holds over the text collected for
// it, not pass by pass. A first page is bound by the whole download only.
TEST(PagedListing, APageThatNeverEndsIsBoundAcrossPasses)
{
    struct Case {
        const char* name;
        rz::emu::FaultKind kind;
        qint64 shownMore; // shown beyond the page's bound at least
        qint64 shownAtMost;
    };
    rz::DownloadLimits limits;
    limits.bytes = 512 * 1024;
    limits.seconds = 60;
    limits.blockBytes = 64 * 1024;
    limits.blockSeconds = 1;
    const QByteArray firstPage = "   date first page";
    const Case cases[] = {
        {"first page", rz::emu::FaultKind::Endless, limits.blockBytes, limits.bytes},
        {"later page", rz::emu::FaultKind::EndlessPage, 0, firstPage.size() + 2 + limits.blockBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectTelnet());
        setListing(fixture, "AT&L", rz::emu::Reply::paged({firstPage, "never sent\r\n"}));
        rz::emu::FaultRule flood;
        flood.kind = c.kind;
        flood.pattern = rz::emu::CommandPattern::exact("AT&L");
        flood.pauseMs = 2;
        flood.times = 1;
        flood.text = "   date     time     event " + QByteArray(970, 'x') + "\r\n";
        fixture.emulator.addFault(flood);
        // A pass takes five reads of the clock that moves a second a read;
        // the page's time ends the hand-over of the flood after the load.
        PagedListingHooks hooks = fastClock(fixture);
        hooks.limits = limits;
        const ListingRun run = runListing(fixture, kLogListing, hooks);
        fixture.emulator.clearFaults();
        EXPECT_EQ(run.end, ListingEnd::Incomplete);
        const qsizetype shown = run.shown.size() - run.shown.count('|');
        EXPECT_GT(shown, c.shownMore);
        EXPECT_LE(shown, c.shownAtMost);
        EXPECT_FALSE(run.shown.contains("never sent"));
    }
}

enum class Road { Telnet, Serial };

// A listing sent as one page on one road: over Telnet with the download's
// own bounds, over the serial line, which reads a byte at a time, with a
// page's bound scaled down to keep the test short.
struct OnePageCase {
    const char* name;
    Road road;
    qint64 blockBytes;
    int lines;
};

void PrintTo(const OnePageCase& c, std::ostream* os)
{
    *os << c.name;
}

// A listing that the gateway sends as one page ending with "OK" has not
// shown that it pages: the bound of one page does not hold for it, the
// whole download's bounds do.
class OnePageListing : public ::testing::TestWithParam<OnePageCase>
{
};

TEST_P(OnePageListing, LargerThanAPagesBoundLoadsWhole)
{
    const OnePageCase& c = GetParam();
    EmulatorLink fixture;
    ASSERT_TRUE(c.road == Road::Telnet ? fixture.connectTelnet() : fixture.connectSerial());
    // The gateway makes its text as it goes, not faster than a LAN carries it.
    fixture.emulator.setTelnetPacing(2000000);
    QList<QByteArray> lines;
    for (int i = 0; i < c.lines; ++i)
        lines.append("01.02.26 10:" + QByteArray::number(10000 + i) + " event of the one page, line " +
                     QByteArray::number(i));
    rz::emu::RecordStore& store = fixture.emulator.state().records();
    store.setLogLines(lines);
    store.setLinesPerPage(int(lines.size()) + 1);
    const QByteArray listed = rz::emu::RecordStore::logHeader + "\r\n" + lines.join("\r\n");
    PagedListingHooks hooks;
    hooks.limits.blockBytes = c.blockBytes;
    ASSERT_GT(listed.size(), hooks.limits.blockBytes);
    ASSERT_LT(listed.size(), hooks.limits.bytes);

    const ListingRun run = runListing(fixture, kLogListing, hooks);
    EXPECT_EQ(run.end, ListingEnd::Loaded);
    EXPECT_EQ(run.shown.size(), listed.size() + 1);
    EXPECT_TRUE(run.shown == listed + "|") << "the listing is not shown as listed";
    EXPECT_EQ(blanksSent(fixture), 0);
}

const OnePageCase kOnePageCases[] = {
    {"TelnetPastOneMebibyte", Road::Telnet, rz::DownloadLimits().blockBytes, 24000},
    {"SerialPastAScaledPageBound", Road::Serial, 96 * 1024, 3000},
};

INSTANTIATE_TEST_SUITE_P(Roads, OnePageListing, ::testing::ValuesIn(kOnePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bound of one page holds for a page only once the listing has shown
// that it pages: a first page slower than it still loads whole, a later one
// is cut. The serial line is paced as a slow line would bring the pages.
TEST(PagedListing, APagesTimeBoundHoldsOnlyOnceTheListingHasPaged)
{
    struct Case {
        const char* name;
        QList<QByteArray> pages;
        ListingEnd end;
        QByteArray shown; // all of it when loaded, else how it begins
    };
    // 9000 bytes take more than a second and a half at 57600 Bd.
    const QByteArray slowPage = "   date slow page\r\n" + QByteArray(9000, 's');
    const Case cases[] = {
        {"one slow page", {slowPage + "\r\n"}, ListingEnd::Loaded, slowPage + "|"},
        {"a slow first page",
         {slowPage, "quick second page\r\n"},
         ListingEnd::Loaded,
         slowPage + "\r|quick second page|"},
        {"a slow later page",
         {"   date quick page", QByteArray(9000, 'l') + "\r\n"},
         ListingEnd::Incomplete,
         "   date quick page\r|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectSerial());
        fixture.emulator.setSerialPacing(57600);
        setListing(fixture, "AT&L", rz::emu::Reply::paged(c.pages));
        PagedListingHooks hooks;
        hooks.limits.blockSeconds = 1;
        const ListingRun run = runListing(fixture, kLogListing, hooks);
        EXPECT_EQ(run.end, c.end);
        if (c.end == ListingEnd::Loaded) {
            EXPECT_TRUE(run.shown == c.shown) << run.shown.size() << " bytes shown";
        } else {
            EXPECT_TRUE(run.shown.startsWith(c.shown)) << run.shown.left(40).constData();
            EXPECT_LT(run.shown.count('l'), 9000);
        }
    }
}
