// Listings that the gateway sends as one page larger than the link's own
// buffer and answer limit, over Telnet at the speed of a LAN: they load whole
// and export every line once, in order, or say that they did not and then
// clear nothing on the gateway.

#include "emulator/emulatorstate.h"
#include "emulator/livestatestore.h"
#include "emulator/recordstore.h"
#include "listing_fixture.h"
#include "monitor/listingmemo.h"
#include "monitor/listingpage.h"

#include <QLineEdit>

using namespace rz;

namespace
{

class LargeAnswerTest : public ListingTest
{
};

struct OnePageCase {
    const char* name;
    int topic;
    const char* load;
    const char* memo;
    const char* fileEdit;
    const char* save;
    bool log;           // the LOG, else the call data records
    int lines;          // all of them on one page
    int bytesPerSecond; // the gateway's pace; 0: as fast as the socket takes it
};

const OnePageCase kOnePageCases[] = {
    // Some 1.9 MB and 1.3 MB: past the link's 1 MiB receive buffer.
    {"LOG at LAN speed", 22, "sbLogLoad", "mLog", "edLogFile", "sbLogSave", true, 30000, 0},
    {"call data at LAN speed", 23, "sbCallLoad", "mCall", "edCallFile", "sbCallSave", false, 20000, 0},
    // Slowly enough for the buffer, but one answer past the 1 MiB answer limit.
    {"call data at 2 MB/s", 23, "sbCallLoad", "mCall", "edCallFile", "sbCallSave", false, 20000, 2000000},
};

} // namespace

TEST_P(LargeAnswerTest, AOnePageListingLoadsWholeAndExportsEveryLineOnceInOrder)
{
    connectByRoad();
    for (const OnePageCase& c : kOnePageCases) {
        SCOPED_TRACE(c.name);
        const QList<QByteArray> lines = numberedLines(c.lines);
        records().setLinesPerPage(c.lines + 1);
        if (c.log)
            records().setLogLines(lines);
        else
            records().setCallRecords(lines);
        emulator.setTelnetPacing(c.bytesPerSecond);
        jump(c.topic);
        press(c.load);
        EXPECT_EQ(prompts->lastText().toStdString(), label(listinglabel::loaded).toStdString());

        const QString file = folderFile(c.log ? "log export.txt" : "call export.txt");
        QFile::remove(file);
        child<QLineEdit>(c.fileEdit)->setText(file);
        press(c.save);
        const QByteArray written = fileText(file);
        const QByteArray header = c.log ? emu::RecordStore::logHeader : emu::RecordStore::callHeader;
        const qsizetype start = written.indexOf("]\r\n\r\n");
        ASSERT_GE(start, 0) << written.left(200).constData();
        const QByteArray exported = written.mid(start + 5);
        const QByteArray expected = header + "\r\n" + lines.join("\r\n") + "\r\n";
        EXPECT_EQ(exported.size(), expected.size());
        EXPECT_TRUE(exported == expected) << "the listing was not exported as sent";
    }
    emulator.setTelnetPacing(0);
}

TEST_P(LargeAnswerTest, AOnePageAnswerCutByABoundEndsIncompleteAndClearsNothing)
{
    connectByRoad();
    emulator.setTelnetPacing(2000000);

    // One page of call records larger than the download may read.
    records().setLinesPerPage(20001);
    records().setCallRecords(numberedLines(20000));
    jump(23);
    DownloadLimits limits;
    limits.bytes = 1 << 20;
    child<ListingPage>("pCall")->setDownloadLimits(limits);
    press("sbCallLoad");
    EXPECT_EQ(prompts->lastText().toStdString(), label(listinglabel::boundReached).toStdString());
    child<ListingPage>("pCall")->setDownloadLimits(DownloadLimits{});

    // A statistics block past the answer limit is never read whole: Load &
    // delete resets nothing.
    QByteArray block = "group  calls\r\n";
    for (const QByteArray& line : numberedLines(20000))
        block += line + "\r\n";
    emulator.state().liveState().setStatistics("T", block);
    jump(24);
    const qsizetype before = emulator.receivedCommands().size();
    press("sbStatLoadDelete");
    EXPECT_EQ(prompts->lastText().toStdString(), label(listinglabel::notComplete).toStdString());
    EXPECT_TRUE(emulator.state().liveState().resets().isEmpty());
    for (const QByteArray& line : emulator.receivedCommands().mid(before))
        EXPECT_FALSE(line.toLower().startsWith("at%t")) << line.constData();
}

INSTANTIATE_TEST_SUITE_P(Roads, LargeAnswerTest, ::testing::Values(Road::Telnet), roadName);
