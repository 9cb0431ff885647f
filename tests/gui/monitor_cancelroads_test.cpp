// A Cancel frees the window within about a second on every link at the
// shipped numbers, whatever the gateway does then: stays silent, stops at
// the program's key, answers late or sends its page on. What it still sends
// is read off by the link and never reaches another command; nothing is
// deleted, reset or acknowledged after the Cancel.

#include "emulator/livestatestore.h"
#include "linkroads_fixture.h"
#include "listing_fixture.h"
#include "monitor/core/listingendmessages.h"
#include "monitor/terminalpage.h"
#include "shell/topics.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace rz;

namespace
{

// From the Cancel to a window that takes input again: about a second, with
// room for a loaded machine.
constexpr qint64 kFreeWithinMs = 2500;
// The gateway's pace on every road, in bytes a second.
constexpr int kPace = 5760;

enum class Listing { Log, CallData, CallDataDeleted, Statistics };
enum class Behaviour {
    Silent,           // no answer to the listing's command
    SilentThroughout, // no answer from the first command on, the probe before the listing too
    StopsAtKey,       // one long page, stopped by the Return that leaves the listing
    Flowing,          // records that keep coming one by one, each when acknowledged
};

struct CancelCase {
    const char* name;
    Listing listing;
    Behaviour gateway;
};

const CancelCase kCancelCases[] = {
    {"LOG of a silent gateway", Listing::Log, Behaviour::Silent},
    {"LOG of a gateway silent from its first command", Listing::Log, Behaviour::SilentThroughout},
    {"LOG that stops at the key", Listing::Log, Behaviour::StopsAtKey},
    {"call data of a silent gateway", Listing::CallData, Behaviour::Silent},
    {"call data that stop at the key", Listing::CallData, Behaviour::StopsAtKey},
    {"call data load and delete while records come", Listing::CallDataDeleted, Behaviour::Flowing},
    {"statistics load and delete of a silent gateway", Listing::Statistics, Behaviour::Silent},
};

struct ListingControls {
    int topic;
    const char* load;
    const char* memo;
    QByteArray command; // the listing's command as the gateway logs it
};

ListingControls controlsOf(Listing listing)
{
    switch (listing) {
    case Listing::Log:
        return {22, "sbLogLoad", "mLog", "AT&L"};
    case Listing::CallData:
        return {23, "sbCallLoad", "mCall", "AT&C"};
    case Listing::CallDataDeleted:
        return {23, "sbCallLoadDelete", "mCall", "AT&CR"};
    case Listing::Statistics:
        return {24, "sbStatLoadDelete", "mStatistic", "AT&T"};
    }
    return {};
}

class CancelRoadTest : public LinkRoadTest
{
  protected:
    // Presses `load` and clicks the busy box's Cancel once `cancelWhen`
    // holds; returns the milliseconds from the Cancel to the load's end,
    // when the window is free again (-1: no Cancel came).
    qint64 loadAndCancel(const char* load, const std::function<bool()>& cancelWhen)
    {
        QElapsedTimer sinceCancel;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sinceCancel.isValid() && cancelWhen()) {
                sinceCancel.start();
                cancelButton()->click();
            }
        });
        watch.start(5);
        press(load);
        watch.stop();
        return sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    }
    // Cancel once the load has run for `ms`.
    qint64 loadAndCancelAfter(const char* load, int ms)
    {
        QElapsedTimer running;
        running.start();
        return loadAndCancel(load, [&] { return running.elapsed() >= ms; });
    }
    // A statistics block that answers `lateMs` after its command, loaded
    // and cancelled 0.24 s after the command; returns as loadAndCancel.
    qint64 cancelALateStatisticsBlock(int lateMs)
    {
        emu::FaultRule late;
        late.kind = emu::FaultKind::Late;
        late.pattern = emu::CommandPattern::exact("AT&T");
        late.pauseMs = lateMs;
        emulator.addFault(late);
        QElapsedTimer sinceCommand;
        return loadAndCancel("sbStatLoad", [&] {
            if (!sinceCommand.isValid() && emulator.receivedCommands().contains("AT&T"))
                sinceCommand.start();
            return sinceCommand.isValid() && sinceCommand.elapsed() >= 240;
        });
    }
    // The records acknowledged so far, once what is on its way has come.
    qsizetype acknowledged()
    {
        QTest::qWait(200);
        return emulator.receivedCommands().count("#");
    }
};

} // namespace

