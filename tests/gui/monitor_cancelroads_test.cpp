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

using namespace rz;

namespace
{

// From the Cancel to a window that takes input again: about a second, with
// room for a loaded machine.
constexpr qint64 kFreeWithinMs = 2500;
// From the Cancel to a link that takes the next command when the gateway
// stops at the key: its handshake and a second of quiet, with room for a
// loaded machine.
constexpr qint64 kLinkFreeWithinMs = 3500;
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
    // A statistics block that answers `lateMs` after its command, loaded
    // and cancelled 0.24 s after the command; returns as loadAndCancel.
    qint64 cancelALateStatisticsBlock(int lateMs)
    {
        emu::FaultRule late;
        late.kind = emu::FaultKind::Late;
        late.pattern = emu::CommandPattern::exact("AT&T");
        late.pauseMs = lateMs;
        emulator.addFault(late);
        return cancelTheStatisticsAfterTheirCommand();
    }
    // The statistics loaded and cancelled 0.24 s after their first command;
    // returns as loadAndCancel.
    qint64 cancelTheStatisticsAfterTheirCommand()
    {
        QElapsedTimer sinceCommand;
        return loadAndCancel("sbStatLoad", [&] {
            if (!sinceCommand.isValid() && emulator.receivedCommands().contains("AT&T"))
                sinceCommand.start();
            return sinceCommand.isValid() && sinceCommand.elapsed() >= 240;
        });
    }
    // The Terminal opened, `line` typed in it and Return pressed.
    TerminalPage& typeInTheTerminal(const char* line)
    {
        jump(topicTerminal);
        TerminalPage& terminal = *program->monitor.terminal;
        EXPECT_FALSE(terminal.isHidden());
        QTest::keyClicks(&terminal, QString::fromLatin1(line));
        QTest::keyClick(&terminal, Qt::Key_Return);
        return terminal;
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
        if (c.gateway == Behaviour::StopsAtKey) {
            QElapsedTimer sinceFree;
            sinceFree.start();
            EXPECT_TRUE(waitUntil([&] { return !program->link.readingOff(); }, 15000));
            EXPECT_LT(freeAfterMs + sinceFree.elapsed(), kLinkFreeWithinMs) << "the link waited past the key";
        }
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

    TerminalPage& terminal = typeInTheTerminal("ATI3");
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

    pace(kPace);
    jump(23);
    const qsizetype messages = prompts->prompts().size();
    qint64 freeAfterMs = loadAndCancelAfter("sbCallLoad", 2000);
    ASSERT_GE(freeAfterMs, 0);
    EXPECT_LT(freeAfterMs, kFreeWithinMs) << "the window waited for the gateway's page";
    EXPECT_TRUE(windowFree());
    EXPECT_TRUE(saidStillSending([&] {
        EXPECT_EQ(ati3(), own) << "the page's rest reached the next command";
    })) << "nothing said that the gateway was still sending";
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

// A page asked for just before the Cancel comes 3 s after its key, within
// the wait the listing itself would have given it: the read-off waits for
// it, so no later command reads it as its answer.
TEST_P(CancelRoadTest, APageAskedForBeforeTheCancelIsReadOffWhenItComesLate)
{
    connectByRoad();
    const QByteArray own = ati3();
    const QList<QByteArray> lines = numberedLines(12);
    records().setLinesPerPage(4);
    records().setLogLines(lines);
    emu::FaultRule late;
    late.kind = emu::FaultKind::LatePages;
    late.pattern = emu::CommandPattern::exact("AT&L");
    late.pauseMs = 3000;
    emulator.addFault(late);
    jump(22);
    const qsizetype messages = prompts->prompts().size();
    const qint64 freeAfterMs =
        loadAndCancel("sbLogLoad", [&] { return emulator.receivedCommands().contains(" "); });
    ASSERT_GE(freeAfterMs, 0);
    EXPECT_LT(freeAfterMs, kFreeWithinMs);
    EXPECT_TRUE(windowFree());
    EXPECT_EQ(prompts->prompts().size(), messages) << prompts->lastText().toStdString();

    const QByteArray next = ati3();
    EXPECT_EQ(next, own) << "the late page reached the next command";
    EXPECT_FALSE(next.contains(lines[4])) << next.constData();
}

// The Cancel's end handshake keeps its bytes, order and pacing: "\r\n\r\n",
// its answer read (a page asked for that comes late included), for Load &
// delete 200 ms before that read, then "\r\n"; the window is free at once.
TEST_P(CancelRoadTest, TheEndHandshakeWaitsForTheAnswerOfItsFirstLineEnds)
{
    connectByRoad();
    const QByteArray own = ati3();
    // Two seconds of records at the pace below, four lines a page.
    const QList<QByteArray> lines = numberedLines(kPace * 2 / 58);
    struct HandshakeCase {
        const char* name;
        int topic;
        const char* load;
        QByteArray command;
        char lastKey;      // the last key the program sent before the Cancel
        qint64 gapFromKey; // the last "\r\n" comes at least this long after it
        qint64 gapInside;  // and this long after the first "\r\n\r\n"
    };
    const HandshakeCase cases[] = {
        {"call data whose next page comes late", 23, "sbCallLoad", "AT&C", ' ', 1500, 0},
        {"LOG whose next page comes late", 22, "sbLogLoad", "AT&L", ' ', 1500, 0},
        {"call data load and delete", 23, "sbCallLoadDelete", "AT&CR", '#', 0, 200},
    };
    for (const HandshakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        records().setLinesPerPage(4);
        records().setLogLines(lines);
        records().setCallRecords(lines);
        if (c.gapFromKey > 0) {
            emu::FaultRule late;
            late.kind = emu::FaultKind::LatePages;
            late.pattern = emu::CommandPattern::exact(c.command);
            late.pauseMs = int(c.gapFromKey);
            emulator.addFault(late);
        }
        pace(kPace);
        jump(c.topic);
        emulator.clearReceived();
        const qint64 freeAfterMs = loadAndCancel(
            c.load, [&] { return emulator.receivedCommands().contains(QByteArray(1, c.lastKey)); });
        ASSERT_GE(freeAfterMs, 0);
        EXPECT_LT(freeAfterMs, kFreeWithinMs);
        EXPECT_TRUE(waitUntil([&] { return !program->link.readingOff(); }, 15000));

        const QByteArray bytes = emulator.receivedBytes();
        const QList<qint64> times = emulator.receivedByteTimes();
        const qsizetype key = bytes.lastIndexOf(c.lastKey);
        ASSERT_GE(key, 0) << bytes.constData();
        EXPECT_EQ(bytes.mid(key + 1), "\r\n\r\n\r\n");
        ASSERT_EQ(times.size(), bytes.size());
        if (bytes.size() >= key + 7) {
            EXPECT_GE(times[key + 5] - times[key], c.gapFromKey)
                << "the last line end left before the answer";
            EXPECT_GE(times[key + 5] - times[key + 1], c.gapInside) << "no pause before the read";
        }
        emulator.clearFaults();
        pace(0);
        EXPECT_EQ(ati3(), own);
    }
}

// Nothing is said while the link only waits for a statistics block that has
// not begun and nothing comes: the gateway is not sending.
TEST_P(CancelRoadTest, TheStatusBarSaysNothingWhileTheLinkOnlyWaitsForABlockThatHasNotBegun)
{
    connectByRoad();
    const QByteArray own = ati3();
    jump(24);
    emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT&T"));
    const bool said = saidStillSending([&] {
        const qint64 freeAfterMs = cancelTheStatisticsAfterTheirCommand();
        ASSERT_GE(freeAfterMs, 0);
        EXPECT_LT(freeAfterMs, kFreeWithinMs);
        QElapsedTimer readingOff;
        readingOff.start();
        EXPECT_TRUE(waitUntil([&] { return !program->link.readingOff(); }, 15000));
        EXPECT_GT(readingOff.elapsed(), 3000) << "the block was not waited for";
    });
    EXPECT_FALSE(said);
    emulator.clearFaults();
    EXPECT_EQ(ati3(), own);
}

// The Terminal left while the gateway still sends a listing typed in it:
// what still comes is read off as any rest, and the next command gets only
// its own answer.
TEST_P(CancelRoadTest, WhatStillComesWhenTheTerminalIsLeftIsReadOff)
{
    connectByRoad();
    const QByteArray own = ati3();
    // Some six seconds of one page.
    const QList<QByteArray> lines = numberedLines(kPace * 6 / 58);
    records().setLinesPerPage(int(lines.size()) + 1);
    records().setLogLines(lines);
    pace(kPace);
    TerminalPage& terminal = typeInTheTerminal("AT&L");
    EXPECT_TRUE(waitUntil([&] { return terminal.lines().join('\n').contains(lines[3]); }, 8000))
        << terminal.lines().join("|").constData();

    QElapsedTimer leaving;
    leaving.start();
    jump(24);
    EXPECT_LT(leaving.elapsed(), kFreeWithinMs);
    EXPECT_TRUE(windowFree());
    const QByteArray next = ati3();
    EXPECT_EQ(next, own) << "the listing's rest reached the next command";
    EXPECT_FALSE(next.contains(lines.last())) << next.right(80).constData();
    pace(0);
}

INSTANTIATE_TEST_SUITE_P(Roads, CancelRoadTest, everyLinkRoad, linkRoadName);
