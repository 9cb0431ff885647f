/*
 * Drives a running GatewayEmulator through its Telnet port and its serial path, and compares the
 * bytes that come back with the state the emulator reports. RawTelnet and PtyPeer are the two
 * clients, and the EmulatorTest fixture gives each test a freshly started emulator with known
 * credentials. A test typically sets a register, fault, handler or record store first, then sends
 * a command, reads up to a marker and checks the registers or the log of received commands. Reads
 * consume what they return, so sends and reads must keep their order. The clients block the test's
 * thread without an event loop, so the emulator has to serve its lines without that thread.
 */
#include "emulator/emulatorstate.h"
#include "emulator/gatewayemulator.h"
#include "emulator/recordstore.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace rz::emu;

namespace
{

// An upper bound against a hang: a read that finds its text returns at once, so the full time is
// spent only when the text doesn't come.
constexpr int kWaitMs = 5000;
constexpr char kIac = '\xff';

// Telnet commands removed, so the test sees the gateway's text only.
QByteArray withoutTelnetCommands(const QByteArray& raw)
{
    QByteArray text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != kIac) {
            text += raw[i];
            continue;
        }
        // A lone 0xff at the end is a command not yet complete, so it adds nothing to the text.
        if (i + 1 >= raw.size())
            break;
        const auto command = static_cast<unsigned char>(raw[i + 1]);
        // A doubled 0xff stands for one data byte of that value, so one is kept and the second
        // skipped.
        if (command == 0xff) {
            text += kIac;
            ++i;
        } else if (command >= 251) {
            // WILL, WONT, DO and DONT (251 to 254) carry an option byte. Two steps here and one
            // from the loop pass all three bytes.
            i += 2;
        } else if (command == 250) {
            // A subnegotiation runs up to IAC SE. With ff fa 18 01 ff f0 at index 0, the end is
            // found at 4, i becomes 5, and the loop goes on at 6. Without an end the rest is
            // dropped.
            const qsizetype end = raw.indexOf("\xff\xf0", i);
            i = end < 0 ? raw.size() : end + 1;
        } else {
            ++i;
        }
    }
    return text;
}

