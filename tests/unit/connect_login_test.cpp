/*
 * Runs the Telnet and serial logins against an emulated gateway, or against a bare pseudo-terminal
 * where a test must decide what comes back, and checks the result together with what reached the
 * other end. The Telnet tests open the link, read the greeting and hand that greeting to
 * loginTelnet, which can no longer find it on the line. What the operator would type waits in the
 * recording UI before the login starts, and the taker writes it into the gateway, where the test
 * reads it back. The serial login gets neither UI nor taker, so it has only the gateway's own
 * credentials.
 */
#include "connect_support.h"
#include "support/linksettings.h"

#include "link/login.h"
#include "link/serialtransport.h"
#include "platform/serialport.h"
#include "support/ptypair.h"

#include <gtest/gtest.h>

using namespace rz;
using namespace connecttest;

namespace
{
// The defaults are the login the emulator accepts. The name matters too: with any name but the
// unnamed one the login takes the credentials from here and opens no address dialog.
Gateway namedGateway(const QByteArray& user = "admin", const QByteArray& password = "s3cret")
{
    Gateway gateway;
    gateway.name = "office";
    gateway.host = "127.0.0.1";
    gateway.username = user;
    gateway.password = password;
    return gateway;
}

// The address and login the operator types go into `gateway`, as the
// current gateway keeps them.
AddressTaker into(Gateway& gateway)
{
    // The taker keeps a reference, so the gateway must outlive the login that calls it.
    return [&gateway](const AddressEntry& entry) { takeAddressEntry(gateway, entry); };
}

// Opens a Telnet link and reads the first answer as the connect does.
QByteArray openAndGreet(Link& link, TelnetConnector& connector, RecordingUi& ui,
                        emu::GatewayEmulator& emulator)
{
    // gtest's ASSERT macros need a function that returns void, so a failed open is handed back as
    // text in place of the greeting.
    if (!openTelnet(link, connector, ui, emulator.telnetPort()))
        return "no connection";
    // The gateway records this empty line as well. A test that counts lines has to clear the
    // record after this call.
    link.commWrite("\r\n");
    sleepProcessing(300);
    return link.commRead(1024);
}

// Compares whole lines, so counting "" finds only the empty ones. The cast lets EXPECT_EQ compare
// int with int.
int count(const QList<QByteArray>& lines, const QByteArray& line)
{
    return int(lines.count(line));
}
} // namespace

