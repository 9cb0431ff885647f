// Listings whose text flows for many seconds, over Telnet and over the
// pseudo-terminal at the line's pace: silence is judged by the text that
// came, and a Cancel or a Disconnect ends a load at once, whatever one
// answer of it still holds.

#include "emulator/emulatorstate.h"
#include "emulator/livestatestore.h"
#include "emulator/recordstore.h"
#include "listing_fixture.h"
#include "monitor/listingmemo.h"
#include "monitor/listingpage.h"
#include "windows/busybox.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace rz;

namespace
{

class SlowListingTest : public ListingTest
{
  protected:
    // The gateway's text leaves at about `bytesPerSecond` on either road.
    void pace(int bytesPerSecond)
    {
        if (telnet())
            emulator.setTelnetPacing(bytesPerSecond);
        else
            emulator.setSerialPacing(bytesPerSecond * 10);
    }
    // What "Save to file" wrote of the memo, less the export's header.
    QByteArray exported(const char* fileEdit, const char* save)
    {
        const QString file = folderFile("slow export.txt");
        QFile::remove(file);
        child<QLineEdit>(fileEdit)->setText(file);
        press(save);
        const QByteArray written = fileText(file);
        const qsizetype start = written.indexOf("]\r\n\r\n");
        return start < 0 ? QByteArray() : written.mid(start + 5);
    }
};

// The gateway's pace in bytes a second on each road.
constexpr int kTelnetPace = 16000;
constexpr int kSerialPace = 5760;

} // namespace

TEST_P(SlowListingTest, CallRecordsThatFlowLongerThanTheSilenceClockLoadWholeWithTheNormalMessage)
{
    connectByRoad();
    const QByteArray own = ati3();
    const int pace = telnet() ? kTelnetPace : kSerialPace;
    // About eight seconds of one page: text the whole time, never five
    // seconds of silence.
    const QList<QByteArray> lines = numberedLines(pace * 8 / 58);
    records().setLinesPerPage(int(lines.size()) + 1);
    records().setCallRecords(lines);
    this->pace(pace);
    jump(23);
    QElapsedTimer took;
    took.start();
    press("sbCallLoad");
    EXPECT_GT(took.elapsed(), 6000) << "the page did not flow past the silence clock";
    EXPECT_EQ(prompts->lastText().toStdString(), label(listinglabel::loaded).toStdString());
    this->pace(0);
    const QByteArray expected = emu::RecordStore::callHeader + "\r\n" + lines.join("\r\n") + "\r\n";
    const QByteArray written = exported("edCallFile", "sbCallSave");
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the records were not exported as sent";
    EXPECT_EQ(ati3(), own);
}

namespace
{

struct CancelCase {
    const char* name;
    int topic;
    const char* load;
    const char* memo;
    bool log; // the LOG, else the call data records
};

const CancelCase kCancelCases[] = {
    {"LOG", 22, "sbLogLoad", "mLog", true},
    {"call data", 23, "sbCallLoad", "mCall", false},
};

} // namespace