// A bare Telnet peer on a QTcpSocket: it answers no option and reads bytes.
class RawTelnet
{
  public:
    bool connectTo(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        return socket_.waitForConnected(kWaitMs);
    }
    void send(const QByteArray& bytes)
    {
        socket_.write(bytes);
        socket_.waitForBytesWritten(kWaitMs);
    }
    // Reads until the gateway's text (since the last call) holds `needle`, or the time is up.
    QByteArray readUntil(const QByteArray& needle, int timeoutMs = kWaitMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        // The filter runs over all the bytes gathered, not over the last chunk, so a needle or a
        // Telnet command split between two reads is still recognised. A closed connection ends the
        // loop before the time is up.
        while (!withoutTelnetCommands(raw_).contains(needle) && !deadline.hasExpired() &&
               socket_.state() == QAbstractSocket::ConnectedState) {
            if (socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
                raw_ += socket_.readAll();
        }
        // Picks up what is still buffered when the loop ended early or never ran, as after a
        // connection the gateway has closed. The result isn't cut at the needle: later text that
        // has already arrived comes with it.
        raw_ += socket_.readAll();
        return take();
    }
    // Reads until the raw bytes, Telnet commands included, hold `needle`.
    bool waitRaw(const QByteArray& needle)
    {
        QDeadlineTimer deadline(kWaitMs);
        // Bytes handed out by earlier reads are searched too, so a needle that came before this
        // call is found. Nothing is consumed, and the next readUntil() still returns the text.
        while (!(rawSeen_ + raw_).contains(needle) && !deadline.hasExpired() &&
               socket_.state() == QAbstractSocket::ConnectedState) {
            if (socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
                raw_ += socket_.readAll();
        }
        return (rawSeen_ + raw_).contains(needle);
    }
    QByteArray take()
    {
        // Moves the bytes to rawSeen_, so text is returned once while the Telnet commands stay
        // available to rawSeen() and waitRaw().
        const QByteArray text = withoutTelnetCommands(raw_);
        rawSeen_ += raw_;
        raw_.clear();
        return text;
    }
    bool waitClosed()
    {
        // waitForDisconnected() returns false on a socket that is already unconnected, so that
        // state has to be tested first.
        if (socket_.state() == QAbstractSocket::UnconnectedState)
            return true;
        return socket_.waitForDisconnected(kWaitMs);
    }
    const QByteArray& rawSeen() const { return rawSeen_; }
    QTcpSocket& socket() { return socket_; }

  private:
    QTcpSocket socket_;
    QByteArray raw_;
    QByteArray rawSeen_;
};

// The tool's side of the serial line as a plain descriptor.
class PtyPeer
{
  public:
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // a read from outlasting the deadline.
    explicit PtyPeer(const QString& path)
        : fd_(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~PtyPeer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    void send(const QByteArray& bytes)
    {
        // A short write is a failure too. The fatal assertion leaves only send(); the calling test
        // runs on.
        ASSERT_EQ(::write(fd_, bytes.constData(), bytes.size()), bytes.size());
    }
    // Reads until the text holds `needle` (an empty needle reads for the whole time).
    QByteArray readUntil(const QByteArray& needle, int timeoutMs = kWaitMs)
    {
        QByteArray text;
        QDeadlineTimer deadline(timeoutMs);
        // Every text contains the empty needle, so without the isEmpty() test such a read would
        // end at once instead of listening for the whole time. Tests use it to show that nothing
        // more comes.
        while ((needle.isEmpty() || !text.contains(needle)) && !deadline.hasExpired()) {
            pollfd pfd{fd_, POLLIN, 0};
            if (::poll(&pfd, 1, static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
                continue;
            char buffer[512];
            const ssize_t count = ::read(fd_, buffer, sizeof buffer);
            // No buffer outlives the call: bytes that arrive together with the needle are returned
            // now and won't be seen by the next read. The exact comparisons in the tests therefore
            // also catch surplus text.
            if (count > 0)
                text.append(buffer, count);
        }
        return text;
    }

  private:
    int fd_;
};

class EmulatorTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        emulator.setCredentials("admin", "s3cret");
        // Keeps the tests that restart the gateway short, well inside kWaitMs.
        emulator.setRestartDelay(300);
        ASSERT_TRUE(emulator.start());
        ASSERT_NE(emulator.telnetPort(), 0);
        ASSERT_FALSE(emulator.serialPath().isEmpty());
    }

    // Leaves the session past the login with its OK already read, so the next read starts with the
    // echo of the next command. A failed assertion ends only this helper, not the test.
    void logIn(RawTelnet& telnet)
    {
        ASSERT_TRUE(telnet.connectTo(emulator.telnetPort()));
        ASSERT_TRUE(telnet.readUntil("login: ").contains("ZQ login: "));
        telnet.send("admin\r");
        ASSERT_TRUE(telnet.readUntil("Password: ").contains("Password: "));
        telnet.send("s3cret\r");
        ASSERT_TRUE(telnet.readUntil("OK\r\n").contains("\r\nOK\r\n"));
    }

    GatewayEmulator emulator;
};

TEST_F(EmulatorTest, TelnetNegotiatesOptionsAndTakesTheTerminalType)
{
    RawTelnet telnet;
    ASSERT_TRUE(telnet.connectTo(emulator.telnetPort()));
    // The prompt is awaited for its side effect: the read moves the option bytes that came with it
    // into rawSeen().
    telnet.readUntil("login: ");
    const QByteArray offers = telnet.rawSeen();
    EXPECT_TRUE(offers.contains("\xff\xfb\x01")) << "WILL ECHO";
    EXPECT_TRUE(offers.contains("\xff\xfb\x03")) << "WILL SUPPRESS-GO-AHEAD";
    EXPECT_TRUE(offers.contains("\xff\xfd\x18")) << "DO TERMINAL-TYPE";

    telnet.send("\xff\xfb\x18"); // WILL TERMINAL-TYPE
    EXPECT_TRUE(telnet.waitRaw("\xff\xfa\x18\x01\xff\xf0")) << "SB TERMINAL-TYPE SEND";
    // The length is given because the zero byte would otherwise end the text: four bytes, "dumb"
    // and two more make 10. The literal is split because "d" is a hex digit and would be read as
    // part of \x00.
    telnet.send(QByteArray("\xff\xfa\x18\x00"
                           "dumb\xff\xf0",
                           10));
    // The new prompt answers a line sent after the terminal type, so once it's here the type has
    // been processed and can be checked.
    telnet.send("\r\n");
    telnet.readUntil("login: ");
    EXPECT_EQ(emulator.terminalType(), "dumb");
}

TEST_F(EmulatorTest, TelnetLoginThenIdentificationByKind)
{
    const struct {
        GatewayKind kind;
        QByteArray code;
        QByteArray channels;
    } cases[] = {{GatewayKind::ZQ, "ZQ", "32"}, {GatewayKind::ZW, "ZW", "16"}, {GatewayKind::ZX, "ZX", "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.constData());
        // The kind is changed on the running emulator, and the connection opened afterwards must
        // already greet with the new code.
        emulator.setKind(c.kind);
        RawTelnet telnet;
        ASSERT_TRUE(telnet.connectTo(emulator.telnetPort()));
        EXPECT_TRUE(telnet.readUntil("login: ").contains(c.code + " login: "));
        telnet.send("admin\r\n");
        telnet.readUntil("Password: ");
        telnet.send("s3cret\r\n");
        EXPECT_TRUE(telnet.readUntil("OK\r\n").contains("\r\nOK\r\n"));

        telnet.send("ATI3\r\n");
        const QByteArray ati3 = telnet.readUntil("OK\r\n");
        // startsWith() also shows that nothing was left over between the login's OK and this echo.
        EXPECT_TRUE(ati3.startsWith("ATI3\r\n(c) tolvern")) << ati3.constData();
        EXPECT_TRUE(ati3.contains(c.code + " CPU386EX B-02.10.05 V-02.30.15 \r\n")) << ati3.constData();
        EXPECT_TRUE(ati3.endsWith("\r\nOK\r\n"));

        telnet.send("ATI4\r\n");
        const QByteArray ati4 = telnet.readUntil("OK\r\n");
        EXPECT_TRUE(ati4.contains("SNumber: 0412345\r\n"));
        EXPECT_TRUE(ati4.contains("GSM channels: " + c.channels + "\r\n"));
    }
}

TEST_F(EmulatorTest, WrongPasswordIsRefusedAndNeverLogged)
{
    RawTelnet telnet;
    ASSERT_TRUE(telnet.connectTo(emulator.telnetPort()));
    telnet.readUntil("login: ");
    telnet.send("admin\r");
    telnet.readUntil("Password: ");
    telnet.send("guess\r");
    const QByteArray answer = telnet.readUntil("login: ");
    EXPECT_FALSE(answer.contains("OK"));
    EXPECT_TRUE(answer.contains("Login incorrect"));
    EXPECT_FALSE(answer.contains("guess")) << "a password is not echoed";
    // The log keeps a placeholder where the password stood, so a test can see that one was sent
    // without the text itself.
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"admin", "<password>"}));

    // Commands before a login are taken as user names, not carried out.
    telnet.send("AT\r");
    EXPECT_TRUE(telnet.readUntil("Password: ").contains("Password: "));
}

TEST_F(EmulatorTest, LoginVariants)
{
    const struct {
        LoginVariant variant;
        QByteArray greeting;
        QByteArray toLogIn; // what the tool sends before its user name
    } cases[] = {{LoginVariant::Prompt, "ZQ login: ", ""},
                 {LoginVariant::PasswordFirst, "Password: ", "\r"},
                 {LoginVariant::NoPrompt, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.greeting.constData());
        emulator.setLoginVariant(c.variant);
        RawTelnet telnet;
        ASSERT_TRUE(telnet.connectTo(emulator.telnetPort()));
        if (!c.greeting.isEmpty()) {
            EXPECT_TRUE(telnet.readUntil(c.greeting).endsWith(c.greeting));
            // With PasswordFirst the leading "\r" answers the first password prompt with an empty
            // line, and the user name follows in the same write. The password is then asked for
            // again.
            telnet.send(c.toLogIn + "admin\r");
            telnet.readUntil("Password: ");
            telnet.send("s3cret\r");
            ASSERT_TRUE(telnet.readUntil("OK\r\n").contains("OK\r\n"));
        }
        telnet.send("AT\r\n");
        EXPECT_TRUE(telnet.readUntil("OK\r\n").endsWith("AT\r\n\r\nOK\r\n"));
    }

    // The right credentials are sent here, so the refusal comes from the variant alone.
    emulator.setLoginVariant(LoginVariant::RejectAll);
    RawTelnet telnet;
    ASSERT_TRUE(telnet.connectTo(emulator.telnetPort()));
    telnet.readUntil("login: ");
    telnet.send("admin\r");
    telnet.readUntil("Password: ");
    telnet.send("s3cret\r");
    EXPECT_TRUE(telnet.readUntil("login: ").contains("Login incorrect"));
}

TEST_F(EmulatorTest, SerialSettingThenListing)
{
    PtyPeer serial(emulator.serialPath());
    ASSERT_TRUE(serial.isOpen());
    serial.send("AT%S70=10.1.2.3\r\n");
    // The exact form of a plain answer: the command's echo with its line end, an empty line, then
    // the result word.
    EXPECT_EQ(serial.readUntil("OK\r\n"), "AT%S70=10.1.2.3\r\n\r\nOK\r\n");
    EXPECT_EQ(emulator.registerValue("S70"), QByteArray("10.1.2.3"));

    // I11 is listed but given no value here, and must still appear, with nothing after its "=".
    emulator.setListing("AT&Vi", {"I00", "I11"});
    emulator.setRegister("I00", "SIP");
    serial.send("AT&Vi\r\n");
    EXPECT_EQ(serial.readUntil("OK\r\n"), "AT&Vi\r\nI00=SIP\r\nI11=\r\n\r\nOK\r\n");
    serial.send("AT&V\r");
    EXPECT_TRUE(serial.readUntil("OK\r\n").contains("\r\nS70=10.1.2.3\r\n"));
    serial.send("AT&VQ\r");
    EXPECT_TRUE(serial.readUntil("ERROR\r\n").endsWith("\r\nERROR\r\n")) << "unknown listing";

    serial.send("AT%Z99=1\r");
    EXPECT_TRUE(serial.readUntil("\r\n\r\n").contains("OK")) << "lenient: a new register";
    emulator.setStrictRegisters(true);
    serial.send("AT%Z98=1\r");
    EXPECT_TRUE(serial.readUntil("ERROR\r\n").endsWith("\r\nERROR\r\n"));
    EXPECT_FALSE(emulator.hasRegister("Z98"));

    // The command has already been answered by now, so the wait must also count commands received
    // before it was called.
    EXPECT_TRUE(emulator.waitForCommand("AT%Z98=1", kWaitMs));
    EXPECT_EQ(emulator.receivedCommands().first(), "AT%S70=10.1.2.3");
}

TEST_F(EmulatorTest, SerialLoginWhenRequired)
{
    emulator.setSerialLoginRequired(true);
    PtyPeer serial(emulator.serialPath());
    // The prompt is pushed by hand, so the test has a known text to read before it types the name.
    emulator.push("ZQ login: ", Channel::Serial);
    EXPECT_EQ(serial.readUntil("login: "), "ZQ login: ");
    serial.send("admin\r\n");
    EXPECT_EQ(serial.readUntil("Password: "), "admin\r\nPassword: ");
    serial.send("s3cret\r\n");
    // Of the password only the line end is echoed; the second line break belongs to the OK.
    EXPECT_EQ(serial.readUntil("OK\r\n"), "\r\n\r\nOK\r\n");
    serial.send("AT\r\n");
    EXPECT_EQ(serial.readUntil("OK\r\n"), "AT\r\n\r\nOK\r\n");

    // After a restart the boot message comes with the prompt again.
    emulator.restart(50);
    EXPECT_TRUE(serial.readUntil("login: ").endsWith("Init: OK\r\nZQ login: "));
}

TEST_F(EmulatorTest, SerialPortReopensWithQSerialPort)
{
    // The second round shows that the emulator's end of the line outlives a client that closes it.
    for (int round = 0; round < 2; ++round) {
        QSerialPort port(emulator.serialPath());
        port.setBaudRate(57600);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
        port.write("ATI3\r\n");
        ASSERT_TRUE(port.waitForBytesWritten(kWaitMs));
        QByteArray answer;
        QDeadlineTimer deadline(kWaitMs);
        while (!answer.contains("OK\r\n") && !deadline.hasExpired()) {
            if (port.waitForReadyRead(100))
                answer += port.readAll();
        }
        EXPECT_TRUE(answer.contains("ZQ")) << "round " << round;
        port.close();
    }
}

TEST_F(EmulatorTest, BootModeProbeVariants)
{
    // The normal gateway echoes the probes as they were sent, while the echoing device returns one
    // "f" more. The empty answers stand for silence.
    const struct {
        ProbeVariant variant;
        QByteArray firstAnswer;  // to "fff" and ":020000050000F915"
        QByteArray secondAnswer; // to ":00000012EE"
    } cases[] = {{ProbeVariant::Normal, "fff:020000050000F915", ":00000012EE"},
                 {ProbeVariant::EchoingDevice, "ffff:020000050000F915", ""},
                 {ProbeVariant::BootLoader, ".\r\n", "[ BOOT ]\r\n"},
                 {ProbeVariant::Mute, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        emulator.setProbeVariant(c.variant);
        PtyPeer serial(emulator.serialPath());
        serial.send("fff");
        serial.send(":020000050000F915");
        const int quiet = 300;
        // Silence can only be shown by listening for a set time, so an expected empty answer gets
        // the short wait and any other the full limit.
        EXPECT_EQ(serial.readUntil(c.firstAnswer.isEmpty() ? QByteArray() : c.firstAnswer,
                                   c.firstAnswer.isEmpty() ? quiet : kWaitMs),
                  c.firstAnswer);
        if (c.variant == ProbeVariant::EchoingDevice) {
            // An echoing device is a gateway after all.
            serial.send("\r\nATI3\r\n");
            EXPECT_TRUE(serial.readUntil("OK\r\n").contains("ZQ"));
            continue;
        }
        serial.send(":00000012EE");
        EXPECT_EQ(serial.readUntil(c.secondAnswer.isEmpty() ? QByteArray() : c.secondAnswer,
                                   c.secondAnswer.isEmpty() ? quiet : kWaitMs),
                  c.secondAnswer);
        serial.send("\r"); // ends the garbage line of the normal gateway
        // Only the normal gateway is expected to answer the ended line with ERROR. For the others
        // this just reads off what may come in the short time.
        serial.readUntil("ERROR\r\n", c.variant == ProbeVariant::Normal ? kWaitMs : quiet);
    }
}

TEST_F(EmulatorTest, PagedListingAddedAsARow)
{
    // Each entry is one page. A page prompt follows the first two, and the last is closed by OK
    // instead.
    emulator.addHandler("AT&R", [](Session&, const QByteArray&) {
        return Reply::paged({"R00=1\r\n", "R01=2\r\n", "R02=3\r\n"});
    });
    PtyPeer serial(emulator.serialPath());
    serial.send("AT&R\r");
    EXPECT_EQ(serial.readUntil("<SPACE>\r\n"), "AT&R\r\nR00=1\r\n\r\n<SPACE>\r\n");
    serial.send(" ");
    EXPECT_EQ(serial.readUntil("<SPACE>\r\n"), "R01=2\r\n\r\n<SPACE>\r\n");
    serial.send(" ");
    EXPECT_EQ(serial.readUntil("OK\r\n"), "R02=3\r\n\r\nOK\r\n");
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"AT&R", " ", " "}));
}