TEST(ConnectLoginTelnet, EachGreetingLeadsToTheRightLogin)
{
    struct Case {
        const char* name;
        emu::LoginVariant variant;
        QByteArray password;
        LoginResult result;
        // Only the end is compared, because the number of empty lines before it differs with the
        // greeting. The emulator records right and wrong passwords alike as "<password>", so only
        // the result tells the two apart.
        QList<QByteArray> tail; // the last lines the gateway received
    } cases[] = {
        {"prompt", emu::LoginVariant::Prompt, "s3cret", LoginResult::LoggedIn, {"admin", "<password>"}},
        {"password first",
         emu::LoginVariant::PasswordFirst,
         "s3cret",
         LoginResult::LoggedIn,
         {"", "admin", "<password>"}},
        {"wrong password", emu::LoginVariant::Prompt, "guess", LoginResult::Refused, {"admin", "<password>"}},
        {"refusing gateway",
         emu::LoginVariant::RejectAll,
         "s3cret",
         LoginResult::Refused,
         {"admin", "<password>"}},
        {"no prompt", emu::LoginVariant::NoPrompt, "s3cret", LoginResult::LoggedIn, {"", "", "AT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own emulator and link, so neither lines nor login state carry over to
        // the next one.
        emu::GatewayEmulator emulator;
        emulator.setLoginVariant(c.variant);
        startEmulator(emulator);
        Link link;
        TelnetConnector connector(link);
        RecordingUi ui;
        const QByteArray first = openAndGreet(link, connector, ui, emulator);
        Gateway gateway = namedGateway("admin", c.password);
        EXPECT_EQ(loginTelnet(link, link.record(), gateway, first, ui, into(gateway)), c.result);
        const QList<QByteArray> lines = emulator.receivedCommands();
        // With 12 lines received and a tail of 3, mid(9) leaves the last three. If fewer lines
        // came than the tail holds, the lists differ and the check fails.
        EXPECT_EQ(lines.mid(lines.size() - c.tail.size()), c.tail) << lines.join('|').constData();
        EXPECT_TRUE(ui.addressAsked.isEmpty());
    }
}

TEST(ConnectLoginTelnet, AGatewayWithoutPromptIsPokedTenTimesThenAskedForOk)
{
    emu::GatewayEmulator emulator;
    emulator.setLoginVariant(emu::LoginVariant::NoPrompt);
    startEmulator(emulator);
    Link link;
    TelnetConnector connector(link);
    RecordingUi ui;
    const QByteArray first = openAndGreet(link, connector, ui, emulator);
    // Drops the empty line that openAndGreet sent, so the ten counted below are the login's own.
    emulator.clearReceived();
    Gateway gateway = namedGateway();
    EXPECT_EQ(loginTelnet(link, link.record(), gateway, first, ui, into(gateway)), LoginResult::LoggedIn);
    const QList<QByteArray> lines = emulator.receivedCommands();
    EXPECT_EQ(count(lines, ""), 10);
    EXPECT_EQ(lines.back(), "AT");

    // "OK" inside a word is no success.
    emulator.addFault(emu::FaultKind::OkInsideWord, emu::CommandPattern::exact("AT"));
    // The same link logs in a second time with the old greeting, and only the answer to AT has
    // changed.
    EXPECT_EQ(loginTelnet(link, link.record(), gateway, first, ui, into(gateway)), LoginResult::Refused);
}

TEST(ConnectLoginTelnet, TheUnnamedGatewayAsksForCredentials)
{
    struct Case {
        const char* name;
        // The last two fields are the firmware port and then the Telnet port: "3333", "2323" must
        // end as firmwarePort 3333 and port 2323. No entry at all stands for Cancel.
        std::optional<AddressEntry> entry;
        LoginResult result;
        QByteArray user;
        // A port that cannot be used becomes 23 for Telnet or 2222 for firmware, so "" and "23x"
        // give 2222 and 23. An entry that is not taken leaves the 24 and 2224 set below.
        qint32 port;
        qint32 firmwarePort;
    } cases[] = {
        {"OK", AddressEntry{"127.0.0.1", "admin", "s3cret", "3333", "2323"}, LoginResult::LoggedIn, "admin",
         2323, 3333},
        {"ports that are no numbers", AddressEntry{"127.0.0.1", "admin", "s3cret", "", "23x"},
         LoginResult::LoggedIn, "admin", 23, 2222},
        // Each port falls back on its own, and only to a port 1..65535.
        {"Telnet port 0", AddressEntry{"127.0.0.1", "admin", "s3cret", "3333", "0"}, LoginResult::LoggedIn,
         "admin", 23, 3333},
        {"firmware port past 65535", AddressEntry{"127.0.0.1", "admin", "s3cret", "65536", "2323"},
         LoginResult::LoggedIn, "admin", 2323, 2222},
        {"firmware port 0, Telnet port 65535 with blanks",
         AddressEntry{"127.0.0.1", "admin", "s3cret", "0", " 65535 "}, LoginResult::LoggedIn, "admin", 65535,
         2222},
        {"empty password keeps the record", AddressEntry{"127.0.0.1", "admin", "", "1", "2"},
         LoginResult::Refused, "", 24, 2224},
        {"Cancel", std::nullopt, LoginResult::Cancelled, "", 24, 2224},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::GatewayEmulator emulator;
        startEmulator(emulator);
        Link link;
        TelnetConnector connector(link);
        RecordingUi ui;
        ui.addresses.push_back(c.entry);
        const QByteArray first = openAndGreet(link, connector, ui, emulator);
        // From here on the record holds only what the login sends, which the Cancel case needs to
        // be nothing.
        emulator.clearReceived();
        Gateway gateway;
        gateway.name = unnamedGatewayName;
        // Neither 24 nor 2224 is a fallback value, so an untouched record can be told from one
        // filled with fallbacks.
        gateway.port = 24;
        gateway.firmwarePort = 2224;
        // The link is already open on the emulator's port. The port typed in the dialog only goes
        // into the record and does not move this connection.
        EXPECT_EQ(loginTelnet(link, link.record(), gateway, first, ui, into(gateway)), c.result);
        ASSERT_EQ(ui.addressAsked.size(), 1);
        EXPECT_FALSE(ui.addressAsked[0].second) << "the firmware port is not asked for here";
        EXPECT_EQ(gateway.username, c.user);
        EXPECT_EQ(gateway.port, c.port);
        EXPECT_EQ(gateway.firmwarePort, c.firmwarePort);
        if (c.result == LoginResult::Cancelled) {
            EXPECT_TRUE(emulator.receivedCommands().isEmpty()) << "nothing is sent after Cancel";
        }
    }
}

// The reconnect after a restart logs in with what the gateway holds and
// asks the operator nothing, also for the gateway "unnamed".
TEST(ConnectLoginTelnet, WithoutATakerNothingIsAsked)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    Link link;
    TelnetConnector connector(link);
    RecordingUi ui;
    // This entry would log in if it were used. It is queued so that the refusal below proves that
    // nobody fetched it.
    ui.addresses.push_back(AddressEntry{"127.0.0.1", "admin", "s3cret", "2222", "23"});
    const QByteArray first = openAndGreet(link, connector, ui, emulator);
    Gateway gateway;
    gateway.name = unnamedGatewayName;
    // An empty taker is what turns the question off. The gateway holds no username or password, so
    // the login can only be refused.
    EXPECT_EQ(loginTelnet(link, link.record(), gateway, first, ui, {}), LoginResult::Refused);
    EXPECT_TRUE(ui.addressAsked.isEmpty());
}

namespace
{
struct SerialLink {
    Link link;
    bool open(const QString& path)
    {
        // The link type is set before the port is handed over, so the link never holds a serial
        // port under another type.
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkSerial; });
        link.usePort(SerialTransport::openComPort(path, 57600), 0);
        // The handle in the record tells whether the port could be opened.
        return bool(link.record().handle);
    }
};
} // namespace