TEST_P(SlowListingTest, CancelEndsASlowOnePageDownloadAtOnceAndTheNextCommandGetsItsOwnAnswer)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    // A gateway that stops its page at the Return that leaves the listing:
    // nothing of the page can reach the next command.
    emulator.setListingStopsAtReturn(true);
    const int pace = telnet() ? kTelnetPace : kSerialPace;
    // Some forty seconds of one page.
    const QList<QByteArray> lines = numberedLines(pace * 40 / 58);
    records().setLinesPerPage(int(lines.size()) + 1);
    for (const CancelCase& c : kCancelCases) {
        SCOPED_TRACE(c.name);
        if (c.log)
            records().setLogLines(lines);
        else
            records().setCallRecords(lines);
        jump(c.topic);
        this->pace(pace);
        const qsizetype messages = prompts->prompts().size();
        const qsizetype returnsBefore = emulator.receivedCommands().count(QByteArray());
        QElapsedTimer sinceCancel;
        qint64 leftAfterMs = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sinceCancel.isValid()) {
                sinceCancel.start();
                cancelButton()->click();
            } else if (sinceCancel.isValid() && leftAfterMs < 0 &&
                       emulator.receivedCommands().count(QByteArray()) > returnsBefore) {
                // The Return that leaves the listing reached the gateway.
                leftAfterMs = sinceCancel.elapsed();
            }
        });
        QTimer::singleShot(1500, &watch, [&watch] { watch.start(5); });
        press(c.load);
        watch.stop();
        ASSERT_TRUE(sinceCancel.isValid());
        EXPECT_GE(leftAfterMs, 0);
        EXPECT_LT(leftAfterMs, 3000) << "the download went on after the Cancel";
        EXPECT_LT(sinceCancel.elapsed(), 12000);
        EXPECT_EQ(prompts->prompts().size(), messages);
        EXPECT_FALSE(listing(c.memo)->lines().contains(lines.last()));
        this->pace(0);
        EXPECT_EQ(ati3(), own);
    }
}

TEST_P(SlowListingTest, CancelEndsTheStatisticsOfASilentGatewayAtOnceAndResetsNothing)
{
    connectByRoad();
    const QByteArray own = ati3();
    emu::FaultRule silent;
    silent.kind = emu::FaultKind::Silent;
    silent.pattern = emu::CommandPattern::regex("^AT&T");
    emulator.addFault(silent);
    jump(24);
    const qsizetype messages = prompts->prompts().size();
    QElapsedTimer sinceCancel;
    QTimer::singleShot(1500, cancelButton(), [&] {
        sinceCancel.start();
        cancelButton()->click();
    });
    const qsizetype before = emulator.receivedCommands().size();
    press("sbStatLoadDelete");
    ASSERT_TRUE(sinceCancel.isValid());
    EXPECT_LT(sinceCancel.elapsed(), 2500) << "the Cancel waited for the gateway";
    EXPECT_EQ(prompts->prompts().size(), messages);
    EXPECT_TRUE(emulator.state().liveState().resets().isEmpty());
    for (const QByteArray& line : emulator.receivedCommands().mid(before))
        EXPECT_FALSE(line.toLower().startsWith("at%t")) << line.constData();
    emulator.clearFaults();
    EXPECT_EQ(ati3(), own);
}

INSTANTIATE_TEST_SUITE_P(Roads, SlowListingTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

// The dynamic CLIP table is read in the window's thread without a busy box:
// the Disconnect ends it at once and no message follows.
class DisconnectDuringListingTest : public SlowListingTest
{
};

TEST_P(DisconnectDuringListingTest, DisconnectEndsTheDynamicClipListingAtOnceWithoutAMessage)
{
    connectByRoad();
    emu::FaultRule endless;
    endless.kind = emu::FaultKind::Endless;
    endless.pattern = emu::CommandPattern::exact("AT&AD");
    endless.pauseMs = 20;
    endless.text = "idx 1  prefix 420  clip 123456789\r\n";
    emulator.addFault(endless);
    jump(704);
    const qsizetype messages = prompts->prompts().size();
    QElapsedTimer sinceDisconnect;
    QTimer::singleShot(1500, &program->mainWindow(), [&] {
        sinceDisconnect.start();
        program->mainWindow().toolButton("tbDisconnect")->click();
    });
    press("sbDynamicClipLoad");
    ASSERT_TRUE(sinceDisconnect.isValid());
    EXPECT_LT(sinceDisconnect.elapsed(), 3000) << "the listing read on after the Disconnect";
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();
    EXPECT_FALSE(program->link.record().connected);
    emulator.clearFaults();
}

INSTANTIATE_TEST_SUITE_P(Roads, DisconnectDuringListingTest, ::testing::Values(Road::Telnet, Road::Serial),
                         roadName);
