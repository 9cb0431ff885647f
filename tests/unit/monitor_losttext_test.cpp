// A gateway that sends faster than the program reads: the link keeps only
// so much unread text and drops the oldest. A listing or download that lost
// text that way never ends as loaded, and no call record read past such a
// loss is deleted on the gateway.

#include "emulator/commandtable.h"
#include "emulator/emulatorstate.h"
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

// The program is busy elsewhere once while text keeps coming in: events are
// handled (the socket's text reaches the link) but nothing is read, until
// the link had to drop some.
PagedListingHooks slowReader(EmulatorLink& fixture, QByteArray& shown)
{
    PagedListingHooks hooks;
    auto slowed = std::make_shared<bool>(false);
    hooks.pump = [&fixture, slowed] {
        if (*slowed)
            return;
        *slowed = true;
        QElapsedTimer waited;
        waited.start();
        while (fixture.link.record().telnetBuffer->droppedSoFar() == 0 && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    hooks.show = [&shown](const QByteArray& text) { shown += text; };
    // Neither the silence clock nor the download's own bounds end it: only
    // the gateway's "OK" does.
    hooks.nowSeconds = [] { return qint64(0); };
    hooks.limits.bytes = 64 << 20;
    hooks.limits.blockBytes = 64 << 20;
    return hooks;
}

} // namespace

TEST(LostGatewayText, AListingThatLostTextEndsTextLostNeverLoaded)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    // Every line holds the header word, so the listing finds where to show
    // from whatever was dropped before it.
    setReply(fixture, "AT&L", rz::emu::Reply::ok(flood("   date     time  event\r\n", "   date 01.02.26")));
    QByteArray shown;
    const ListingEnd end =
        rz::runGatheredPagedListing(fixture.link, {"AT&L\r", "   date"}, slowReader(fixture, shown));
    ASSERT_GT(fixture.link.record().telnetBuffer->droppedSoFar(), 0u) << "the gateway was not faster";
    EXPECT_EQ(end, ListingEnd::TextLost);
}

TEST(LostGatewayText, AStatisticsDownloadThatLostTextEndsTextLost)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setReply(fixture, "AT&T", rz::emu::Reply::ok(flood("group  calls  minutes\r\n", "g1   17   230")));
    QByteArray shown;
    rz::StatisticsHooks hooks;
    hooks.download = slowReader(fixture, shown);
    const rz::StatisticsOutcome outcome =
        rz::runStatisticsDownload(fixture.link, {true, false, false}, hooks);
    ASSERT_GT(fixture.link.record().telnetBuffer->droppedSoFar(), 0u) << "the gateway was not faster";
    EXPECT_EQ(outcome.end, ListingEnd::TextLost);
}

TEST(LostGatewayText, NoCallRecordReadPastLostTextIsDeleted)
{
    EmulatorLink fixture;
    ASSERT_TRUE(fixture.connectTelnet());
    setReply(fixture, "AT&CR", rz::emu::Reply::raw(flood("AT&CR\r\n", "01.02.26 10:00:01 out 17")));
    QByteArray shown;
    const ListingEnd end = rz::runCallRecordDeletion(fixture.link, slowReader(fixture, shown));
    ASSERT_GT(fixture.link.record().telnetBuffer->droppedSoFar(), 0u) << "the gateway was not faster";
    EXPECT_EQ(end, ListingEnd::TextLost);
    const QList<QByteArray> sent = fixture.emulator.receivedCommands();
    EXPECT_FALSE(sent.mid(sent.lastIndexOf("AT&CR") + 1).contains("#"));
}
