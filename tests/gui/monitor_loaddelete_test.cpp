// Call data Load & delete on every link at the shipped numbers, against
// gateways that end the listing in each way they can and that answer each
// "#" with or without its echo, the next record coming a while after it:
// every record is shown as it came and deleted once shown, and label 61 is
// said once all of them are, never before. A lone "#" that may be the end
// or the echo of the first "#" is told within the link's first-text wait;
// a gateway whose echo comes with its next record later than that loses no
// record it did not show, and what it still sends never reaches a later
// command. A record is read whole through a pause inside it. A wait for the
// next record after an echo ends at once at a Cancel or when the far end
// ends the link; a record due at a Cancel is read off by the link.

#include "linkroads_fixture.h"
#include "monitor/core/listingendmessages.h"

using namespace rz;

namespace
{

// Thirty records, each its own text; every third holds a run of twelve
// blanks, which this load shows as it came.
QList<QByteArray> thirtyRecords()
{
    QList<QByteArray> records;
    for (int i = 1; i <= 30; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        records.append("07.06.26 " + QByteArray::number(8 + i % 12).rightJustified(2, '0') + ":" + n + ":" +
                       n + " out 16" + QByteArray(i % 3 == 0 ? 12 : 1, ' ') + "4202000" + n + " 0:" + n);
    }
    return records;
}

// How long the load may wait once the gateway has taken the last word the
// program sent before the end (the command, or the last "#").
enum class EndWait {
    Unbounded,
    AtOnce,
    // A lone "#" that may be the end or the echo of the first "#".
    FirstTextWait,
};

struct GatewayEnd {
    std::string name;
    emu::RecordStore::CallRecordAck ack; // how the gateway answers each "#"
    emu::RecordStore::CallListingEnd end;
    int records;
    // The gateway echoes nothing, not even the load's command.
    bool echoOff = false;
    // What the load says, and how many records it shows (each of them
    // deleted, and no other); -1: all of them.
    int says = 61;
    int shown = -1;
    // The gateway's text, its echo too, comes no faster than this (0: at once).
    int bytesPerSecond = 0;
    // When its records come: late, in halves, also once the load has left.
    emu::RecordStore::CallRecordSending sending = {};
    // It echoes its command and each "#", the record after the echo later
    // than the serial line's and the ISDN adapter's first-text wait: there
    // the echo of the first "#" cannot be told from the end, and the load
    // ends after one record.
    bool oneOnShortWaits = false;
    EndWait endWait = EndWait::Unbounded;
};

const GatewayEnd kGatewayEnds[] = {
    {"OK line", {}, {"\r\nOK\r\n", {}, 0}, 3},
    {"bare hash", {}, {"#", {}, 0}, 3},
    // The late line end is read off after the load.
    {"hash, its line end much later", {}, {"#", "\r\n", 1500}, 3},
    // A gateway with echo on sends the "#" back first: glued to the next
    // record, or alone and the record after it.
    {"echo, the next record at once, bare hash", {true, 0}, {"#", {}, 0}, 30},
    {"echo, the next record 60 ms later, OK line", {true, 60}, {"\r\nOK\r\n", {}, 0}, 30},
    {"echo, the next record 60 ms later, bare hash", {true, 60}, {"#", {}, 0}, 30},
    {"echo, the next record 90 ms later, bare hash", {true, 90}, {"#", {}, 0}, 30},
    {"echo, the next record 150 ms later, bare hash", {true, 150}, {"#", {}, 0}, 30},
    // Once the gateway has shown its echo, its next record is an answer
    // still to come however late it is; before that, only within the
    // link's first-text wait.
    {.name = "echo, the next record 700 ms later, bare hash",
     .ack = {true, 700},
     .end = {"#", {}, 0},
     .records = 3,
     .oneOnShortWaits = true},
    {.name = "echo, the next record 2 s later, bare hash",
     .ack = {true, 2000},
     .end = {"#", {}, 0},
     .records = 3,
     .oneOnShortWaits = true},
    {.name = "echo, the next record 2 s later, OK line",
     .ack = {true, 2000},
     .end = {"\r\nOK\r\n", {}, 0},
     .records = 3,
     .oneOnShortWaits = true},
    // The command's echo then comes in pieces, read one by one.
    {.name = "echo a byte at a time, the next record 700 ms later, bare hash",
     .ack = {true, 700},
     .end = {"#", {}, 0},
     .records = 3,
     .bytesPerSecond = 40,
     .oneOnShortWaits = true},
    // A record the gateway was sending when the load ended is read off
    // with the listing's end. One it sends only after that read-off's wait
    // cannot be told from the next command's answer (the README says so).
    {.name = "echo, the next record 90 ms later, sent also after the load",
     .ack = {true, 90},
     .end = {"#", {}, 0},
     .records = 3,
     .sending = {.dueSentWhenLeft = true}},
    {.name = "echo, the next record 700 ms later, sent also after the load",
     .ack = {true, 700},
     .end = {"#", {}, 0},
     .records = 3,
     .sending = {.dueSentWhenLeft = true},
     .oneOnShortWaits = true},
    // A record is read to its line end through a pause inside it.
    {.name = "each record in halves 0.3 s apart, bare hash",
     .ack = {},
     .end = {"#", {}, 0},
     .records = 3,
     .sending = {.pauseInsideMs = 300}},
    {.name = "each record in halves 2 s apart, bare hash",
     .ack = {},
     .end = {"#", {}, 0},
     .records = 3,
     .sending = {.pauseInsideMs = 2000}},
    // One that echoes nothing ends at its "#", whenever its line end follows.
    {"no echo, hash, its line end 50 ms later", {}, {"#", "\r\n", 50}, 3, true},
    {"no echo, hash, its line end 200 ms later", {}, {"#", "\r\n", 200}, 3, true},
    {"no echo, hash, its line end 350 ms later", {}, {"#", "\r\n", 350}, 3, true},
    {"no echo, one record, hash, its line end 50 ms later", {}, {"#", "\r\n", 50}, 1, true},
};

// Gateways that echo the load's command but not "#", ending in each way
// after no record, one, two and fourteen. A lone "#" as the command's first
// answer, or after a "#" answered by a record alone, is the end at once;
// after the first "#" it may be its echo, and what may follow is waited for
// no longer than the link's first-text wait.
std::vector<GatewayEnd> commandEchoingGateways()
{
    const struct {
        const char* name;
        emu::RecordStore::CallListingEnd end;
    } ends[] = {
        {"bare hash", {"#", {}, 0}},
        {"hash, its line end 50 ms later", {"#", "\r\n", 50}},
        {"hash, its line end 200 ms later", {"#", "\r\n", 200}},
        {"hash, its line end 350 ms later", {"#", "\r\n", 350}},
        {"OK line", {"\r\nOK\r\n", {}, 0}},
    };
    const struct {
        const char* name;
        int records;
    } counts[] = {{"no record", 0}, {"one record", 1}, {"two records", 2}, {"14 records", 14}};
    std::vector<GatewayEnd> rows;
    for (const auto& count : counts) {
        for (const auto& end : ends) {
            const bool hashAfterFirstHash = count.records == 1 && end.end.text == "#";
            rows.push_back(
                {.name = std::string("echoes its command, not the hash, ") + count.name + ", " + end.name,
                 .ack = {},
                 .end = end.end,
                 .records = count.records,
                 .endWait = hashAfterFirstHash ? EndWait::FirstTextWait : EndWait::AtOnce});
        }
    }
    return rows;
}

const std::vector<GatewayEnd> kCommandEchoingGateways = commandEchoingGateways();

// Gateways whose first "#" cannot be told from what they showed before it:
// the load may say less than it could, but deletes only what it showed.
const GatewayEnd kUntoldGateways[] = {
    // Taken to echo nothing: its echo of the first "#" is the end.
    {"echoes the hash but not the command, the next record 700 ms later",
     {true, 700},
     {"#", {}, 0},
     3,
     true,
     61,
     1},
};

class LoadDeleteWaitTest;

// What ends a load while it waits for the record after an echo, and what
// it says then (0: nothing).
struct WaitEnd {
    const char* name;
    void (*act)(LoadDeleteWaitTest&);
    int says;
};

// A wait of the load that a Cancel ends while the gateway still owes a
// record, which it sends all the same once the load has left its listing.
struct CancelledWait {
    const char* name;
    // The gateway on a link that waits `firstTextMs` for an answer to begin.
    void (*gateway)(emu::RecordStore& records, int firstTextMs);
    // The "#" the gateway has taken when the Cancel comes (0: the command
    // alone), each for a record shown, and how long after the last of them.
    int hashes;
    int (*cancelAfterMs)(int firstTextMs);
};

// A time well inside a first-text wait of `ms`: 200 ms of the serial
// line's and the ISDN adapter's, 3 s of the longer ones.
int insideTheWait(int ms)
{
    return qMin(3000, ms - 30);
}

const CancelledWait kCancelledWaits[] = {
    {"the wait for the first record",
     [](emu::RecordStore& r, int firstTextMs) {
         r.setCallRecordSending({.firstAfterMs = insideTheWait(firstTextMs), .dueSentWhenLeft = true});
     },
     0, [](int firstTextMs) { return insideTheWait(firstTextMs) / 4; }},
    {"the wait for the record after a known echo",
     [](emu::RecordStore& r, int) {
         r.setCallRecordAck({.echo = true, .nextAfterMs = 0, .lateFrom = 2, .lateMs = 12000});
         r.setCallRecordSending({.dueSentWhenLeft = true});
     },
     2, [](int) { return 1000; }},
    {"the wait after a lone hash that may be the echo",
     [](emu::RecordStore& r, int firstTextMs) {
         r.setCallRecordAck({.echo = true, .nextAfterMs = insideTheWait(firstTextMs)});
         r.setCallRecordSending({.dueSentWhenLeft = true});
     },
     1, [](int firstTextMs) { return insideTheWait(firstTextMs) / 4; }},
    {"the pause inside a record",
     [](emu::RecordStore& r, int) {
         r.setCallRecordSending({.pauseInsideMs = 2000, .dueSentWhenLeft = true});
     },
     1, [](int) { return 1000; }},
};

// One row of a table on one link.
template <typename Row> struct OnRoad {
    LinkRoad road;
    const Row* row;
};

template <typename Row> void PrintTo(const OnRoad<Row>& c, std::ostream* os)
{
    *os << linkRoadText(c.road) << " " << c.row->name;
}

template <typename Rows> auto onEveryRoad(const Rows& rows)
{
    std::vector<OnRoad<std::remove_cvref_t<decltype(*std::begin(rows))>>> cases;
    for (const LinkRoad road : {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn})
        for (const auto& row : rows)
            cases.push_back({road, &row});
    return cases;
}

template <typename Row> std::string caseName(const ::testing::TestParamInfo<OnRoad<Row>>& info)
{
    return linkRoadCaseName(info.param.road, std::string(info.param.row->name).c_str());
}

std::string oneALine(const QList<QByteArray>& lines)
{
    return lines.join('\n').toStdString();
}

// The tool's two header lines, then each record as it came.
QList<QByteArray> shownAbove(const QList<QByteArray>& calls)
{
    return QList<QByteArray>{"   date     time     type  cause   from/to groups  conn. durat.  aoc-info  gid",
                             QByteArray(78, '-')} +
           calls;
}

// From the act to the load's end, with room for a loaded machine.
constexpr qint64 kAtOnceMs = 2500;

template <typename Row>
class LoadDeleteTest : public LinkRoadFixture, public ::testing::WithParamInterface<OnRoad<Row>>
{
  protected:
    LinkRoad road() const override { return this->GetParam().road; }
    const Row& row() const { return *this->GetParam().row; }

