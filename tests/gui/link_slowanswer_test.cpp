// A gateway that pauses inside an answer for longer than the road's read
// waits for its text to go on (the serial line's and the ISDN adapter's
// quiet, a modem's second of silence, the LAN time-out's chunk wait): the
// answer it has begun is read to its result line, by the act itself or by
// the link's reader once the act is gone, and no command goes out into its
// rest, on every link at the shipped numbers. The diagnostics poll's PRI
// query shows it, left early and late in the query or not at all, and so
// does a page's own Load; afterwards a command typed in the Terminal and a
// page's Load each get only their own answers. A gateway that only echoes
// still frees the link at the poll's pace; one whose answer begins and
// never ends costs an answer's 15 s.

#include "answerroads_fixture.h"
#include "support/memolines.h"

#include <QTableWidget>

using namespace rz;

namespace
{

constexpr int kSystemTopic = AnswerRoadFixture::systemTopic;
constexpr qint64 kAnswerMs = AnswerRoadFixture::answerMs;
// The poll's wait between its PRI query and the read of its answer.
constexpr qint64 kPriWaitMs = 2000;

class SlowAnswerTest;

// The operator's part while the diagnostics poll meets the slow gateway.
struct PollCase {
    const char* name;
    void (*leave)(SlowAnswerTest&);
    // A pass read its whole answer before the page was left.
    bool passDone = false;
};

using CaseOnRoad = std::tuple<int, LinkRoad>;

class SlowAnswerTest : public AnswerRoadFixture
{
  public:
    // The longest the road's read of an answer waits for its text to go
    // on: the quiet of the serial line and the adapter (230 ms), a modem's
    // silence of more than a second on the seconds clock, over Telnet a
    // chunk wait of the LAN time-out on the seconds clock.
    int readGoesOnMs() const
    {
        switch (road()) {
        case LinkRoad::Serial:
        case LinkRoad::Isdn:
        case LinkRoad::IsdnCarrier:
            return 300;
        case LinkRoad::DialUp:
        case LinkRoad::DialUpCarrier:
            return 2200;
        case LinkRoad::Telnet:
            break;
        }
        return int(shippedLanTimeoutMs) + 2000;
    }
    bool dialUp() const { return road() == LinkRoad::DialUp || road() == LinkRoad::DialUpCarrier; }
    // How long the gateway pauses inside an answer whose read begins
    // `readAfterMs` after its command: past the road's wait for its text to
    // go on, well within an answer's 15 s.
    int pauseInsideMs(int readAfterMs) const { return readAfterMs + readGoesOnMs() + 500; }
    // The gateway answers `command` in two halves, `pauseMs` apart.
    void answerSlowly(const QByteArray& command, int pauseMs)
    {
        emulator.addFault(emu::FaultKind::Slow, emu::CommandPattern::exact(command), pauseMs);
    }
    // The PRI panel shows the last B-channel of the first interface, from
    // the second half of the answer.
    bool priPanelWhole()
    {
        auto* list = child<QTableWidget>("lv1");
        return list && !list->findItems("a30", Qt::MatchExactly).isEmpty();
    }
};

class SlowPollTest : public SlowAnswerTest, public ::testing::WithParamInterface<CaseOnRoad>
{
  protected:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const PollCase& pollCase() const;
};

// Left `ms` into the poll's first PRI query.
template <int ms> void leaveInTheQuery(SlowAnswerTest& t)
{
    t.leaveThePollInItsQuery(ms);
}

const PollCase kPollCases[] = {
    // In the poll's wait before it reads the answer.
    {"LeftHalfASecondIntoTheQuery", leaveInTheQuery<500>},
    // While the pass reads the answer, inside its pause.
    {"LeftTwoAndAHalfSecondsIntoTheQuery", leaveInTheQuery<2500>},
    // Not left before the next pass: the first pass read its answer whole.
    {"LeftAfterTheNextQuery",
     [](SlowAnswerTest& t) {
         ASSERT_TRUE(t.queried(2, int(2 * kAnswerMs)));
         // The first pass's panel comes through the window's queue, posted
         // before the next query went out; the next pass reads nothing
         // before its own 2 s wait.
         t.until([&] { return t.priPanelWhole(); }, 1000);
         t.show(kSystemTopic);
     },
     true},
};

const PollCase& SlowPollTest::pollCase() const
{
    return kPollCases[std::get<0>(GetParam())];
}

std::string caseOnRoadName(const ::testing::TestParamInfo<CaseOnRoad>& info)
{
    return std::string(kPollCases[std::get<0>(info.param)].name) + "_" +
           linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(SlowPollTest, ThePassReadsItsAnswerWholeAndTheNextCommandsGetTheirOwn)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    answerSlowly("AT&SPR", pauseInsideMs(int(kPriWaitMs) + (dialUp() ? 200 : 0)));
    emulator.clearReceived();
    show(DiagnosticsPage::description.topic);
    pollCase().leave(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (pollCase().passDone) {
        EXPECT_TRUE(priPanelWhole()) << "the first pass did not show its whole answer";
    }
    terminalShowsOnlyItsOwnAnswer(own);
    ASSERT_FALSE(HasFatalFailure());
    systemPageLoads();
    EXPECT_EQ(ati3(), own);
    nothingWrittenIntoABegunAnswer();
}

INSTANTIATE_TEST_SUITE_P(Roads, SlowPollTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kPollCases))), everyLinkRoad),
                         caseOnRoadName);