TEST_F(EmulatorTest, APagedListingWaitsThroughOtherKeysUntilABlankOrACarriageReturn)
{
    emulator.addHandler("AT&R", [](Session&, const QByteArray&) {
        return Reply::paged({"R00=1\r\n", "R01=2\r\n", "R02=3\r\n"});
    });
    PtyPeer serial(emulator.serialPath());
    serial.send("AT&R\r");
    ASSERT_TRUE(serial.readUntil("<SPACE>\r\n").endsWith("<SPACE>\r\n"));
    // A command typed at the page prompt is neither run nor the page's end.
    serial.send("ATI3\n");
    EXPECT_EQ(serial.readUntil(QByteArray(), 300), "");
    serial.send(" ");
    EXPECT_EQ(serial.readUntil("<SPACE>\r\n"), "R01=2\r\n\r\n<SPACE>\r\n");
    // A carriage return leaves the listing; the next command is answered alone.
    serial.send("\r");
    EXPECT_EQ(serial.readUntil(QByteArray(), 300), "");
    serial.send("AT\r");
    EXPECT_EQ(serial.readUntil("OK\r\n"), "AT\r\n\r\nOK\r\n");
    // The log holds neither the command typed at the page prompt nor the "\r" that left the
    // listing.
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"AT&R", " ", "AT"}));
}

