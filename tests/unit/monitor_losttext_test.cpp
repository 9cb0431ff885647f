// A gateway that sends faster than the program reads: the link takes no more
// than its receive buffer holds and the gateway waits in TCP's flow control,
// so a download that reads nothing for a while still gets every byte. Text
// that the link had to drop all the same ends the download as not whole, and
// no call record read past such a loss is deleted on the gateway.

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "monitor/core/callrecordlisting.h"
#include "monitor/core/gatheredpagedlisting.h"
#include "monitor/core/statisticsdownload.h"
#include "support/emulatorlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using rz::ListingEnd;
using rz::PagedListingHooks;

namespace
{

// Lines of `lineStart` text, far more than the link keeps unread.
QByteArray flood(const QByteArray& first, const QByteArray& lineStart)
{
    QByteArray text = first;
    for (int i = 0; text.size() < (3 << 20); ++i)
        text += lineStart + " line " + QByteArray::number(i) + " of a long listing\r\n";
    return text;
}

void setReply(EmulatorLink& fixture, const QByteArray& command, const rz::emu::Reply& reply)
{
    fixture.emulator.state().commands().add(rz::emu::CommandPattern::exact(command),
                                            [reply](rz::emu::Session&, const QByteArray&) { return reply; });
}

// The program is busy elsewhere once, at the first pump: `busy` runs while
// events are handled (the socket's text may reach the link) but nothing is
// read. Neither the silence clock nor the download's own bounds end the
// download: only the gateway's end does.
PagedListingHooks busyOnce(QByteArray& shown, std::function<void()> busy)
{
    PagedListingHooks hooks;
    auto done = std::make_shared<bool>(false);
    hooks.pump = [done, busy] {
        if (!std::exchange(*done, true))
            busy();
    };
    hooks.show = [&shown](const QByteArray& text) { shown += text; };
    hooks.nowSeconds = [] { return qint64(0); };
    hooks.limits.bytes = 64 << 20;
    hooks.limits.blockBytes = 64 << 20;
    return hooks;
}

// Events handled for a while, long enough for the gateway to send it all
// were it not paced.
void handleEventsFor(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Something outruns the receive buffer: more than it holds is put in at once,
// ahead of the second half of the gateway's answer to `command`.
void answerInTwoHalves(EmulatorLink& fixture, const QByteArray& command)
{
    fixture.emulator.addFault(rz::emu::FaultKind::Slow, rz::emu::CommandPattern::exact(command), 500);
}
void overrunTheBuffer(EmulatorLink& fixture)
{
    fixture.link.record().telnetBuffer->append(QByteArray(rz::TelnetReceiveBuffer::defaultBound + 64, 'x'));
}

// The two downloads read as the LOG and the statistics pages read them.
ListingEnd runLog(EmulatorLink& f, PagedListingHooks hooks)
{
    return rz::runGatheredPagedListing(f.link, {"AT&L\r", "   date"}, std::move(hooks));
}

ListingEnd runStatistics(EmulatorLink& f, PagedListingHooks hooks)
{
    rz::StatisticsHooks statistics;
    statistics.download = std::move(hooks);
    return rz::runStatisticsDownload(f.link, {true, false, false}, statistics).end;
}

using DownloadRun = ListingEnd (*)(EmulatorLink&, PagedListingHooks);

} // namespace

TEST(SlowReader, ADownloadThatReadsNothingForAWhileStillGetsEveryLine)
{
    struct Case {
        const char* name;
        QByteArray command;
        QByteArray body;
        DownloadRun run;
    } cases[] = {
        {"LOG", "AT&L", flood("   date     time  event\r\n", "   date 01.02.26"), runLog},
        {"statistics", "AT&T", flood("group  calls  minutes\r\n", "g1   17   230"), runStatistics},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectTelnet());
        setReply(fixture, c.command, rz::emu::Reply::ok(c.body));
        QByteArray shown;
        const ListingEnd end = c.run(fixture, busyOnce(shown, [] { handleEventsFor(1500); }));
        EXPECT_EQ(end, ListingEnd::Loaded);
        EXPECT_EQ(fixture.link.record().telnetBuffer->droppedSoFar(), 0u);
        // Every line once, in order.
        EXPECT_TRUE(shown.contains(c.body.left(c.body.size() - 2)))
            << shown.size() << " of " << c.body.size();
    }
}

TEST(LostGatewayText, ADownloadDuringWhichTheLinkDroppedTextEndsTextLost)
{
    struct Case {
        const char* name;
        QByteArray command;
        DownloadRun run;
    } cases[] = {
        {"LOG", "AT&L", runLog},
        {"statistics", "AT&T", runStatistics},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorLink fixture;
        ASSERT_TRUE(fixture.connectTelnet());
        // The header, which the listing and the block are shown from, comes
        // in the second half.
        setReply(fixture, c.command,
                 rz::emu::Reply::ok(QByteArray(200, '-') + "\r\n   date group 01.02.26 a short listing\r\n"));
        answerInTwoHalves(fixture, c.command);
        QByteArray shown;
        const ListingEnd end = c.run(fixture, busyOnce(shown, [&fixture] { overrunTheBuffer(fixture); }));
        ASSERT_GT(fixture.link.record().telnetBuffer->droppedSoFar(), 0u);
        EXPECT_EQ(end, ListingEnd::TextLost);
    }
}

TEST(LostGatewayText, NoCallRecordReadPastLostTextIsDeleted)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    fixture.emulator.state().records().setCallRecords(
        {"01.02.26 10:00:01 out 17 first", "01.02.26 10:00:02 out 17 second"});
    answerInTwoHalves(fixture, "AT&CR");
    QByteArray shown;
    const ListingEnd end =
        rz::runCallRecordDeletion(fixture.link, busyOnce(shown, [&fixture] { overrunTheBuffer(fixture); }));
    ASSERT_GT(fixture.link.record().telnetBuffer->droppedSoFar(), 0u);
    EXPECT_EQ(end, ListingEnd::TextLost);
    const QList<QByteArray> sent = fixture.emulator.receivedCommands();
    EXPECT_FALSE(sent.mid(sent.lastIndexOf("AT&CR") + 1).contains("#"));
    EXPECT_EQ(fixture.emulator.state().records().callRecords().size(), 2);
}