namespace
{
class SlowAnswerRoadTest : public SlowAnswerTest, public ::testing::WithParamInterface<LinkRoad>
{
  protected:
    LinkRoad road() const override { return GetParam(); }
    // When each PRI query reached the gateway, in ms of its clock.
    QList<qint64> queryTimes() const
    {
        QList<qint64> times;
        const QByteArray bytes = emulator.receivedBytes();
        const QList<qint64> at = emulator.receivedByteTimes();
        for (qsizetype i = bytes.indexOf("AT&SPR"); i >= 0; i = bytes.indexOf("AT&SPR", i + 1))
            times << at[i];
        return times;
    }
};
} // namespace

// The page reads its listing whole although the gateway pauses in it.
TEST_P(SlowAnswerRoadTest, APageLoadsItsListingWholeThroughAPauseInIt)
{
    connectByRoad();
    const QByteArray own = ati3();
    answerSlowly("AT&V", pauseInsideMs(0));
    emulator.clearReceived();
    systemPageLoads();
    EXPECT_EQ(ati3(), own);
    nothingWrittenIntoABegunAnswer();
}

// An echo alone is no answer begun: each pass ends at the road's quiet
// and the next follows at the poll's pace, and the link is free at once.
TEST_P(SlowAnswerRoadTest, AGatewayThatOnlyEchoesKeepsThePollsPace)
{
    connectByRoad();
    const QByteArray own = ati3();
    emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("AT&SPR"));
    emulator.clearReceived();
    show(DiagnosticsPage::description.topic);
    // The poll's wait, then the road's read of an echo.
    const qint64 passMs = kPriWaitMs + (dialUp() ? 200 : 0) + readGoesOnMs();
    ASSERT_TRUE(queried(3, int(3 * passMs + 10000)));
    const QList<qint64> times = queryTimes();
    ASSERT_GE(times.size(), 3);
    for (qsizetype i = 1; i < 3; ++i) {
        EXPECT_GE(times[i] - times[i - 1], kPriWaitMs);
        EXPECT_LT(times[i] - times[i - 1], passMs + 2500) << "pass " << i;
    }
    show(kSystemTopic);
    EXPECT_EQ(ati3(), own);
}

