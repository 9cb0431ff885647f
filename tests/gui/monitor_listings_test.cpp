// The LOG, call data and statistics loads against the emulated gateway over
// Telnet and over the pseudo-terminal: what a Cancel leaves on the link and
// the bounds of every download.

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "listing_fixture.h"
#include "monitor/listingmemo.h"
#include "monitor/listingpage.h"
#include "windows/busybox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

using namespace rz;

namespace
{

class ListingRoadTest : public ListingTest
{
  protected:
    // Presses the busy box's Cancel from inside the load as soon as `when`
    // holds: checked at each change of `memo` and between the load's reads.
    void cancelWhen(ListingMemo* memo, std::function<bool()> when)
    {
        auto* poll = new QTimer(memo);
        auto check = [this, poll, when] {
            if (!poll->isActive() || !when())
                return;
            poll->stop();
            poll->deleteLater();
            cancelButton()->click();
        };
        QObject::connect(poll, &QTimer::timeout, poll, check);
        QObject::connect(memo, &QPlainTextEdit::textChanged, poll, check);
        poll->start(1);
    }
    static qsizetype shownBytes(const QList<QByteArray>& lines)
    {
        qsizetype bytes = 0;
        for (const QByteArray& line : lines)
            bytes += line.size();
        return bytes;
    }
};

QList<QByteArray> logLines(int count)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= count; ++i)
        lines.append("05.06.26 12:" + QByteArray::number(10 + i) + ":00 road event " + QByteArray::number(i));
    return lines;
}

} // namespace

TEST_P(ListingRoadTest, ACancelledLogLoadLeavesTheNextCommandOnlyItsOwnAnswer)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    ASSERT_TRUE(own.contains(emulator.state().config().identity.ati3Body(emulator.state().config().kind)));

    // Twelve pages of two lines (the header is the first page's first line).
    const QList<QByteArray> lines = logLines(23);
    records().setLogLines(lines);
    records().setLinesPerPage(2);
    jump(22);
    const struct {
        const char* name;
        std::function<bool()> when;
        int shownLines; // -1: the pass in hand decides, somewhere between
    } cases[] = {
        {"as the first page shows",
         [this, first = QString::fromLatin1(lines[0])] {
             return listing("mLog")->toPlainText().contains(first);
         },
         1},
        {"while the page asked for is on its way",
         [this] { return emulator.receivedCommands().contains(" "); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.clearReceived();
        const qsizetype messages = prompts->prompts().size();
        cancelWhen(listing("mLog"), c.when);
        press("sbLogLoad");
        EXPECT_EQ(prompts->prompts().size(), messages);
        const QString shown = listing("mLog")->toPlainText();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(lines[0])));
        if (c.shownLines > 0) {
            EXPECT_FALSE(shown.contains(QString::fromLatin1(lines[c.shownLines])));
        }
        EXPECT_FALSE(shown.contains(QString::fromLatin1(lines.last())));
        EXPECT_TRUE(program->mainWindow().isEnabled());
        EXPECT_EQ(ati3(), own);
    }
}

namespace
{

// A download against a gateway that never stops sending: `flood` every
// `pauseMs`.
struct EndlessCase {
    const char* name;
    int topic;
    const char* button;
    const char* memo;
    const char* command;
    QByteArray flood;
    int pauseMs;
    bool oneBlock; // all of it is one block: the memo gets no more than one block's bytes
    // The program's own bound ended the load (1140); a statistics block cut
    // short is reported as any block the gateway did not end (62).
    int message;
    // The gateway echoes what it gets. One that echoed "#" into its flood
    // could bring it alone in a read, which ends a listing of records as
    // the gateway's own "#" does: without echo only the bound ends it.
    bool echo = true;
};

const EndlessCase kEndlessCases[] = {
    {"statistics block", 24, "sbStatLoad", "mStatistic", "AT&T", "group  1  calls 17  minutes 42\r\n", 2,
     true, 62},
    // A first page without end has not shown that the listing pages: the
    // whole download's bound ends it, not one page's.
    {"LOG page without end", 22, "sbLogLoad", "mLog", "AT&L", "   date     time     event\r\nx\r\n", 2, false,
     1140},
    {"LOG pages without end", 22, "sbLogLoad", "mLog", "AT&L",
     "   date     time     event\r\n05.06.26 flood\r\n\r\n<SPACE>\r\n", 2, false, 1140},
    {"call data pages", 23, "sbCallLoad", "mCall", "AT&C",
     "   date     time     type\r\n05.06.26 out 16\r\n\r\n<SPACE>\r\n", 2, false, 1140},
    // Slow enough to stay far below the bytes: only time ends it.
    {"call data trickling", 23, "sbCallLoad", "mCall", "AT&C", "   date 05.06.26 out 16\r\n", 150, false,
     1140},
    {"call records to delete", 23, "sbCallLoadDelete", "mCall", "AT&CR", "05.06.26 10:00:01 out 16 0:21\r\n",
     2, false, 1140, false},
};

} // namespace