    // The messages shown since `from`, one a line.
    std::string messagesSince(qsizetype from)
    {
        QStringList texts;
        for (qsizetype i = from; i < prompts->prompts().size(); ++i)
            if (prompts->prompts().at(i).kind == PromptScript::Prompt::Message)
                texts << prompts->prompts().at(i).text;
        return texts.join('\n').toStdString();
    }
    bool shortFirstTextWait() const { return road() == LinkRoad::Serial || road() == LinkRoad::Isdn; }
    int firstTextWaitMs() { return program->link.transport().firstTextWaitMs(); }
    // When the gateway took the last word the program sent it: its last
    // "#", or the load's command when it sent none (steady clock, ms).
    std::optional<qint64> lastWordTaken() const
    {
        const QByteArray bytes = emulator.receivedBytes();
        const QList<qint64> times = emulator.receivedByteTimes();
        qsizetype at = bytes.lastIndexOf('#');
        if (at < 0) {
            at = bytes.indexOf("AT&CR\r");
            if (at >= 0)
                at += 5;
        }
        if (at < 0 || at >= times.size())
            return std::nullopt;
        return times[at];
    }
    static qint64 now() { return QDeadlineTimer::current().deadline(); }
    // ATI3's echo and answer, as the Terminal is to show them later: from
    // its echo on, whatever of the connect's last answer came before it.
    QByteArray ownAti3()
    {
        const QByteArray answer = ati3();
        const QByteArray own = answer.mid(answer.indexOf("ATI3"));
        EXPECT_TRUE(own.startsWith("ATI3") && own.endsWith("\r\nOK\r\n")) << answer.constData();
        return own;
    }
    // What the gateway still sent of the listing once the load had ended
    // reached no later command: none went out before it had come, and a
    // page's Load and the Terminal get only their own answers.
    void laterCommandsGetOnlyTheirOwnAnswers(const QByteArray& own)
    {
        // Given while what is due may still be on its way.
        systemPageLoads();
        ASSERT_TRUE(waitUntil([&] { return !records().callTextDue(); }, 20000))
            << "the gateway still owes text";
        const QByteArray bytes = emulator.receivedBytes();
        const QList<qint64> times = emulator.receivedByteTimes();
        // The first byte after the load's own command, "#", and line ends.
        qsizetype next = bytes.indexOf("AT&CR\r") + 6;
        while (next < bytes.size() && QByteArray("#\r\n").contains(bytes.at(next)))
            ++next;
        ASSERT_LT(next, times.size()) << "no later command went out: " << bytes.constData();
        EXPECT_GE(times[next], records().callTextSentAt())
            << "the next command went out before the gateway's last text of the listing: "
            << bytes.constData();
        terminalShowsOnlyItsOwnAnswer(own);
    }
};

class LoadDeleteRoadTest : public LoadDeleteTest<GatewayEnd>
{
  protected:
    // One Load & delete against `gateway`: what it says, shows, deletes
    // and acknowledges, and how long it waits after the gateway's end.
    void loadAndDeleteFrom(const GatewayEnd& gateway)
    {
        connectByRoad();
        ASSERT_FALSE(HasFatalFailure());
        const QByteArray own = gateway.sending.dueSentWhenLeft ? ownAti3() : QByteArray();
        jump(23);
        const QList<QByteArray> calls = thirtyRecords().mid(0, gateway.records);
        const bool oneOnly = gateway.oneOnShortWaits && shortFirstTextWait();
        const qsizetype shown = oneOnly ? 1 : gateway.shown < 0 ? calls.size() : gateway.shown;
        records().setCallRecords(calls);
        records().setCallListingEnd(gateway.end);
        records().setCallRecordAck(gateway.ack);
        records().setCallRecordSending(gateway.sending);
        if (gateway.echoOff)
            emulator.setEcho(false, false);
        if (gateway.bytesPerSecond > 0)
            pace(gateway.bytesPerSecond);
        emulator.clearReceived();
        const qsizetype before = prompts->prompts().size();
        press("sbCallLoadDelete");
        const qint64 ended = now();
        EXPECT_EQ(messagesSince(before), label(gateway.says));
        EXPECT_EQ(oneALine(listing("mCall")->lines()), oneALine(shownAbove(calls.mid(0, shown))));
        EXPECT_EQ(oneALine(records().callRecords()), oneALine(calls.mid(shown))) << "left on the gateway";
        EXPECT_EQ(emulator.receivedCommands().count("#"), shown);
        EXPECT_TRUE(windowFree());
        if (gateway.endWait != EndWait::Unbounded) {
            const std::optional<qint64> taken = lastWordTaken();
            ASSERT_TRUE(taken.has_value()) << emulator.receivedBytes().constData();
            const qint64 boundMs =
                gateway.endWait == EndWait::AtOnce ? kAtOnceMs : firstTextWaitMs() + kAtOnceMs;
            EXPECT_LT(ended - *taken, boundMs) << "waited past the gateway's end";
        }
        if (gateway.sending.dueSentWhenLeft) {
            laterCommandsGetOnlyTheirOwnAnswers(own);
            EXPECT_EQ(oneALine(records().callRecords()), oneALine(calls.mid(shown)))
                << "deleted after the load";
            EXPECT_EQ(emulator.receivedCommands().count("#"), shown);
        }
    }
};

class LoadDeleteCommandEchoTest : public LoadDeleteRoadTest
{
};

class LoadDeleteUntoldTest : public LoadDeleteRoadTest
{
};

class LoadDeleteWaitTest : public LoadDeleteTest<WaitEnd>
{
  public:
    void cancel() { cancelButton()->click(); }
    void hangUp() { farEndEnds(); }
};

const WaitEnd kWaitEnds[] = {
    {"Cancel", [](LoadDeleteWaitTest& t) { t.cancel(); }, 0},
    {"far end ends the link", [](LoadDeleteWaitTest& t) { t.hangUp(); }, listinglabel::hungUp},
};

class LoadDeleteCancelTest : public LoadDeleteTest<CancelledWait>
{
  protected:
    // When the gateway took the command and the given "#" (steady clock, ms).
    std::optional<qint64> taken(int hashes) const
    {
        const QByteArray bytes = emulator.receivedBytes();
        const QList<qint64> times = emulator.receivedByteTimes();
        qsizetype at = bytes.indexOf("AT&CR\r");
        if (at < 0)
            return std::nullopt;
        at += 5;
        for (int i = 0; i < hashes && at >= 0; ++i)
            at = bytes.indexOf('#', at + 1);
        if (at < 0 || at >= times.size())
            return std::nullopt;
        return times[at];
    }
};

} // namespace

