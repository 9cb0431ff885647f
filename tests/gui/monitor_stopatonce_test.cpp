// A Stop, or leaving the page, while a streaming page's reader waits in its
// read: on a dial-up link one read waits up to ten seconds for text and
// holds the link meanwhile. The Stop ends that read before it writes, as
// every write of the page does (a test call's hang-up, a second Dial), so
// the window is free at once on every link, and the gateway gets the
// Stop's bytes as it always did, in their order; so does the wake of the
// Test calls topic chosen again. The diagnostics poll and the actual-calls
// poll are left as promptly.

#include "emulator/reply.h"
#include "emulator/session.h"
#include "linkroad_acts_fixture.h"
#include "monitor/commandspage.h"
#include "monitor/diagnosticspage.h"
#include "monitor/testcallspage.h"
#include "monitor/tracingpage.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QElapsedTimer>
#include <QLabel>

using namespace rz;

namespace
{

// A topic that sends nothing when it is entered.
constexpr int kQuietTopic = 30;
// Far below a dial-up read's ten seconds, with room for a loaded machine.
constexpr qint64 kFreeWithinMs = 1000;
// What a Stop sends has reached the gateway by then.
constexpr int kArrivesWithinMs = 1000;
// The online command whose module answers and never ends it.
const QByteArray kNeverEndingCommand = "AT+CREG?";

class StopAtOnceTest;

struct StopCase {
    const char* name;
    // The page's work runs, and its reader has just begun a read (or the
    // poll waits in its read), with nothing on its way.
    void (*begin)(StopAtOnceTest&);
    // The operator's Stop, or the switch to another topic.
    void (*stop)(StopAtOnceTest&);
    // What the gateway gets of it, byte for byte.
    QByteArray sends;
    // Where a port's reader runs on after the Stop: what a leave sends there.
    QByteArray sendsOverPorts = sends;
};

using StopOnRoad = std::tuple<int, LinkRoad>;

class StopAtOnceTest : public LinkRoadActsFixture, public ::testing::WithParamInterface<StopOnRoad>
{
  public:
    LinkRoad road() const override { return std::get<1>(GetParam()); }
    const StopCase& stopCase() const;