TEST_F(EmulatorTest, AnswerFaults)
{
    // "BOOK" holds the letters OK inside a word, so a reader that merely searches for them would
    // take a refused command as done.
    const struct {
        FaultKind kind;
        QByteArray answer;
        bool carriedOut;
    } cases[] = {{FaultKind::Error, "AT%S71=1.1.1.1\r\n\r\nERROR\r\n", false},
                 {FaultKind::OkInsideWord, "AT%S71=1.1.1.1\r\n\r\nBOOK\r\nERROR\r\n", false},
                 {FaultKind::Slow, "AT%S71=1.1.1.1\r\n\r\nOK\r\n", true}};
    PtyPeer serial(emulator.serialPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Set back in every round, so the check below can't pass or fail on a value left by the
        // round before.
        emulator.setRegister("S71", "0.0.0.0");
        emulator.addFault(c.kind, CommandPattern::prefix("AT%S71="), 200, 1);
        serial.send("AT%S71=1.1.1.1\r");
        EXPECT_EQ(serial.readUntil(c.answer), c.answer);
        EXPECT_EQ(emulator.registerValue("S71"), QByteArray(c.carriedOut ? "1.1.1.1" : "0.0.0.0"));
    }
}

TEST_F(EmulatorTest, CallRecordsAcknowledgedWithAnEchoComeAWhileAfterIt)
{
    RecordStore& records = emulator.state().records();
    records.setCallRecords({"07.06.26 one", "07.06.26 two", "07.06.26 three"});
    records.setCallListingEnd({"#", {}, 0});
    // Acknowledgements are echoed, and the next record follows 1000 ms later. That gap gives the
    // test time to send a "#" too early.
    records.setCallRecordAck({true, 1000});
    PtyPeer serial(emulator.serialPath());
    serial.send("AT&CR\r");
    EXPECT_EQ(serial.readUntil("one\r\n"), "AT&CR\r\n07.06.26 one\r\n");
    // Each "#" is echoed at once; one that comes before the next record
    // has gone out acknowledges nothing.
    serial.send("#");
    EXPECT_EQ(serial.readUntil("#"), "#");
    serial.send("#");
    EXPECT_EQ(serial.readUntil("two\r\n"), "#07.06.26 two\r\n");
    // Two "#" were sent but only the first record is gone: the second key came while "two" was
    // still waiting to go out.
    EXPECT_EQ(records.callRecords(), (QList<QByteArray>{"07.06.26 two", "07.06.26 three"}));
    serial.send("#");
    EXPECT_EQ(serial.readUntil("three\r\n"), "#07.06.26 three\r\n");
    // The listing's end comes after its delay as a record would.
    serial.send("#");
    // The first "#" is the key's echo, the second the text set as the listing's end.
    EXPECT_EQ(serial.readUntil("##"), "##");
    EXPECT_EQ(records.callRecords(), QList<QByteArray>{});
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"AT&CR", "#", "#", "#", "#"}));
}

