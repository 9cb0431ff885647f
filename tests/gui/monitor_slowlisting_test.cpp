// Listings whose text flows for many seconds, over Telnet and over the
// pseudo-terminal at the line's pace: silence is judged by the text that
// came, and a Disconnect ends a load at once, whatever one answer of it
// still holds. (A Cancel on every link: monitor_cancelroads_test.)

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "listing_fixture.h"
#include "monitor/listingmemo.h"
#include "monitor/listingpage.h"
#include "windows/busybox.h"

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
