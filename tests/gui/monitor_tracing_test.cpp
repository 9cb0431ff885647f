// The Tracing page in the whole program: the detail mask, the start and stop
// commands, the kTrace in the memo and in the kTrace file, leaving the page
// and Disconnect while the kTrace runs.

#include "monitor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace rz;

namespace
{

// Runs the same scenarios over Telnet and over the serial port, since the two roads send different
// start commands and split the text in different ways. A test connects, gives the emulator the
// text to stream and calls startTracing, which opens the page, names the file and presses the
// start button. That button is a toggle: the next press stops a running trace. The checks then
// compare the commands the emulator received with the memo, the file and the page's and worker's
// running state.
class TracingTest : public MonitorTest
{
  protected:
    void startTracing()
    {
        jump(TracingPage::topic);
        child<QLineEdit>("edTracFile")->setText(folderFile("trace.txt"));
        press("sbTracStart");
    }
    TracingPage& page() { return *monitor().tracing; }
};

// The blank line and the closing line end are there on purpose: they are where the two roads show
// different memo lines.
const QByteArray kTrace = "L1 setup\r\nL2 alerting\r\n\r\nL3 connect\r\n";

TEST_P(TracingTest, TraceReachesTheMemoAndTheFileAfterItsHeader)
{
    connectByRoad();
    setTrace(kTrace, 5);
    jump(TracingPage::topic);
    // Checked before startTracing enters the topic once more, so the mask 16 below also needs the
    // page to keep the box over that second entry.
    child<QCheckBox>("cbTracLcr")->setChecked(true);
    startTracing();
    EXPECT_TRUE(sent("AT%S92=16"));
    // Over Telnet only the VoIP and GSM kTrace runs.
    EXPECT_TRUE(sent(telnet() ? "AT!R2" : "AT!L2"));
    EXPECT_EQ(child<QComboBox>("cbTracType")->currentIndex(), telnet() ? 1 : 0);
    // Telnet splits at each LF and keeps the CR, so the blank line shows as a lone CR and the last
    // LF leaves an empty line behind. Over the port both of these are absent.
    const QList<QByteArray> expected =
        telnet() ? QList<QByteArray>{"L1 setup\r", "L2 alerting\r", "\r", "L3 connect\r", ""}
                 : QList<QByteArray>{"L1 setup\r", "L2 alerting\r", "L3 connect\r"};
    // The result is ignored here so that a timeout falls through to the comparison below, which
    // prints the lines that differ.
    until([&] { return memo("mTracing")->lines() == expected; });
    EXPECT_EQ(memo("mTracing")->lines(), expected);
    EXPECT_TRUE(page().running());
    EXPECT_EQ(child<QPushButton>("sbTracStart")->text(), "Stop");
    EXPECT_FALSE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());

    press("sbTracStart");
    EXPECT_TRUE(sent("AT!RX"));
    EXPECT_FALSE(page().running());
    EXPECT_FALSE(page().traceFile.isOpen());
    EXPECT_EQ(child<QPushButton>("sbTracStart")->text(), "Start");
    EXPECT_TRUE(program->mainWindow().toolButton("tbLoadGate")->isEnabled());

    // Over Telnet the chunks go to the file as they came; over the port each
    // line keeps its CR and loses its LF.
    const QByteArray file = fileText(folderFile("trace.txt"));
    ASSERT_TRUE(file.startsWith("\r\n[Tracing : ")) << file.constData();
    const qsizetype headerEnd = file.indexOf("]\r\n\r\n");
    ASSERT_GT(headerEnd, 0);
    // The end of the header is five characters long, the bracket and two CR LF pairs, so headerEnd
    // + 5 is the first byte of the trace itself.
    EXPECT_EQ(file.mid(headerEnd + 5), telnet() ? kTrace : QByteArray("L1 setup\rL2 alerting\rL3 connect\r"));

    // A second start appends a new header to the same file.
    setTrace({});
    press("sbTracStart");
    ASSERT_TRUE(page().running());
    press("sbTracStart");
    EXPECT_EQ(fileText(folderFile("trace.txt")).count("[Tracing : "), 2);
}

// Each box adds one bit to the mask. From the rows, cbTracSmp is 4 and cbTracState34 with
// cbTracState2 make 9; with cbTracLcr at 16, as the test above shows, 2 is left for
// cbTracTimestamp in the full sum of 31.
TEST_P(TracingTest, DetailMaskIsTheSumOfTheCheckedBoxes)
{
    connectByRoad();
    jump(TracingPage::topic);
    struct Case {
        QList<const char*> boxes;
        QByteArray command;
    };
    const Case cases[] = {
        {{"cbTracState34", "cbTracTimestamp", "cbTracSmp", "cbTracState2", "cbTracLcr"}, "AT%S92=31"},
        {{}, "AT%S92=0"},
        {{"cbTracSmp"}, "AT%S92=4"},
        {{"cbTracState34", "cbTracState2"}, "AT%S92=9"},
    };
    child<QCheckBox>("cbTracSave")->setChecked(false);
    for (const Case& c : cases) {
        // Takes back the boxes of the previous round. The row without boxes expects 0, so the
        // defaults must leave all five unchecked.
        press("sbTracDefaults");
        for (const char* box : c.boxes)
            child<QCheckBox>(box)->setChecked(true);
        emulator.clearReceived();
        press("sbTracStart");
        EXPECT_TRUE(sent(c.command)) << c.command.constData();
        press("sbTracStart");
        EXPECT_FALSE(page().running());
    }
    EXPECT_FALSE(page().traceFile.isOpen()) << "no file without Save to file";
}

