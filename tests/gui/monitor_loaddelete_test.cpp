// Call data Load & delete on every link at the shipped numbers, against
// gateways that end the listing in each way they can and that answer each
// "#" with or without its echo, the next record coming a while after it:
// every record is shown as it came and deleted once shown, and label 61 is
// said once all of them are, never before.

#include "linkroads_fixture.h"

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
};

struct LoadDeleteCase {
    LinkRoad road;
    const GatewayEnd* gateway;
};

void PrintTo(const LoadDeleteCase& c, std::ostream* os)
{
    *os << linkRoadText(c.road) << " " << c.gateway->name;
}

std::vector<LoadDeleteCase> everyCase()
{
    std::vector<LoadDeleteCase> cases;
    for (const LinkRoad road : {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn})
        for (const GatewayEnd& gateway : kGatewayEnds)
            cases.push_back({road, &gateway});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<LoadDeleteCase>& info)
{
    return linkRoadCaseName(info.param.road, info.param.gateway->name);
}

std::string oneALine(const QList<QByteArray>& lines)
{
    return lines.join('\n').toStdString();
}

class LoadDeleteRoadTest : public LinkRoadFixture, public ::testing::WithParamInterface<LoadDeleteCase>
{
  protected:
    LinkRoad road() const override { return GetParam().road; }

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

} // namespace

TEST_P(LoadDeleteRoadTest, EveryRecordIsShownAndDeletedAndTheLoadEndsOnlyAtTheGatewaysEnd)
{
    const GatewayEnd& gateway = *GetParam().gateway;
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    jump(23);
    const QList<QByteArray> calls = thirtyRecords().mid(0, gateway.records);
    records().setCallRecords(calls);
    records().setCallListingEnd(gateway.end);
    records().setCallRecordAck(gateway.ack);
    const qsizetype before = prompts->prompts().size();
    press("sbCallLoadDelete");
    EXPECT_EQ(messagesSince(before), label(61));
    // The tool's two header lines, then each record as it came.
    const QList<QByteArray> expected =
        QList<QByteArray>{"   date     time     type  cause   from/to groups  conn. durat.  aoc-info  gid",
                          QByteArray(78, '-')} +
        calls;
    EXPECT_EQ(oneALine(listing("mCall")->lines()), oneALine(expected));
    EXPECT_EQ(oneALine(records().callRecords()), "") << "left on the gateway";
    EXPECT_EQ(emulator.receivedCommands().count("#"), calls.size());
    EXPECT_TRUE(windowFree());
}

INSTANTIATE_TEST_SUITE_P(Roads, LoadDeleteRoadTest, ::testing::ValuesIn(everyCase()), caseName);
