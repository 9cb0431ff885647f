// Where an answer ends, once the gateway has begun it, for every command
// the program writes: it is read on through any pause to its line, for up
// to its 15 s counted from the command. Gone quiet at those 15 s (a garbled
// answer), it has ended without its line: the act judges what came, nothing
// is read off for it and the run goes on. Still flowing then, it is cut,
// its run gives up and the link's reader reads the rest off to the
// gateway's quiet. An act gone before the end leaves the same read, on the
// same clock, to the link's reader. Each kind of answer meets each act
// through the window, on every link, and no command goes into a begun
// answer.

#include "answerroads_fixture.h"

#include <QDeadlineTimer>

using namespace rz;

namespace
{

class AnswerEndsTest;

// How the gateway answers the command an act is hit at.
enum class Answer { Garbled, Flowing, Paused };

struct AnswerKind {
    const char* name;
    Answer answer;
    emu::FaultKind fault;
    // The flow's time, or the pause inside the answer.
    int ms;
};

// The flow outlasts the answer's 15 s by some seconds.
constexpr int kFlowMs = 20000;

const AnswerKind kAnswerKinds[] = {
    {"Garbled", Answer::Garbled, emu::FaultKind::Garbled, 0},
    {"Flowing", Answer::Flowing, emu::FaultKind::Flowing, kFlowMs},
    {"Pause3s", Answer::Paused, emu::FaultKind::Slow, 3000},
    {"Pause10s", Answer::Paused, emu::FaultKind::Slow, 10000},
};

// How much later than its due time a command may go out on a loaded machine.
constexpr qint64 kMarginMs = 2000;
// The command after an act that leaves its answer to the reader is given
// this long after the act's command at the earliest: inside any pause of
// the answer, and with room before its own wait of 15 s runs out.
constexpr qint64 kNextCommandAfterMs = 2000;

// An act through the window, hit at one command.
struct Act {
    const char* name;
    // The command whose answer the gateway garbles, lets flow or pauses in
    // (its first time only), as it reaches the gateway.
    QByteArray hit;
    bool hitIsPrefix = false;
    // The act, to its end.
    void (*run)(AnswerEndsTest&) = nullptr;
    // An act that reports: its message once all went well, and with
    // problems, with the hit page's line. 0: the act leaves the answer to
    // its last command to the link's reader.
    int okLabel = 0;
    int problemsLabel = 0;
    QByteArray hitPageLine = {};
    // The hit command is tried again: a garbled answer costs no page.
    bool retried = false;
    // Commands of later pages, which the run sends after the hit one.
    QList<QByteArray> laterCommands = {};
    // What the act's own leave step writes at once, whatever the gateway
    // is at: the Terminal's line end, no command.
    QByteArray leaveWrites = {};
};

using Row = std::tuple<int, int, LinkRoad>;

class AnswerEndsTest : public AnswerRoadFixture, public ::testing::WithParamInterface<Row>
{
  public:
    LinkRoad road() const override { return std::get<2>(GetParam()); }
    const AnswerKind& kind() const { return kAnswerKinds[std::get<0>(GetParam())]; }
    const Act& act() const;
    void tool(const char* name) { program->mainWindow().toolButton(name)->click(); }
    static qint64 now() { return QDeadlineTimer::current().deadline(); }

    // Where the hit command's line end reached the gateway in what it
    // received, and when: the moment the command was written.
    qsizetype hitAt() const
    {
        const QByteArray bytes = emulator.receivedBytes();
        const qsizetype at = bytes.indexOf(act().hit);
        return at < 0 ? -1 : bytes.indexOf('\r', at);
    }
    qint64 hitTime() const { return emulator.receivedByteTimes().value(hitAt(), -1); }
    // When `command` first reached the gateway after the hit one; -1: never.
    qint64 arrivalAfterHit(const QByteArray& command) const
    {
        const qsizetype at = emulator.receivedBytes().indexOf(command, hitAt());
        return at < 0 ? -1 : emulator.receivedByteTimes().value(at, -1);
    }
    // The act's message; empty when it said none or more than one.
    std::string runAct()
    {
        const qsizetype before = prompts->prompts().size();
        act().run(*this);
        return prompts->prompts().size() == before + 1 ? prompts->lastText().toStdString() : std::string();
    }
};

const Act kActs[] = {
    {.name = "WholeLoad",
     .hit = "AT&N3",
     .run = [](AnswerEndsTest& t) { t.tool("tbLoadGate"); },
     .okLabel = 61,
     .problemsLabel = 218,
     .hitPageLine = "Network list - All parametres\n",
     .laterCommands = {"AT&R\r", "AT&A\r"}},
    {.name = "WholeSave",
     .hit = "AT%X40=",
     .hitIsPrefix = true,
     .run = [](AnswerEndsTest& t) { t.tool("tbSaveGate"); },
     .okLabel = 66,
     .problemsLabel = 219,
     .hitPageLine = "ISDN port modes\n",
     .retried = true,
     .laterCommands = {"AT%G00=", "AT%G91=", "AT%N89=", "AT%R", "AT%A"}},
    {.name = "SystemPageLoad",
     .hit = "AT&V",
     .run =
         [](AnswerEndsTest& t) {
             t.show(AnswerRoadFixture::systemTopic);
             t.click("sbSystemLoad");
         },
     .okLabel = 61,
     .problemsLabel = 218,
     .hitPageLine = "System settings - All parametres\n"},
    {.name = "TerminalLeft",
     .hit = "ATI4",
     .run =
         [](AnswerEndsTest& t) {
             t.show(topicTerminal);
             ASSERT_FALSE(t.terminal().isHidden());
             QTest::keyClicks(&t.terminal(), QStringLiteral("ATI4"));
             QTest::keyClick(&t.terminal(), Qt::Key_Return);
             ASSERT_TRUE(t.until([&] { return t.gateway().receivedCommands().contains("ATI4"); }, 5000));
             QTest::qWait(500);
             t.show(AnswerRoadFixture::systemTopic);
         },
     .leaveWrites = "\r\n"},
    {.name = "TracingStop", .hit = "AT!RX", .run = [](AnswerEndsTest& t) { t.stopATrace(); }},
    {.name = "DiagnosticsLeft",
     .hit = "AT&SPR",
     .run =
         [](AnswerEndsTest& t) {
             t.show(DiagnosticsPage::description.topic);
             t.leaveThePollInItsQuery(2500);
         }},
};

const Act& AnswerEndsTest::act() const
{
    return kActs[std::get<1>(GetParam())];
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::string(kAnswerKinds[std::get<0>(info.param)].name) + "_" +
           kActs[std::get<1>(info.param)].name + "_" + linkRoadText(std::get<2>(info.param));
}

} // namespace