TEST_P(ListingRoadTest, EveryDownloadEndsIncompleteAtItsBoundsWhenTheGatewayNeverStops)
{
    connectByRoad();
    DownloadLimits limits;
    limits.bytes = 64 * 1024;
    limits.seconds = 8;
    limits.blockBytes = 8 * 1024;
    limits.blockSeconds = 2;
    for (const char* page : {"pLog", "pCall", "pStatistics"})
        child<ListingPage>(page)->setDownloadLimits(limits);
    // Only the five global blocks: each further block would meet the flood too.
    child<QCheckBox>("cbStatMain")->setChecked(false);
    child<QCheckBox>("cbStatTarifs")->setChecked(false);

    for (const EndlessCase& c : kEndlessCases) {
        SCOPED_TRACE(c.name);
        emu::FaultRule flood;
        flood.kind = emu::FaultKind::Endless;
        flood.pattern = emu::CommandPattern::exact(c.command);
        flood.pauseMs = c.pauseMs;
        flood.times = 1;
        flood.text = c.flood;
        emulator.addFault(flood);
        emulator.setEcho(c.echo, c.echo);
        jump(c.topic);
        // Far past the bounds: a load still running then is stopped by hand.
        bool stoppedByHand = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stoppedByHand = true;
            cancelButton()->click();
        });
        watchdog.start(60000);
        press(c.button);
        watchdog.stop();
        EXPECT_FALSE(stoppedByHand);
        EXPECT_EQ(prompts->lastText(), label(c.message)) << prompts->lastText().toStdString();
        const QList<QByteArray> shown = listing(c.memo)->lines();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LE(shownBytes(shown), limits.bytes);
        if (c.oneBlock) {
            // Besides the block, only the statistics' header lines.
            EXPECT_LE(shownBytes(shown), limits.blockBytes + 1024);
        }
        EXPECT_TRUE(program->mainWindow().isEnabled());
        // The flood is stopped and what is still under way read off.
        emulator.clearFaults();
        const QDeadlineTimer drained(30000);
        while (!program->link.commReadTimeout(4096, 0.1).isEmpty() && !drained.hasExpired()) {
        }
    }
}

TEST_P(ListingRoadTest, AListingMemoKeepsWholeLinesUpToItsCapAndTheLoadSaysItIsIncomplete)
{
    connectByRoad();
    const QList<QByteArray> lines = logLines(40);
    records().setLogLines(lines);
    records().setLinesPerPage(5);
    jump(22);
    ListingMemo* log = listing("mLog");
    // Room for the header and nine lines of thirty-odd bytes, not for ten.
    const qsizetype cap =
        emu::RecordStore::logHeader.size() + shownBytes(lines.mid(0, 9)) + lines[9].size() / 2;
    log->setLimit(cap);
    press("sbLogLoad");
    EXPECT_EQ(prompts->lastText(), label(1140));
    EXPECT_EQ(log->lines(), QList<QByteArray>{emu::RecordStore::logHeader} + lines.mid(0, 9));
    EXPECT_EQ(log->document()->blockCount(), 10);
}

namespace
{

// A listing far larger than a stream memo keeps, loaded whole and then under
// a download bound smaller than itself.
struct LargeListingCase {
    const char* name;
    int topic;
    const char* button;
    const char* memo;
    const char* page;
    bool log; // the LOG, else the call data records
};

const LargeListingCase kLargeListingCases[] = {
    {"LOG", 22, "sbLogLoad", "mLog", "pLog", true},
    {"call data", 23, "sbCallLoad", "mCall", "pCall", false},
};

// Lines of some sixty bytes, each one its own.
QList<QByteArray> largeListing(qsizetype bytes)
{
    QList<QByteArray> lines;
    for (qsizetype total = 0; total < bytes;) {
        const QByteArray n = QByteArray::number(lines.size() + 1).rightJustified(6, '0');
        lines.append("05.06.26 12:00:00 out 16 large listing line " + n + " end " + n);
        total += lines.last().size();
    }
    return lines;
}

} // namespace

TEST_P(ListingRoadTest, AListingLoadsWholeUpToTheDownloadBoundAndSaysWhenTheBoundEndsIt)
{
    connectByRoad();
    const QList<QByteArray> lines = largeListing(qsizetype(1.25 * (1 << 20)));
    records().setLinesPerPage(1000);
    for (const LargeListingCase& c : kLargeListingCases) {
        SCOPED_TRACE(c.name);
        if (c.log)
            records().setLogLines(lines);
        else
            records().setCallRecords(lines);
        const QByteArray header = c.log ? emu::RecordStore::logHeader : emu::RecordStore::callHeader;
        jump(c.topic);
        press(c.button);
        EXPECT_EQ(prompts->lastText(), label(61)) << prompts->lastText().toStdString();
        const QList<QByteArray> whole = listing(c.memo)->lines();
        EXPECT_EQ(whole.size(), lines.size() + 1);
        EXPECT_TRUE(whole == QList<QByteArray>{header} + lines) << "the listing was not shown as sent";

        // A bound of half a MiB: the head of the listing in whole lines up to
        // the cut, and a message that names the program's bound, not the
        // gateway.
        DownloadLimits limits;
        limits.bytes = 512 * 1024;
        child<ListingPage>(c.page)->setDownloadLimits(limits);
        press(c.button);
        EXPECT_EQ(prompts->lastText(), label(1140)) << prompts->lastText().toStdString();
        EXPECT_NE(label(1140), label(62));
        const QList<QByteArray> cut = listing(c.memo)->lines();
        ASSERT_GT(cut.size(), 2);
        EXPECT_LT(cut.size(), whole.size());
        EXPECT_LE(shownBytes(cut), limits.bytes);
        // All but the last line as sent; the last may be cut inside.
        EXPECT_TRUE(cut.mid(0, cut.size() - 1) == whole.mid(0, cut.size() - 1));
        EXPECT_TRUE(whole[cut.size() - 1].startsWith(cut.last()));
        child<ListingPage>(c.page)->setDownloadLimits(DownloadLimits{});
        // What the gateway still sends of the listing is read off.
        const QDeadlineTimer drained(30000);
        while (!program->link.commReadTimeout(4096, 0.1).isEmpty() && !drained.hasExpired()) {
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ListingRoadTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);
