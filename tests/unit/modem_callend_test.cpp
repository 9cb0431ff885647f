// The end of a modem's call as the port hears it: the modem's NO CARRIER on
// a line of its own ends the call, what the modem says after it is its own
// and never read, and nothing more goes to it. A line that only holds the
// words among others is the gateway's text. Where the carrier line follows
// the call, its drop alone ends it.

#include "link/link.h"
#include "link/modemcall.h"
#include "platform/endlinefilter.h"
#include "platform/linestatusreader.h"
#include "platform/serialport.h"
#include "support/linksettings.h"
#include "support/ptypair.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

using namespace rz;

namespace
{

struct FilterCase {
    const char* name;
    QList<QByteArray> pieces; // as the reads bring them
    QByteArray passed;
    bool found;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

QList<QByteArray> byteByByte(const QByteArray& text)
{
    QList<QByteArray> bytes;
    for (const char c : text)
        bytes.append(QByteArray(1, c));
    return bytes;
}

class EndLineFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(EndLineFilterTest, PassesWhatCameBeforeTheLineAndNothingAfter)
{
    const FilterCase& c = GetParam();
    EndLineFilter filter("NO CARRIER");
    QByteArray passed;
    for (const QByteArray& piece : c.pieces)
        passed += filter.pass(piece);
    EXPECT_EQ(passed, c.passed);
    EXPECT_EQ(filter.found(), c.found);
}

const FilterCase kFilterCases[] = {
    {"ResultCode", {"GW: OK\r\n\r\nNO CARRIER\r\n\r\nOK\r\n"}, "GW: OK\r\n\r\n", true},
    {"SplitAcrossReads", {"\r\nlast\r\nNO CA", "RRIER", "\r", "\nAT\r\r\nOK\r\n"}, "\r\nlast\r\n", true},
    {"ByteByByte", byteByByte("x\r\nNO CARRIER\r\nOK\r\n"), "x\r\n", true},
    {"FirstLine", {"NO CARRIER\n"}, "", true},
    {"InsideALine", {"12:00 GSM 3: NO CARRIER\r\n"}, "12:00 GSM 3: NO CARRIER\r\n", false},
    {"LongerWord", {"\r\nNO CARRIERS\r\n"}, "\r\nNO CARRIERS\r\n", false},
    {"OtherLines", {"\r\nNO CALL\r\nN", "O\r\nNO\r\n"}, "\r\nNO CALL\r\nNO\r\nNO\r\n", false},
    {"NotYetEnded", {"\r\nNO CARRIER"}, "\r\n", false},
};

INSTANTIATE_TEST_SUITE_P(Streams, EndLineFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ModemCallPort : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(port->open(pty.slavePath(), 9600));
        port->setReadTimeouts({70, 70, 160});
    }
    PtyPair pty;
    std::shared_ptr<SerialPort> port = std::make_shared<SerialPort>();
};

TEST_F(ModemCallPort, TheModemsOwnTalkAfterTheCallIsNeitherReadNorAnswered)
{
    watchModemCall(*port);
    pty.write("\r\nOK\r\n\r\nNO CARRIER\r\nAT\r\r\nOK\r\n");
    EXPECT_EQ(port->read(200), "\r\nOK\r\n\r\n");
    EXPECT_TRUE(port->callEnded());
    EXPECT_TRUE(port->read(200).isEmpty());
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(port->readAvailable(100, 2000).isEmpty());
    EXPECT_LT(waited.elapsed(), 500) << "nothing can come of a call that ended";
    EXPECT_EQ(port->write("AT\r"), 0);
    EXPECT_TRUE(pty.read(300).isEmpty());
}

TEST_F(ModemCallPort, APortThatWatchesNoCallReadsTheWordsAsText)
{
    pty.write("\r\nNO CARRIER\r\n");
    EXPECT_EQ(port->read(200), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(port->callEnded());
    EXPECT_EQ(port->write("AT\r"), 3);
}

// The port's carrier line, as the test sets it.
class TestCarrier : public LineStatusReader
{
  public:
    TestCarrier() { setLineStatusReaderForTest(this); }
    ~TestCarrier() override { setLineStatusReaderForTest(nullptr); }
    CarrierLine carrier(int, const QString&) const override
    {
        const CarrierLine now = line;
        if (afterLook && --looksBefore == 0)
            std::exchange(afterLook, {})();
        return now;
    }
    std::atomic<CarrierLine> line{CarrierLine::NotReported};
    // What happens once the port has looked at the line `looksBefore` times.
    mutable std::function<void()> afterLook;
    mutable int looksBefore = 1;
};

struct CarrierCase {
    const char* name;
    CarrierLine beforeCall;
    CarrierLine atConnect;
    bool endsByCarrier;
};

void PrintTo(const CarrierCase& c, std::ostream* os)
{
    *os << c.name;
}

// Where the carrier line follows the call, its drop alone ends the call and
// a line "NO CARRIER" is text of the call (a GSM module's answer the gateway
// passes on); a line always up, never up or not reported tells nothing, and
// the modem's words end the call.
class CarrierPort : public ::testing::TestWithParam<CarrierCase>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        carrier.line = GetParam().beforeCall;
        ASSERT_TRUE(port->open(pty.slavePath(), 9600));
        port->setReadTimeouts({70, 70, 160});
        carrier.line = GetParam().atConnect;
        watchModemCall(*port);
    }
    TestCarrier carrier;
    PtyPair pty;
    std::shared_ptr<SerialPort> port = std::make_shared<SerialPort>();
};