// The first record a while after the command, each in two halves with a
// pause between them, and from the second "#" on the next one later: none
// comes before its time.
TEST_F(EmulatorTest, CallRecordsComeLateAndInHalvesAsTheStoreSays)
{
    RecordStore& records = emulator.state().records();
    records.setCallRecords({"07.06.26 one", "07.06.26 two", "07.06.26 three"});
    records.setCallListingEnd({"#", {}, 0});
    // Echo isn't asked for, so the "#" keys don't show in the texts compared below.
    records.setCallRecordAck({.lateFrom = 2, .lateMs = 1000});
    records.setCallRecordSending({.firstAfterMs = 1000, .pauseInsideMs = 500});
    PtyPeer serial(emulator.serialPath());
    QElapsedTimer clock;
    clock.start();
    serial.send("AT&CR\r");
    // The break falls after six of the record's twelve characters, "07.06." and then "26 one".
    EXPECT_EQ(serial.readUntil("07.06."), "AT&CR\r\n07.06.");
    EXPECT_GE(clock.elapsed(), 1000);
    clock.start();
    EXPECT_EQ(serial.readUntil("one\r\n"), "26 one\r\n");
    EXPECT_GE(clock.elapsed(), 500) << "the record came whole";
    // A "#" while a record's second half is due acknowledges nothing.
    clock.start();
    serial.send("#");
    EXPECT_EQ(serial.readUntil("07.06."), "07.06.");
    serial.send("#");
    EXPECT_EQ(serial.readUntil("two\r\n"), "26 two\r\n");
    EXPECT_GE(clock.elapsed(), 500);
    clock.start();
    serial.send("#");
    EXPECT_EQ(serial.readUntil("three\r\n"), "07.06.26 three\r\n");
    // The "#" sent inside "two" didn't count, so this one is the second acknowledgement and brings
    // the 1000 ms delay. The 500 ms pause between the halves comes on top, which makes 1500.
    EXPECT_GE(clock.elapsed(), 1500) << "the second record acknowledged brings the next one late";
    EXPECT_EQ(records.callRecords(), QList<QByteArray>{"07.06.26 three"});
}

