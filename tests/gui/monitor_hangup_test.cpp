// A gateway that hangs up during a download, a serial port that goes away,
// or a call behind a dial-up modem or an ISDN terminal adapter that drops,
// is said on every listing page with the same words: the listing is not
// complete, and its export says so; the modem's NO CARRIER is no line of
// it. (Only the operator's own Disconnect ends a load without a word:
// monitor_slowlisting_test.)

#include "emulator/livestatestore.h"
#include "linkroads_fixture.h"
#include "listing_fixture.h"
#include "monitor/core/listingendmessages.h"

#include <QTimer>

using namespace rz;

namespace
{

struct HangUpCase {
    const char* name;
    int topic;
    const char* load;
    const char* memo;
    const char* fileEdit;
    const char* save;
};

const HangUpCase kHangUpCases[] = {
    {"LOG", 22, "sbLogLoad", "mLog", "edLogFile", "sbLogSave"},
    {"call data", 23, "sbCallLoad", "mCall", "edCallFile", "sbCallSave"},
    {"statistics", 24, "sbStatLoad", "mStatistic", "edStatFile", "sbStatSave"},
    {"dynamic CLIP table", 704, "sbDynamicClipLoad", "mDynamicClip", "edDynamicClipFile",
     "sbDynamicClipSaveFile"},
    // Last: it deletes what it acknowledged.
    {"call data Load and delete", 23, "sbCallLoadDelete", "mCall", "edCallFile", "sbCallSave"},
};

class HangUpTest : public LinkRoadTest
{
  protected:
    // Every listing as one long page that flows for some twenty seconds.
    void fillListings()
    {
        const QList<QByteArray> lines = numberedLines(1000);
        records().setLinesPerPage(int(lines.size()) + 1);
        records().setLogLines(lines);
        records().setCallRecords(lines);
        emu::LiveStateStore& live = emulator.state().liveState();
        live.setStatistics("T", "group  calls\r\n" + lines.join("\r\n") + "\r\n");
        live.setDynamicClipLines(lines);
        live.setDynamicClipLinesPerPage(int(lines.size()) + 1);
    }
    // What "Save to file" wrote of the memo, less the export's header.
    QByteArray exported(const HangUpCase& c)
    {
        const QString file = folderFile("hang-up export.txt");
        QFile::remove(file);
        child<QLineEdit>(c.fileEdit)->setText(file);
        press(c.save);
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    }
    QString folderFile(const char* name) const { return programFolder + QString::fromLatin1(name); }
};

} // namespace

TEST_P(HangUpTest, TheListingIsSaidIncompleteAndItsExportSaysSo)
{
    fillListings();
    connectByRoad();
    for (const HangUpCase& c : kHangUpCases) {
        SCOPED_TRACE(c.name);
        pace(5000);
        jump(c.topic);
        const qsizetype messages = prompts->prompts().size();
        QTimer::singleShot(2000, &program->mainWindow(), [this] { farEndEnds(); });
        press(c.load);
        EXPECT_EQ(prompts->prompts().size(), messages + 1);
        EXPECT_EQ(prompts->lastText().toStdString(), label(listinglabel::hungUp));
        EXPECT_FALSE(listing(c.memo)->lines().isEmpty()) << "nothing had come before the hang-up";
        for (const QByteArray& line : listing(c.memo)->lines())
            EXPECT_FALSE(line.contains("NO CARRIER"));
        const QByteArray written = exported(c);
        EXPECT_TRUE(
            written.endsWith("[" + program->shell.state().labels[listinglabel::exportNotWhole] + "]\r\n"))
            << written.right(120).constData();
        pace(0);
        reconnect();
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HangUpTest, everyLinkRoadAndCarrier, linkRoadName);