TEST_P(LoadDeleteRoadTest, EveryRecordIsShownAndDeletedAndTheLoadEndsOnlyAtTheGatewaysEnd)
{
    loadAndDeleteFrom(row());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteRoadTest, ::testing::ValuesIn(onEveryRoad(kGatewayEnds)),
                         caseName<GatewayEnd>);

TEST_P(LoadDeleteCommandEchoTest, EveryRecordIsShownAndDeletedAndALoneHashEndsWithinTheFirstTextWait)
{
    loadAndDeleteFrom(row());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteCommandEchoTest,
                         ::testing::ValuesIn(onEveryRoad(kCommandEchoingGateways)), caseName<GatewayEnd>);

TEST_P(LoadDeleteUntoldTest, NoRecordIsDeletedThatWasNotShown)
{
    loadAndDeleteFrom(row());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteUntoldTest, ::testing::ValuesIn(onEveryRoad(kUntoldGateways)),
                         caseName<GatewayEnd>);

TEST_P(LoadDeleteWaitTest, TheWaitForTheRecordAfterAnEchoEndsAtOnceAndDeletesNothingMore)
{
    const WaitEnd& waitEnd = row();
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    jump(23);
    const QList<QByteArray> calls = thirtyRecords().mid(0, 3);
    records().setCallRecords(calls);
    records().setCallListingEnd({"#", {}, 0});
    // The first "#" comes back ahead of the next record, which shows the
    // echo; the record after the second echo would come long after the act.
    records().setCallRecordAck({.echo = true, .nextAfterMs = 0, .lateFrom = 2, .lateMs = 20000});
    const qsizetype before = prompts->prompts().size();
    // The act comes a second after the gateway took the second "#".
    QElapsedTimer sinceHash;
    QElapsedTimer sinceAct;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceHash.isValid() && emulator.receivedCommands().count("#") == 2)
            sinceHash.start();
        if (sinceHash.isValid() && !sinceAct.isValid() && sinceHash.elapsed() >= 1000) {
            sinceAct.start();
            waitEnd.act(*this);
        }
    });
    watch.start(5);
    press("sbCallLoadDelete");
    watch.stop();
    ASSERT_TRUE(sinceAct.isValid()) << "the load ended before the act: " << messagesSince(before);
    EXPECT_LT(sinceAct.elapsed(), kAtOnceMs);
    EXPECT_EQ(messagesSince(before), waitEnd.says ? label(waitEnd.says) : "");
    EXPECT_EQ(oneALine(listing("mCall")->lines()), oneALine(shownAbove(calls.mid(0, 2))));
    EXPECT_EQ(oneALine(records().callRecords()), oneALine(calls.mid(2))) << "left on the gateway";
    EXPECT_EQ(emulator.receivedCommands().count("#"), 2);
    EXPECT_TRUE(windowFree());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteWaitTest, ::testing::ValuesIn(onEveryRoad(kWaitEnds)),
                         caseName<WaitEnd>);

