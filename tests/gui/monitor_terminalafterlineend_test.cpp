// A line typed in the Terminal right after the program wrote line ends
// alone (the Online commands console's end) is answered first: line ends
// ask the gateway for nothing, so no answer is owed ahead of the typed
// line's. Leaving the Terminal once its answer came lets the next page's
// command out at once, not after an answer's 15 s.

#include "monitor_fixture.h"
#include "widgets/spinedit.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

using namespace rz;

namespace
{

// Far below an answer's 15 s, with room for a loaded machine.
constexpr qint64 kNextCommandWithinMs = 8000;

class TerminalAfterLineEnd : public MonitorTest
{
  protected:
    TerminalPage& terminal() { return *monitor().terminal; }
    // An Online command to module 0, ended by the console's line end.
    void consoleCommand(const QByteArray& line)
    {
        jump(CommandsPage::topic);
        child<QLineEdit>("edCommand")->setText(QString::fromLatin1(line));
        child<SpinEdit>("seModule")->setValue(0);
        press("sbCommandsStart");
        ASSERT_TRUE(sent("at&g0=" + line));
        ASSERT_TRUE(until([&] { return !monitor().commands->running(); }));
    }
};

} // namespace

TEST_P(TerminalAfterLineEnd, TheTypedLinesAnswerIsOwedAloneAndTheNextCommandGoesOutAtOnce)
{
    connectByRoad();
    for (const QByteArray typed : {"ATI3", "AT%S98=4711"}) {
        SCOPED_TRACE(typed.constData());
        consoleCommand("ATI3");
        jump(topicTerminal);
        const qsizetype answers = terminal().text().count("OK") + terminal().text().count("ERROR");
        QTest::keyClicks(&terminal(), QString::fromLatin1(typed));
        QTest::keyClick(&terminal(), Qt::Key_Return);
        ASSERT_TRUE(sent(typed));
        ASSERT_TRUE(until([&] {
            return terminal().text().count("OK") + terminal().text().count("ERROR") > answers;
        })) << terminal().text().constData();

        emulator.clearReceived();
        QElapsedTimer leaving;
        leaving.start();
        // The Online commands page asks the gateway "at" as it is entered.
        jump(CommandsPage::topic);
        EXPECT_TRUE(emulator.receivedCommands().contains("at")) << "the page's command never went out";
        EXPECT_LT(leaving.elapsed(), kNextCommandWithinMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, TerminalAfterLineEnd, ::testing::Values(Road::Telnet, Road::Serial),
                         roadName);