TEST_P(TracingTest, RefusedStartIsReportedAndNothingRuns)
{
    // The pattern covers the start commands of both roads, AT!R2 and AT!L2, so one fault serves
    // both runs.
    emulator.addFault(emu::FaultKind::Error, emu::CommandPattern::regex(QStringLiteral("^AT!R|^AT!L")));
    connectByRoad();
    startTracing();
    EXPECT_EQ(prompts->lastText(), QString::fromLatin1(program->shell.state().labels[798]));
    EXPECT_FALSE(page().running());
    EXPECT_FALSE(page().traceFile.isOpen());
    EXPECT_EQ(child<QPushButton>("sbTracStart")->text(), "Start");
    EXPECT_TRUE(child<QPushButton>("sbTracStart")->isEnabled());
}

// No button is pressed to stop here, so the AT!RX that is checked can only come from the change of
// topic.
TEST_P(TracingTest, LeavingThePageStopsTheTrace)
{
    connectByRoad();
    setTrace(QByteArray("TRACE LINE\r\n").repeated(400), 9, 2);
    startTracing();
    // Four of the 400 lines are enough to prove that the worker is reading; the topic changes
    // while the rest is still to come.
    ASSERT_TRUE(until([&] { return memo("mTracing")->lines().size() > 3; }));
    jump(TestCallsPage::topic);
    EXPECT_TRUE(sent("AT!RX"));
    EXPECT_FALSE(page().running());
    EXPECT_FALSE(page().tracingThread.worker()->isRunning());
    EXPECT_FALSE(page().traceFile.isOpen());
}

TEST_P(TracingTest, DisconnectWhileTracingEndsTheTraceBeforeTheLinkCloses)
{
    connectByRoad();
    setTrace(QByteArray("TRACE LINE\r\n").repeated(400), 9, 2);
    startTracing();
    ASSERT_TRUE(until([&] { return memo("mTracing")->lines().size() > 3; }));
    program->mainWindow().action("mDisconnect")->trigger();
    EXPECT_FALSE(program->link.record().connected);
    // The stop command can reach the emulator only over an open link, so its arrival proves the
    // order: first the trace ends, then the connection.
    EXPECT_TRUE(sent("AT!RX"));
    EXPECT_FALSE(page().running());
    EXPECT_FALSE(page().tracingThread.worker()->isRunning());
    // Nothing read before the stop shows up afterwards.
    const qsizetype shown = memo("mTracing")->lines().size();
    // The condition is never true, so this waits out the full 300 ms and gives late lines time to
    // appear.
    until([] { return false; }, 300);
    EXPECT_EQ(memo("mTracing")->lines().size(), shown);
}

TEST_P(TracingTest, ALineWithoutAnEndIsCutAtTheBoundOverThePortAndWholeOverTelnet)
{
    connectByRoad();
    const QByteArray endless = QByteArray("0123456789").repeated(1000);
    setTrace(endless + "\r\nEND\r\n", 400, 2);
    startTracing();
    ASSERT_TRUE(until([&] { return memo("mTracing")->text().contains("END"); }, 15000));
    const QList<QByteArray> lines = memo("mTracing")->lines();
    if (telnet()) {
        // Chunks are shown by the display rule: one line.
        EXPECT_EQ(lines.first(), endless + "\r");
    } else {
        // The reader hands the line over whenever it reaches its bound.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], endless.left(TracingWorker::lineLimit));
        EXPECT_EQ(lines[1], endless.mid(TracingWorker::lineLimit, TracingWorker::lineLimit));
        // The rest is expected in one piece with its CR. That holds only while the 10000
        // characters reach past two bounds but not past a third, so a new lineLimit may need
        // another length.
        EXPECT_EQ(lines[2], endless.mid(2 * TracingWorker::lineLimit) + "\r");
    }
    press("sbTracStart");
}

TEST_P(TracingTest, ALineCutShortByStopIsNotCarriedIntoTheNextTrace)
{
    connectByRoad();
    child<QCheckBox>("cbTracSave")->setChecked(false);
    // Late enough to reach the reader, not the start's echo wait.
    emulator.state().monitor().setTrace({"PARTIAL WITHOUT END", 19, 1, 1500});
    startTracing();
    ASSERT_TRUE(page().running());
    // Waits longer than the 1500 given with the trace, so the unfinished text has arrived before
    // the stop.
    until([] { return false; }, 2500);
    press("sbTracStart");
    ASSERT_FALSE(page().running());

    setTrace("FRESH\r\n", 7, 0);
    emulator.clearReceived();
    press("sbTracStart");
    ASSERT_TRUE(sent(telnet() ? "AT!R2" : "AT!L2"));
    // A remainder kept by the reader would show up as "PARTIAL WITHOUT ENDFRESH" in the first
    // line. The whole memo is compared, so nothing of the first trace may remain there either.
    const QList<QByteArray> expected =
        telnet() ? QList<QByteArray>{"FRESH\r", ""} : QList<QByteArray>{"FRESH\r"};
    until([&] { return memo("mTracing")->lines() == expected; });
    EXPECT_EQ(memo("mTracing")->lines(), expected);
    press("sbTracStart");
}

INSTANTIATE_TEST_SUITE_P(Roads, TracingTest, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