// Left while a record is due, a gateway either keeps it unsent or, when it
// finishes what it was sending, sends it after the echo of the key that
// left the listing; the record stays kept either way.
TEST_F(EmulatorTest, ARecordDueWhenTheListingIsLeftGoesOutOnlyFromAGatewayThatFinishesIt)
{
    RecordStore& records = emulator.state().records();
    PtyPeer serial(emulator.serialPath());
    for (const bool finishes : {false, true}) {
        SCOPED_TRACE(finishes);
        records.setCallRecords({"07.06.26 one", "07.06.26 two"});
        records.setCallRecordSending({.pauseInsideMs = 300, .dueSentWhenLeft = finishes});
        records.setCallRecordAck({.echo = true, .nextAfterMs = 500});
        serial.send("AT&CR\r");
        EXPECT_EQ(serial.readUntil("one\r\n"), "AT&CR\r\n07.06.26 one\r\n");
        serial.send("#");
        EXPECT_EQ(serial.readUntil("#"), "#");
        serial.send("\r");
        // The second record is due 500 ms after the "#" and takes a 300 ms pause inside it, about
        // 800 ms in all, so 1500 ms is long enough to see it whole or to show that it doesn't
        // come.
        EXPECT_EQ(serial.readUntil({}, 1500), finishes ? "\r\n07.06.26 two\r\n" : "\r\n");
        EXPECT_EQ(records.callRecords(), QList<QByteArray>{"07.06.26 two"});
        // Nothing may remain due, or it would run into the answer of the next command.
        EXPECT_FALSE(records.callTextDue());
        serial.send("AT\r");
        EXPECT_EQ(serial.readUntil("OK\r\n"), "AT\r\n\r\nOK\r\n");
    }
}