TEST_P(CarrierPort, TheCallEndsByItsCarrierWhereTheLineFollowsIt)
{
    pty.write("\r\n+CSQ: 17,99\r\n\r\nNO CARRIER\r\n");
    const QByteArray text = port->read(200);
    if (!GetParam().endsByCarrier) {
        EXPECT_EQ(text, "\r\n+CSQ: 17,99\r\n\r\n");
        EXPECT_TRUE(port->callEnded());
        EXPECT_EQ(port->write("AT\r"), 0);
        return;
    }
    EXPECT_EQ(text, "\r\n+CSQ: 17,99\r\n\r\nNO CARRIER\r\n");
    EXPECT_FALSE(port->callEnded());
    EXPECT_EQ(port->write("AT\r"), 3);
    EXPECT_EQ(pty.read(300), "AT\r");

    carrier.line = CarrierLine::Down;
    // The modem's own words after the drop.
    pty.write("\r\nNO CARRIER\r\n");
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(port->readAvailable(100, 2000).isEmpty());
    EXPECT_LT(waited.elapsed(), 500) << "nothing can come of a call that ended";
    EXPECT_TRUE(port->callEnded());
    EXPECT_TRUE(port->read(200).isEmpty());
    EXPECT_EQ(port->write("AT\r"), 0);
    EXPECT_TRUE(pty.read(300).isEmpty());
}

// The modem drops the carrier and says NO CARRIER right after the read
// looked at the line before it waits for data: what it reads then is the
// gateway's last text and never the modem's words, whichever rule ends the
// call.
TEST_P(CarrierPort, TheModemsWordsJustAfterTheLineWasLookedAtAreNotTheCalls)
{
    pty.write("last line\r\n");
    // At the read's start, and before it waits.
    carrier.looksBefore = 2;
    carrier.afterLook = [this] {
        carrier.line = CarrierLine::Down;
        pty.write("\r\nNO CARRIER\r\n");
        // Its words have reached the port before the port waits for data.
        QThread::msleep(30);
    };
    // A port without the line: the modem just speaks.
    if (!GetParam().endsByCarrier)
        std::exchange(carrier.afterLook, {})();
    EXPECT_EQ(port->read(200), "last line\r\n\r\n");
    EXPECT_TRUE(port->callEnded());
    EXPECT_TRUE(port->read(200).isEmpty());
}