TEST(ConnectLoginSerial, LogsInOnlyAtAPromptAndOnlyWithTheGatewaysOk)
{
    struct Case {
        const char* name;
        bool loginRequired;
        QByteArray password;
        LoginResult result;
    } cases[] = {
        {"console logged in already", false, "s3cret", LoginResult::LoggedIn},
        {"prompt and right password", true, "s3cret", LoginResult::LoggedIn},
        {"prompt and wrong password", true, "guess", LoginResult::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::GatewayEmulator emulator;
        emulator.setSerialLoginRequired(c.loginRequired);
        startEmulator(emulator);
        SerialLink serial;
        ASSERT_TRUE(serial.open(emulator.serialPath()));
        if (c.loginRequired)
            emulator.push("\r\nZQ login: "); // as the gateway shows it after a restart
        // A console that shows no prompt counts as logged in, and the login must reach that result
        // without sending anything.
        EXPECT_EQ(loginSerial(serial.link, serial.link.record(), namedGateway("admin", c.password)),
                  c.result);
        const QList<QByteArray> lines = emulator.receivedCommands();
        const QList<QByteArray> expected = c.loginRequired ? QList<QByteArray>{"admin", "<password>"}
                                                           : QList<QByteArray>{}; // nothing without a prompt
        // The whole list is compared here, not its end, so even an empty line sent to wake the
        // console would fail the test.
        EXPECT_EQ(lines, expected);
    }
}

TEST(ConnectLoginSerial, NoPasswordPromptMeansNoLogin)
{
    // Nothing answers on this pair, so after the user name no password prompt can follow.
    PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    SerialLink serial;
    ASSERT_TRUE(serial.open(pty.slavePath()));
    // Written before the login starts, so the prompt is already waiting on the line.
    pty.write("\r\nZX login: ");
    EXPECT_EQ(loginSerial(serial.link, serial.link.record(), namedGateway()), LoginResult::Refused);
    EXPECT_EQ(pty.read(200), "admin\r\n") << "the password is not sent";
}

// The wait for a restarted gateway keeps of its boot text only the end,
// which may hold the start of the report or a login prompt, and once the
// report came, the report and what followed it (the login prompt).
TEST(ConnectLoginSerial, TheRestartWaitKeepsOnlyWhatItLooksFor)
{
    // After 1020 bytes a read of 1023 ends with "Ini" of "Init: OK". The report is found only if
    // that end is kept and joined to the next read.
    const QByteArray noise = QByteArray("boot. ").repeated(170); // 1020 bytes
    const struct {
        const char* name;
        QByteArray boot;
        bool done;
        // Without a report, 16 of the 3070 bytes remain: the ten of the login prompt and the six
        // before them.
        QByteArray kept;
    } cases[] = {
        // The report comes over two reads of 1023 bytes.
        {"report over two reads", noise + "Init: OK\r\nZQ login: ", true, "Init: OK\r\nZQ login: "},
        {"no report", noise.repeated(3) + "ZQ login: ", false, "boot. ZQ login: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        SerialLink serial;
        ASSERT_TRUE(serial.open(pty.slavePath()));
        pty.write(c.boot);
        // Text from before the restart must be gone in both cases, since neither expected value
        // contains it.
        QByteArray received = "answer before the restart";
        EXPECT_EQ(readUntilInitDone(serial.link, received, 1500), c.done);
        // Converted because gtest prints a std::string as readable text when the check fails.
        EXPECT_EQ(received.toStdString(), c.kept.toStdString()) << received.size() << " bytes kept";
    }
}