TEST_F(EmulatorTest, SilentFaultGivesOnlyTheEcho)
{
    emulator.addFault(FaultKind::Silent, CommandPattern::exact("ATI4"), 0, 1);
    PtyPeer serial(emulator.serialPath());
    serial.send("ATI4\r");
    EXPECT_EQ(serial.readUntil({}, 300), "ATI4\r\n");
    serial.send("ATI4\r");
    EXPECT_TRUE(serial.readUntil("OK\r\n").contains("SNumber:")) << "the rule was used up";
}

// Line noise instead of the answer, then silence: no line end, no result
// word, the command not carried out; the next command is taken as usual.
TEST_F(EmulatorTest, GarbledFaultGivesLineNoiseThenSilence)
{
    emulator.setRegister("S71", "0.0.0.0");
    emulator.addFault(FaultKind::Garbled, CommandPattern::prefix("AT%S71="), 0, 1);
    PtyPeer serial(emulator.serialPath());
    serial.send("AT%S71=1.1.1.1\r");
    const QByteArray echo = "AT%S71=1.1.1.1\r\n";
    const QByteArray got = serial.readUntil({}, 500);
    ASSERT_TRUE(got.startsWith(echo)) << got.constData();
    const QByteArray noise = got.mid(echo.size());
    EXPECT_EQ(noise.size(), 16);
    // No line end and no result word may occur in the noise, or a reader could take it for a
    // finished answer.
    for (const char* word : {"\r", "\n", "OK", "ERROR", "BUSY"})
        EXPECT_FALSE(noise.contains(word)) << word;
    EXPECT_EQ(emulator.registerValue("S71"), QByteArray("0.0.0.0"));
    serial.send("ATI4\r");
    EXPECT_TRUE(serial.readUntil("OK\r\n").contains("SNumber:"));
    EXPECT_EQ(emulator.bytesIntoBegunAnswers(), QByteArray());
}