TEST_P(CancelRoadTest, FreesTheWindowWithinASecondAndTheNextCommandGetsItsOwnAnswer)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    const QList<QByteArray> lines = numberedLines(kPace * 40 / 58);
    records().setLinesPerPage(int(lines.size()) + 1);
    for (const CancelCase& c : kCancelCases) {
        SCOPED_TRACE(c.name);
        const ListingControls controls = controlsOf(c.listing);
        records().setLogLines(lines);
        records().setCallRecords(lines);
        if (c.gateway == Behaviour::Silent)
            emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact(controls.command));
        if (c.gateway == Behaviour::SilentThroughout)
            emulator.addFault(emu::FaultKind::Silent);
        emulator.setListingStopsAtReturn(c.gateway == Behaviour::StopsAtKey);
        pace(kPace);
        jump(controls.topic);
        emulator.clearReceived();
        const qsizetype messages = prompts->prompts().size();
        const qint64 freeAfterMs = loadAndCancelAfter(controls.load, 1500);

        ASSERT_GE(freeAfterMs, 0);
        EXPECT_LT(freeAfterMs, kFreeWithinMs) << "the window waited for the gateway";
        EXPECT_TRUE(windowFree());
        EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();
        EXPECT_FALSE(listing(controls.memo)->lines().contains(lines.last()));
        const qsizetype acknowledgedAtTheEnd = acknowledged();
        emulator.clearFaults();
        EXPECT_EQ(ati3(), own);
        emulator.setListingStopsAtReturn(false);
        pace(0);
        // Nothing deleted, reset or acknowledged once the Cancel was given.
        const QList<QByteArray> received = emulator.receivedCommands();
        EXPECT_EQ(acknowledged(), acknowledgedAtTheEnd);
        EXPECT_EQ(records().callRecords().size() + acknowledgedAtTheEnd, lines.size());
        for (const QByteArray& line : received)
            EXPECT_FALSE(line.toLower().startsWith("at%t")) << line.constData();
        EXPECT_TRUE(emulator.state().liveState().resets().isEmpty());
        if ((c.listing == Listing::Log || c.listing == Listing::CallData) &&
            c.gateway != Behaviour::SilentThroughout) {
            EXPECT_TRUE(received.contains(QByteArray())) << "no Return left the listing";
        }
    }
}

// A statistics block that answers after its Cancel: 0.7 s and 1.5 s after
// its command, the Cancel 0.24 s after it. Its answer is read off.
TEST_P(CancelRoadTest, ALateStatisticsAnswerIsReadOffAndEachNextCommandGetsItsOwn)
{
    connectByRoad();
    const QByteArray own = ati3();
    jump(24);
    for (const int lateMs : {700, 1500}) {
        SCOPED_TRACE(lateMs);
        emulator.clearReceived();
        const qsizetype messages = prompts->prompts().size();
        const qint64 freeAfterMs = cancelALateStatisticsBlock(lateMs);
        ASSERT_GE(freeAfterMs, 0);
        EXPECT_LT(freeAfterMs, kFreeWithinMs);
        EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();
        EXPECT_EQ(ati3(), own);
        EXPECT_EQ(ati3(), own);
        emulator.clearFaults();
    }
}