TEST_P(AnswerEndsTest, EndsAndTheNextCommandGetsItsOwnAnswer)
{
    connectByRoad();
    const QByteArray own = ati3();
    ASSERT_TRUE(own.endsWith("\r\nOK\r\n")) << own.constData();
    emulator.addFault(kind().fault,
                      act().hitIsPrefix ? emu::CommandPattern::prefix(act().hit)
                                        : emu::CommandPattern::exact(act().hit),
                      kind().ms, 1);
    emulator.clearReceived();

    const std::string message = runAct();
    ASSERT_FALSE(HasFatalFailure());
    const qint64 actEnded = now();
    // A worker may write the act's last command after the window went on.
    ASSERT_TRUE(awaitFor([&] { return hitAt() >= 0; }, 5000))
        << "the act never sent " << act().hit.constData();
    const qint64 hit = hitTime();
    const bool reports = act().okLabel != 0;

    switch (kind().answer) {
    case Answer::Garbled:
        if (reports) {
            // What came is judged: the page fails, or its command is tried
            // again; the run goes on.
            EXPECT_EQ(message, act().retried
                                   ? label(act().okLabel)
                                   : label(act().problemsLabel) + "\n" + act().hitPageLine.toStdString());
            if (act().retried) {
                EXPECT_GE(arrivalAfterHit(act().hit), 0) << "the command was not tried again";
            }
        } else {
            // Given while the reader still waits for the answer's end.
            ASSERT_TRUE(awaitFor([&] { return now() >= hit + kNextCommandAfterMs; }, 5000));
            systemPageLoads();
        }
        break;
    case Answer::Flowing:
        if (reports) {
            EXPECT_TRUE(message.starts_with(label(act().problemsLabel))) << message;
            EXPECT_NE(message.find(act().hitPageLine.toStdString()), std::string::npos) << message;
            // The run gave up at the answer's 15 s, while the rest still came.
            EXPECT_LT(actEnded - hit, kFlowMs - kMarginMs);
        }
        // The link's reader reads the rest off to the gateway's quiet.
        EXPECT_TRUE(awaitFor([&] { return program->link.readingOff(); }, 2000)) << "nobody read the flow off";
        EXPECT_TRUE(awaitFor([&] { return !program->link.readingOff(); }, int(kFlowMs + answerMs)));
        break;
    case Answer::Paused:
        if (reports) {
            EXPECT_EQ(message, label(act().okLabel));
        } else {
            systemPageLoads();
        }
        break;
    }
    // The run went on past the hit command.
    if (kind().answer != Answer::Flowing) {
        for (const QByteArray& later : act().laterCommands)
            EXPECT_GE(arrivalAfterHit(later), 0) << later.constData() << " never went out";
    }
    EXPECT_EQ(ati3().toStdString(), own.toStdString());
    // A garbled answer ends at its 15 s, counted once from its command, and
    // nothing is read off for it: the next command goes out then.
    if (kind().answer == Answer::Garbled) {
        const qint64 next = arrivalAfterHit("AT");
        ASSERT_GE(next, 0);
        EXPECT_LE(next - hit, answerMs + kMarginMs) << "the next command waited past the answer's 15 s";
    }
    QByteArray intoAnswers = emulator.bytesIntoBegunAnswers();
    if (!act().leaveWrites.isEmpty() && intoAnswers.startsWith(act().leaveWrites))
        intoAnswers.remove(0, act().leaveWrites.size());
    EXPECT_EQ(intoAnswers.toStdString(), "") << "written into a begun answer";
}

INSTANTIATE_TEST_SUITE_P(Roads, AnswerEndsTest,
                         ::testing::Combine(::testing::Range(0, int(std::size(kAnswerKinds))),
                                            ::testing::Range(0, int(std::size(kActs))), everyLinkRoad),
                         rowName);