// Lines of the answer keep coming for the flow's time, then the answer with
// its OK; what is written meanwhile waits and counts as written into it.
TEST_F(EmulatorTest, FlowingFaultSendsLinesForItsTimeThenTheAnswer)
{
    emulator.addFault(FaultKind::Flowing, CommandPattern::exact("ATI4"), 1000, 1);
    PtyPeer serial(emulator.serialPath());
    QElapsedTimer since;
    since.start();
    serial.send("ATI4\r");
    // Waiting for the third line makes sure the answer has begun before the next command is
    // written into it.
    const QByteArray head = serial.readUntil("flowing line 00003\r\n");
    EXPECT_TRUE(head.startsWith("ATI4\r\nflowing line 00001\r\n")) << head.constData();
    serial.send("ATI3\r");
    // Up to the answer of the command that waited.
    QByteArray rest;
    // The first OK closes the answer to ATI4, so the one that counts is searched for behind the
    // echo of ATI3.
    const auto waitedAnswered = [&rest] {
        const qsizetype echo = rest.indexOf("ATI3\r\n");
        return echo >= 0 && rest.indexOf("OK\r\n", echo) >= 0;
    };
    for (QDeadlineTimer bound(kWaitMs); !waitedAnswered() && !bound.hasExpired();)
        rest += serial.readUntil({}, 50);
    EXPECT_GE(since.elapsed(), 900);
    EXPECT_TRUE(rest.contains("flowing line 00008\r\n")) << rest.constData();
    const qsizetype answered = rest.indexOf("SNumber:");
    ASSERT_GE(answered, 0) << rest.constData();
    EXPECT_LT(rest.indexOf("OK\r\n", answered), rest.indexOf("ATI3\r\n"))
        << "the next command was taken before the answer's end";
    EXPECT_EQ(emulator.bytesIntoBegunAnswers(), QByteArray("ATI3\r"));
    EXPECT_TRUE(rest.endsWith("OK\r\n")) << "the command that waited was answered";
}

TEST_F(EmulatorTest, DropMidAnswerClosesTheTelnetSession)
{
    RawTelnet telnet;
    logIn(telnet);
    emulator.addFault(FaultKind::Drop, CommandPattern::exact("ATI3"));
    telnet.send("ATI3\r\n");
    EXPECT_TRUE(telnet.waitClosed());
    // The connection is already closed, so the needle and the time don't matter: the call just
    // returns what had arrived before the drop.
    const QByteArray answer = telnet.readUntil("never", 0);
    EXPECT_TRUE(answer.startsWith("ATI3\r\n"));
    EXPECT_FALSE(answer.contains("OK"));
}

TEST_F(EmulatorTest, RestartDropsTelnetAndBootsTheSerialLine)
{
    // Opened before the restart, so that the boot message finds a reader.
    PtyPeer serial(emulator.serialPath());
    RawTelnet telnet;
    logIn(telnet);
    telnet.send("AT&BSYS=RESET\r\n");
    EXPECT_TRUE(telnet.readUntil("OK\r\n").endsWith("\r\nOK\r\n"));
    EXPECT_TRUE(telnet.waitClosed());

    // The boot message is awaited before the new connection is tried, since the gateway doesn't
    // listen while it restarts.
    EXPECT_TRUE(serial.readUntil("Init: OK").contains("\r\nInit: OK\r\n"));
    RawTelnet again;
    EXPECT_TRUE(again.connectTo(emulator.telnetPort())) << "listening again on the same port";
    EXPECT_TRUE(again.readUntil("login: ").contains("ZQ login: "));
    EXPECT_EQ(emulator.telnetConnections(), 2);
}

TEST_F(EmulatorTest, FactoryResetRestoresRegisters)
{
    // A copy taken before the change. It needs S70 to have a value from the start, as an empty
    // optional can't be dereferenced.
    const QByteArray original = *emulator.registerValue("S70");
    PtyPeer serial(emulator.serialPath());
    serial.send("AT%S70=10.9.9.9\r");
    serial.readUntil("OK\r\n");
    serial.send("AT&FRES\r");
    // The reset is confirmed first and a restart follows, so reading up to the boot message covers
    // both.
    EXPECT_TRUE(serial.readUntil("Init: OK\r\n").contains("AT&FRES\r\n\r\nOK\r\n"));
    EXPECT_EQ(emulator.registerValue("S70"), original);
}

TEST_F(EmulatorTest, RefusedConnections)
{
    emulator.setRefuseConnections(true);
    // A plain socket is used because the kind of error matters here: the connection must be
    // refused, not merely time out.
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, emulator.telnetPort());
    EXPECT_FALSE(refused.waitForConnected(kWaitMs));
    EXPECT_EQ(refused.error(), QAbstractSocket::ConnectionRefusedError);

    emulator.setRefuseConnections(false);
    RawTelnet telnet;
    EXPECT_TRUE(telnet.connectTo(emulator.telnetPort()));
}

} // namespace