// A key typed in the Terminal while the link still reads off the rest of a
// cancelled answer: the operator has taken the line by hand, so the Terminal
// shows the echo and the answer of what was typed, as on any link.
TEST_P(CancelRoadTest, KeysTypedInTheTerminalDuringAReadOffShowTheirAnswer)
{
    connectByRoad();
    const QByteArray own = ati3();
    jump(24);
    const qint64 freeAfterMs = cancelALateStatisticsBlock(1500);
    ASSERT_GE(freeAfterMs, 0);
    ASSERT_TRUE(program->link.readingOff());

    jump(topicTerminal);
    TerminalPage& terminal = *program->monitor.terminal;
    ASSERT_FALSE(terminal.isHidden());
    QTest::keyClicks(&terminal, QStringLiteral("ATI3"));
    QTest::keyClick(&terminal, Qt::Key_Return);
    // The identification's own text, the line the gateway sends between the
    // echo and the OK.
    const QByteArray identification = own.split('\n').value(1).trimmed();
    ASSERT_FALSE(identification.isEmpty()) << own.constData();
    const auto shows = [&](const QByteArray& text) { return terminal.lines().join('\n').contains(text); };
    EXPECT_TRUE(waitUntil([&] { return shows("ATI3") && shows(identification); }, 8000))
        << terminal.lines().join("|").constData();
    emulator.clearFaults();

    // Leaving the Terminal ends the gateway's line with a line end, whose
    // echo may come first; nothing else reaches the next command.
    jump(24);
    EXPECT_TRUE(waitUntil([&] { return !program->link.inExchange(); }, 8000));
    EXPECT_EQ(ati3().trimmed(), own.trimmed());
}

// A gateway that sends its one page on after the key: the window is free at
// once, the status bar says the gateway is still sending while a command
// given meanwhile waits for it to be quiet, and a Disconnect ends it at once.
TEST_P(CancelRoadTest, AGatewayThatSendsOnIsReadOffAndNeverAnswersTheNextCommand)
{
    connectByRoad();
    const QByteArray own = ati3();
    // Some eight seconds of one page; the Cancel two seconds in.
    const QList<QByteArray> lines = numberedLines(kPace * 8 / 58);
    records().setLinesPerPage(int(lines.size()) + 1);
    records().setCallRecords(lines);
    records().setLogLines(lines);
    const QString stillSending = QString::fromStdString(label(1170));

    pace(kPace);
    jump(23);
    const qsizetype messages = prompts->prompts().size();
    qint64 freeAfterMs = loadAndCancelAfter("sbCallLoad", 2000);
    ASSERT_GE(freeAfterMs, 0);
    EXPECT_LT(freeAfterMs, kFreeWithinMs) << "the window waited for the gateway's page";
    EXPECT_TRUE(windowFree());
    bool said = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout,
                     [&] { said = said || program->mainWindow().statusPanel(2) == stillSending; });
    look.start(20);
    EXPECT_EQ(ati3(), own) << "the page's rest reached the next command";
    look.stop();
    EXPECT_TRUE(said) << "nothing said that the gateway was still sending";
    EXPECT_TRUE(program->mainWindow().statusPanel(2).isEmpty());
    EXPECT_EQ(prompts->prompts().size(), messages);

    jump(22);
    freeAfterMs = loadAndCancelAfter("sbLogLoad", 2000);
    ASSERT_GE(freeAfterMs, 0);
    EXPECT_LT(freeAfterMs, kFreeWithinMs);
    ASSERT_TRUE(program->link.readingOff());
    QElapsedTimer sinceDisconnect;
    sinceDisconnect.start();
    program->mainWindow().toolButton("tbDisconnect")->click();
    EXPECT_LT(sinceDisconnect.elapsed(), kFreeWithinMs) << "the Disconnect waited for the gateway";
    EXPECT_FALSE(program->link.readingOff());
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();
    pace(0);
}

INSTANTIATE_TEST_SUITE_P(Roads, CancelRoadTest, everyLinkRoad, linkRoadName);