// An answer that begins and falls silent without its end is read for an
// answer's 15 s from its query, then taken as it came with nothing read off;
// the next pass follows, and the commands after it get their own.
TEST_P(SlowAnswerRoadTest, AnAnswerThatBeginsAndNeverEndsCostsAnAnswersTime)
{
    connectByRoad();
    const QByteArray own = ati3();
    emulator.addFault(emu::FaultKind::Unended, emu::CommandPattern::exact("AT&SPR"));
    emulator.clearReceived();
    show(DiagnosticsPage::description.topic);
    ASSERT_TRUE(queried(2, int(kPriWaitMs + 2 * kAnswerMs)));
    const QList<qint64> times = queryTimes();
    ASSERT_GE(times.size(), 2);
    // An answer's time from the query, which holds the pass's wait.
    EXPECT_GE(times[1] - times[0], kAnswerMs - 500);
    EXPECT_LT(times[1] - times[0], kAnswerMs + 3000);
    show(kSystemTopic);
    terminalShowsOnlyItsOwnAnswer(own);
    nothingWrittenIntoABegunAnswer();
}

INSTANTIATE_TEST_SUITE_P(Roads, SlowAnswerRoadTest, everyLinkRoad, linkRoadName);

namespace
{

class SlowReadOffTest;

// An act that leaves the answer to its last command to the link's reader,
// which reads it off whole: the gateway begins that answer and pauses in it.
struct ReadOffAct {
    const char* name;
    // The command whose answer the reader reads off.
    QByteArray last;
    // The act up to that command, and its end; the window then shows a
    // topic that sends nothing.
    void (*run)(SlowReadOffTest&);
};

using ActOnRoad = std::tuple<int, LinkRoad>;

class SlowReadOffTest : public SlowAnswerTest, public ::testing::WithParamInterface<ActOnRoad>
{
  public:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const ReadOffAct& act() const;
    // Past what a read-off waits for an answer's text to go on: the rest's
    // second of quiet, or the road's wait for an answer's text when longer.
    int pauseInsideRestMs() const
    {
        return qMax(RestReadOff{}.quietMs, program->link.transport().firstTextWaitMs()) + 1500;
    }
};

const ReadOffAct kReadOffActs[] = {
    {"TracingStop", "AT!RX", [](SlowReadOffTest& t) { t.stopATrace(); }},
    {"TerminalLeftWithALineTyped", "ATI4",
     [](SlowReadOffTest& t) {
         t.show(topicTerminal);
         ASSERT_FALSE(t.terminal().isHidden());
         QTest::keyClicks(&t.terminal(), QStringLiteral("ATI4"));
         ASSERT_TRUE(t.until([&] { return t.gateway().receivedBytes().contains("ATI4"); }, 5000));
         t.show(kSystemTopic);
     }},
};

const ReadOffAct& SlowReadOffTest::act() const
{
    return kReadOffActs[std::get<0>(GetParam())];
}

std::string actOnRoadName(const ::testing::TestParamInfo<ActOnRoad>& info)
{
    return std::string(kReadOffActs[std::get<0>(info.param)].name) + "_" +
           linkRoadText(std::get<1>(info.param));
}

} // namespace

// The reader reads the begun answer to its result line, past its wait for
// text: the next command gets only its own answer.
TEST_P(SlowReadOffTest, TheReaderReadsTheBegunAnswerToItsLine)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    answerSlowly(act().last, pauseInsideRestMs());
    emulator.clearReceived();
    act().run(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(until([&] { return emulator.receivedCommands().contains(act().last); }, 5000));
    ASSERT_TRUE(until([&] { return !program->link.readingOff(); }, int(2 * kAnswerMs)));
    EXPECT_EQ(ati3().toStdString(), own.toStdString());
    nothingWrittenIntoABegunAnswer();
}

INSTANTIATE_TEST_SUITE_P(Roads, SlowReadOffTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kReadOffActs))), everyLinkRoad),
                         actOnRoadName);
