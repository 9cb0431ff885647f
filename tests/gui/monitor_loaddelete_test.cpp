// Call data Load & delete on every link at the shipped numbers, against
// gateways that end the listing in each way they can and that answer each
// "#" with or without its echo, the next record coming a while after it:
// every record is shown as it came and deleted once shown, and label 61 is
// said once all of them are, never before. A gateway whose first "#"
// cannot be told from what it showed before loses no record it did not
// show. A wait for the next record after an echo ends at once at a Cancel
// or when the far end ends the link.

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

struct GatewayEnd {
    const char* name;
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
    // still to come however late it is.
    {"echo, the next record 700 ms later, bare hash", {true, 700}, {"#", {}, 0}, 3},
    {"echo, the next record 2 s later, bare hash", {true, 2000}, {"#", {}, 0}, 3},
    {"echo, the next record 2 s later, OK line", {true, 2000}, {"\r\nOK\r\n", {}, 0}, 3},
    // The command's echo then comes in pieces, read one by one.
    {.name = "echo a byte at a time, the next record 700 ms later, bare hash",
     .ack = {true, 700},
     .end = {"#", {}, 0},
     .records = 3,
     .bytesPerSecond = 40},
    // One that echoes nothing ends at its "#", whenever its line end follows.
    {"no echo, hash, its line end 50 ms later", {}, {"#", "\r\n", 50}, 3, true},
    {"no echo, hash, its line end 200 ms later", {}, {"#", "\r\n", 200}, 3, true},
    {"no echo, hash, its line end 350 ms later", {}, {"#", "\r\n", 350}, 3, true},
    {"no echo, one record, hash, its line end 50 ms later", {}, {"#", "\r\n", 50}, 1, true},
};

// Gateways whose first "#" cannot be told from what they showed before it:
// the load may say less than it could, but deletes only what it showed.
const GatewayEnd kUntoldGateways[] = {
    // Taken to echo the "#" as it echoed the command: its end is waited past.
    {"echoes the command but not the hash, one record", {}, {"#", {}, 0}, 1, false, 62, 1},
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

// One row of a table on one link.
template <typename Row> struct OnRoad {
    LinkRoad road;
    const Row* row;
};

template <typename Row> void PrintTo(const OnRoad<Row>& c, std::ostream* os)
{
    *os << linkRoadText(c.road) << " " << c.row->name;
}

template <typename Row, size_t N> std::vector<OnRoad<Row>> onEveryRoad(const Row (&rows)[N])
{
    std::vector<OnRoad<Row>> cases;
    for (const LinkRoad road : {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn})
        for (const Row& row : rows)
            cases.push_back({road, &row});
    return cases;
}

template <typename Row> std::string caseName(const ::testing::TestParamInfo<OnRoad<Row>>& info)
{
    return linkRoadCaseName(info.param.road, info.param.row->name);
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
};

class LoadDeleteRoadTest : public LoadDeleteTest<GatewayEnd>
{
  protected:
    // One Load & delete against `gateway`: what it says, shows, deletes
    // and acknowledges.
    void loadAndDeleteFrom(const GatewayEnd& gateway)
    {
        connectByRoad();
        ASSERT_FALSE(HasFatalFailure());
        jump(23);
        const QList<QByteArray> calls = thirtyRecords().mid(0, gateway.records);
        const qsizetype shown = gateway.shown < 0 ? calls.size() : gateway.shown;
        records().setCallRecords(calls);
        records().setCallListingEnd(gateway.end);
        records().setCallRecordAck(gateway.ack);
        if (gateway.echoOff)
            emulator.setEcho(false, false);
        if (gateway.bytesPerSecond > 0)
            pace(gateway.bytesPerSecond);
        const qsizetype before = prompts->prompts().size();
        press("sbCallLoadDelete");
        EXPECT_EQ(messagesSince(before), label(gateway.says));
        EXPECT_EQ(oneALine(listing("mCall")->lines()), oneALine(shownAbove(calls.mid(0, shown))));
        EXPECT_EQ(oneALine(records().callRecords()), oneALine(calls.mid(shown))) << "left on the gateway";
        EXPECT_EQ(emulator.receivedCommands().count("#"), shown);
        EXPECT_TRUE(windowFree());
    }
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

// From the act to the load's end, with room for a loaded machine.
constexpr qint64 kAtOnceMs = 2500;

} // namespace

TEST_P(LoadDeleteRoadTest, EveryRecordIsShownAndDeletedAndTheLoadEndsOnlyAtTheGatewaysEnd)
{
    loadAndDeleteFrom(row());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteRoadTest, ::testing::ValuesIn(onEveryRoad(kGatewayEnds)),
                         caseName<GatewayEnd>);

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
    // The record after the first echo would come long after the act.
    records().setCallRecordAck({true, 20000});
    const qsizetype before = prompts->prompts().size();
    // The act comes a second after the gateway took the first "#".
    QElapsedTimer sinceHash;
    QElapsedTimer sinceAct;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceHash.isValid() && emulator.receivedCommands().contains("#"))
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
    EXPECT_EQ(oneALine(listing("mCall")->lines()), oneALine(shownAbove(calls.mid(0, 1))));
    EXPECT_EQ(oneALine(records().callRecords()), oneALine(calls.mid(1))) << "left on the gateway";
    EXPECT_EQ(emulator.receivedCommands().count("#"), 1);
    EXPECT_TRUE(windowFree());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteWaitTest, ::testing::ValuesIn(onEveryRoad(kWaitEnds)),
                         caseName<WaitEnd>);