TEST_P(CarrierPort, AnIdleLinkLearnsOfTheDropWithoutAWrite)
{
    Link link;
    changeLinkSettings(link, [&](CommSettings& s) { s.linkType = LinkModem; });
    link.usePort(port, 0);
    EXPECT_FALSE(link.hungUp());
    carrier.line = CarrierLine::Down;
    link.checkFarEnd();
    EXPECT_EQ(link.hungUp(), GetParam().endsByCarrier);
    pty.write("\r\nNO CARRIER\r\n");
    QThread::msleep(50);
    link.checkFarEnd();
    EXPECT_TRUE(link.hungUp());
    EXPECT_TRUE(link.transport().lost());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CarrierPort,
    ::testing::Values(CarrierCase{"FollowsTheCall", CarrierLine::Down, CarrierLine::Up, true},
                      CarrierCase{"AlwaysUp", CarrierLine::Up, CarrierLine::Up, false},
                      CarrierCase{"NeverUp", CarrierLine::Down, CarrierLine::Down, false},
                      CarrierCase{"NotReported", CarrierLine::NotReported, CarrierLine::NotReported, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The carrier line followed the call up to CONNECT, and then the port can
// no longer read it (the system refuses the modem lines while the data
// still flows): the modem's NO CARRIER on a line of its own ends the call
// again, for the rest of the call, even where the line reads up once more.
struct UnreadableCase {
    const char* name;
    QByteArray whileReadable; // read while the line is still read up
    QByteArray onceUnreadable;
    bool lineBackUp;
    QByteArray passed;
};

void PrintTo(const UnreadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableCarrierPort : public ::testing::TestWithParam<UnreadableCase>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.isValid());
        carrier.line = CarrierLine::Down;
        ASSERT_TRUE(port->open(pty.slavePath(), 9600));
        port->setReadTimeouts({70, 70, 160});
        carrier.line = CarrierLine::Up;
        watchModemCall(*port);
    }
    TestCarrier carrier;
    PtyPair pty;
    std::shared_ptr<SerialPort> port = std::make_shared<SerialPort>();
};

TEST_P(UnreadableCarrierPort, TheModemsNoCarrierEndsTheCallOnceTheLineCannotBeRead)
{
    const UnreadableCase& c = GetParam();
    pty.write(c.whileReadable);
    QByteArray text = port->read(200);
    EXPECT_EQ(text, c.whileReadable);
    EXPECT_FALSE(port->callEnded());

    carrier.line = CarrierLine::NotReported;
    if (c.lineBackUp) {
        // One look while it fails, then it reads up again.
        port->checkFarEnd();
        carrier.line = CarrierLine::Up;
    }
    pty.write(c.onceUnreadable);
    text += port->read(200);
    EXPECT_EQ(text, c.passed);
    EXPECT_TRUE(port->callEnded());
    EXPECT_TRUE(port->read(200).isEmpty());
    EXPECT_EQ(port->write("AT&V\r"), 0);
    EXPECT_TRUE(pty.read(300).isEmpty()) << "the modem was given a command of the gateway";
}

const UnreadableCase kUnreadableCases[] = {
    {"BetweenLines", "\r\n+CSQ: 17,99\r\n", "\r\nNO CARRIER\r\n\r\nOK\r\n", false, "\r\n+CSQ: 17,99\r\n\r\n"},
    // The gateway's own line, read while the carrier still told the end.
    {"AfterTheGatewaysLine", "\r\nNO CARRIER\r\n", "\r\nNO CARRIER\r\nOK\r\n", false,
     "\r\nNO CARRIER\r\n\r\n"},
    // The words inside a line begun before are still the gateway's.
    {"WithinALine", "\r\nGSM 3: ", "NO CARRIER\r\n\r\nNO CARRIER\r\n", false,
     "\r\nGSM 3: NO CARRIER\r\n\r\n"},
    {"LineBackUp", "\r\n+CREG: 1\r\n", "\r\nNO CARRIER\r\n", true, "\r\n+CREG: 1\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Reads, UnreadableCarrierPort, ::testing::ValuesIn(kUnreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModemLinkCase {
    const char* name;
    quint8 linkType;
};

void PrintTo(const ModemLinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModemCallLink : public ModemCallPort, public ::testing::WithParamInterface<ModemLinkCase>
{
  protected:
    void SetUp() override
    {
        ModemCallPort::SetUp();
        changeLinkSettings(link, [&](CommSettings& s) { s.linkType = GetParam().linkType; });
        link.usePort(port, 0);
        watchModemCall(*port);
    }
    Link link;
};

TEST_P(ModemCallLink, AnEndedCallIsTheFarEndsHangUpAndTakesNoMoreCommands)
{
    EXPECT_FALSE(link.hungUp());
    // Unread: the link learns of it before it writes.
    pty.write("\r\nNO CARRIER\r\n");
    QThread::msleep(50);
    QByteArray answer;
    EXPECT_TRUE(link.sendCommand("AT&V0\r\n", answer, 1024).isEmpty());
    EXPECT_TRUE(answer.isEmpty()) << answer.constData();
    EXPECT_TRUE(pty.read(300).isEmpty()) << "the modem was given a command of the gateway";
    EXPECT_TRUE(link.hungUp());
    EXPECT_TRUE(link.transport().lost());
}

TEST_P(ModemCallLink, TheGatewaysAnswerBeforeTheEndIsRead)
{
    EXPECT_EQ(link.commWrite("ATI3\r\n"), 6);
    EXPECT_EQ(pty.read(300), "ATI3\r\n");
    pty.write("\r\nZQ 3.1\r\nOK\r\n\r\nNO CARRIER\r\n\r\nOK\r\n");
    EXPECT_EQ(link.readAnswer(1024), "\r\nZQ 3.1\r\nOK\r\n\r\n");
    EXPECT_TRUE(link.hungUp());
}

INSTANTIATE_TEST_SUITE_P(Links, ModemCallLink,
                         ::testing::Values(ModemLinkCase{"DialUp", LinkModem},
                                           ModemLinkCase{"Isdn", LinkIsdnModem}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