// The record due at the Cancel comes after it: the link reads it off, so
// no later command gets it, and it stays on the gateway.
TEST_P(LoadDeleteCancelTest, ARecordDueAtTheCancelIsReadOffAndStaysOnTheGateway)
{
    const CancelledWait& wait = row();
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray own = ownAti3();
    jump(23);
    const QList<QByteArray> calls = thirtyRecords().mid(0, 3);
    records().setCallRecords(calls);
    records().setCallListingEnd({"#", {}, 0});
    const int firstTextMs = firstTextWaitMs();
    wait.gateway(records(), firstTextMs);
    const int cancelAfterMs = wait.cancelAfterMs(firstTextMs);
    emulator.clearReceived();
    const qsizetype before = prompts->prompts().size();
    bool dueAtTheCancel = false;
    const qint64 freeAfterMs = loadAndCancel("sbCallLoadDelete", [&] {
        const std::optional<qint64> asked = taken(wait.hashes);
        dueAtTheCancel = records().callTextDue();
        return asked && now() - *asked >= cancelAfterMs;
    });
    ASSERT_GE(freeAfterMs, 0) << "the load ended before the Cancel: " << messagesSince(before);
    ASSERT_TRUE(dueAtTheCancel) << "the gateway owed nothing at the Cancel";
    EXPECT_LT(freeAfterMs, kAtOnceMs);
    EXPECT_EQ(messagesSince(before), "");
    EXPECT_EQ(oneALine(listing("mCall")->lines()), oneALine(shownAbove(calls.mid(0, wait.hashes))));
    EXPECT_EQ(emulator.receivedCommands().count("#"), wait.hashes);
    EXPECT_TRUE(windowFree());

    laterCommandsGetOnlyTheirOwnAnswers(own);
    EXPECT_EQ(messagesSince(before), label(61)) << "only the System page's Load said something";
    EXPECT_EQ(oneALine(records().callRecords()), oneALine(calls.mid(wait.hashes))) << "left on the gateway";
    EXPECT_EQ(emulator.receivedCommands().count("#"), wait.hashes);
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteCancelTest, ::testing::ValuesIn(onEveryRoad(kCancelledWaits)),
                         caseName<CancelledWait>);