    static void letRun(int ms)
    {
        waitUntil([] { return false; }, ms);
    }
    // The question whether to end the running call is answered Yes.
    void confirm() { prompts->queueButton(id::Yes); }
    bool shows(const char* memo, const char* text) { return child<MonitorMemo>(memo)->text().contains(text); }
};

void testCallWaits(StopAtOnceTest& t)
{
    t.show(TestCallsPage::topic);
    t.edit("edFile", t.file("calls.txt"));
    t.click("sbConnect");
    // The reader read the gateway's answer and reads again.
    ASSERT_TRUE(t.until([&] { return t.shows("mmTest", "WAITING"); }));
}

void traceRuns(StopAtOnceTest& t)
{
    t.gateway().state().monitor().setTrace({"L1 setup\r\nL2 alerting\r\n", 7, 5});
    t.show(TracingPage::topic);
    t.edit("edTracFile", t.file("trace.txt"));
    t.click("sbTracStart");
    ASSERT_TRUE(t.until([&] { return t.shows("mTracing", "L2 alerting"); }));
}

void onlineCommandRuns(StopAtOnceTest& t)
{
    t.gateway().addHandler(
        emu::CommandPattern::exact("at&g5=" + kNeverEndingCommand),
        [](emu::Session&, const QByteArray&) { return emu::Reply::raw("\r\n+CREG: 0,1\r\n"); });
    t.show(CommandsPage::topic);
    t.edit("edCommand", QString::fromLatin1(kNeverEndingCommand));
    t.named<SpinEdit>("seModule")->setValue(5);
    t.click("sbCommandsStart");
    ASSERT_TRUE(t.until([&] { return t.shows("m1", "+CREG: 0,1"); }));
}

// A pass waits in its read for the PRI query's answer, which comes late.
void diagnosticsWaitsForItsAnswer(StopAtOnceTest& t)
{
    t.show(DiagnosticsPage::description.topic);
    ASSERT_TRUE(t.until([&] { return !t.named<QLabel>("lbBoard1")->text().isEmpty(); }))
        << "the PRI panel was never shown";
    emu::FaultRule late;
    late.kind = emu::FaultKind::Late;
    late.pattern = emu::CommandPattern::exact("AT&SPR");
    late.pauseMs = 3000;
    t.gateway().addFault(late);
    t.gateway().clearReceived();
    ASSERT_TRUE(t.until([&] { return t.gateway().receivedCommands().contains("AT&SPR"); }));
    // The pass's pause before the answer (the longest, a dial-up link's) is over.
    t.letRun(2300);
}

const StopCase kCases[] = {
    {"TestCallStop", testCallWaits, [](StopAtOnceTest& t) { t.click("sbStop"); }, "\r\n"},
    // The hang-up, the line end, and the line end once more.
    {"TestCallLeft", testCallWaits, [](StopAtOnceTest& t) { t.show(kQuietTopic); }, " AT!D\r\r\n\r\n"},
    // The page's other writes while the call runs go out as promptly: the
    // hang-up, and a second Dial with the line end before its command.
    {"TestCallHangUp", testCallWaits,
     [](StopAtOnceTest& t) {
         t.confirm();
         t.click("sbDisconnect");
     },
     " AT!D\r"},
    {"TestCallDialAgain", testCallWaits,
     [](StopAtOnceTest& t) {
         t.edit("edNumber1", "555");
         t.confirm();
         t.click("sbDial");
     },
     "\r\nAT!SP32=555\r"},
    // The topic chosen again: the entry's wake goes out as promptly.
    {"TestCallChosenAgain", testCallWaits, [](StopAtOnceTest& t) { t.show(TestCallsPage::topic); }, "at\r\n"},
    {"TracingStop", traceRuns, [](StopAtOnceTest& t) { t.click("sbTracStart"); }, "AT!RX\r"},
    {"TracingLeft", traceRuns, [](StopAtOnceTest& t) { t.show(kQuietTopic); }, "AT!RX\r"},
    {"OnlineCommandStop", onlineCommandRuns, [](StopAtOnceTest& t) { t.click("sbCommandsStart"); }, "\r\n"},
    // Over a port the reader runs on to the command's end answer, so the
    // switch's Stop and the leave step's each send their line end.
    {"OnlineCommandLeft", onlineCommandRuns, [](StopAtOnceTest& t) { t.show(kQuietTopic); }, "\r\n",
     "\r\n\r\n"},
    {"DiagnosticsLeft", diagnosticsWaitsForItsAnswer, [](StopAtOnceTest& t) { t.show(kQuietTopic); }, ""},
    // Its poll runs in the window's thread, every 3 s; none runs now.
    {"ActualCallsLeft", [](StopAtOnceTest& t) { t.show(27); }, [](StopAtOnceTest& t) { t.show(kQuietTopic); },
     ""},
};

const StopCase& StopAtOnceTest::stopCase() const
{
    return kCases[std::get<0>(GetParam())];
}

std::string stopOnRoadName(const ::testing::TestParamInfo<StopOnRoad>& info)
{
    return std::string(kCases[std::get<0>(info.param)].name) + "_" + linkRoadText(std::get<1>(info.param));
}

} // namespace

TEST_P(StopAtOnceTest, TheWindowIsFreeAtOnceAndTheGatewayGetsTheStopsBytes)
{
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    stopCase().begin(*this);
    ASSERT_FALSE(HasFatalFailure());
    emulator.clearReceived();
    QElapsedTimer took;
    took.start();
    stopCase().stop(*this);
    const qint64 tookMs = took.elapsed();
    EXPECT_LT(tookMs, kFreeWithinMs);
    EXPECT_TRUE(windowFree());
    letRun(kArrivesWithinMs);
    const QByteArray sends = telnet() ? stopCase().sends : stopCase().sendsOverPorts;
    EXPECT_EQ(emulator.receivedBytes().toStdString(), sends.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Roads, StopAtOnceTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kCases))), everyLinkRoad),
                         stopOnRoadName);
