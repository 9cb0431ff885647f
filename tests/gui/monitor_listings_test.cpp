// The LOG, call data and statistics loads against the emulated gateway over
// Telnet and over the pseudo-terminal: what a Cancel leaves on the link, the
// end answers of the record-by-record load, and the bounds of every download.

#include "emulator/emulatorstate.h"
#include "emulator/recordstore.h"
#include "monitor/listingmemo.h"
#include "monitor_fixture.h"
#include "windows/busybox.h"

#include <QPushButton>
#include <QTimer>

using namespace rz;

namespace
{

class ListingRoadTest : public MonitorTest
{
  protected:
    emu::RecordStore& records() { return emulator.state().records(); }
    ListingMemo* listing(const char* name) { return child<ListingMemo>(name); }
    QString label(int n) { return QString::fromLatin1(program->shell.state().labels[n]); }
    QPushButton* cancelButton() { return program->shell.windows().fParam->cancelButton(); }
    // One exchange of "ATI3" on the program's link, as any page would make it.
    QByteArray ati3()
    {
        QByteArray answer;
        bool error = false;
        program->link.sendAndReadAnswer("ATI3\r", answer, 4096, error);
        return answer;
    }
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

TEST_P(ListingRoadTest, LoadAndDeleteEndsOnItsEndAnswerEvenWithoutALineEnd)
{
    connectByRoad();
    jump(23);
    const QList<QByteArray> calls{"07.06.26 08:01:11 out 16 0:21", "07.06.26 09:02:22 in 17 1:32",
                                  "07.06.26 10:03:33 out 31 2:43"};
    const struct {
        const char* name;
        emu::RecordStore::CallListingEnd end;
    } cases[] = {
        {"OK line", {"\r\nOK\r\n", {}, 0}},
        {"bare hash", {"#", {}, 0}},
        // Last: its late line end is still under way when the case ends.
        {"hash, its line end much later", {"#", "\r\n", 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        records().setCallRecords(calls);
        records().setCallListingEnd(c.end);
        emulator.clearReceived();
        press("sbCallLoadDelete");
        EXPECT_EQ(prompts->lastText(), label(61));
        const QList<QByteArray> shown = listing("mCall")->lines();
        ASSERT_EQ(shown.size(), 5);
        EXPECT_EQ(shown.mid(2), calls);
        EXPECT_TRUE(records().callRecords().isEmpty());
        EXPECT_EQ(emulator.receivedCommands().count("#"), calls.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, ListingRoadTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);
