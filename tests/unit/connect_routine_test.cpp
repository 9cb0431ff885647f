/*
 * Drives the whole connect from the chosen link type to the status panels, the log file and the
 * messages, with an emulator, a silent host or a silent port at the other end. Answers for the
 * dialogs are queued in the recording UI before connectLink runs, and the test then reads the link
 * record, the UI's record and the files in a temporary folder. One routine and one link serve a
 * whole test, so a second connect needs disconnect() first; otherwise connectLink finds the link
 * open and returns. The last test calls the Telnet login directly, to time its cancel without the
 * rest of the connect.
 */
#include "connect_support.h"
#include "support/linksettings.h"

#include "link/connectroutine.h"
#include "link/currentgateway.h"
#include "link/gatewaylistfile.h"
#include "link/identification.h"
#include "link/login.h"
#include "link/telnetconnector.h"
#include "platform/secretstore.h"
#include "platform/serialport.h"
#include "support/ptypair.h"
#include "support/silenthost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace rz;
using namespace connecttest;

namespace
{
class ConnectRoutineTest : public ::testing::Test
{
  protected:
    // Runs after the members are built, so the gateway store already holds these paths before the
    // folders exist.
    void SetUp() override
    {
        QDir().mkpath(documents());
        QDir().mkpath(appData());
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.lanTimeout = 2000;
            // Logging is on in every fixture test that does not turn it off, so an empty folder
            // after a failed connect means something.
            s.logEnabled = true;
        });
        // The host takes the place of %s. A label without text here shows as "L" and its number,
        // which is where "L50" or "L213" in the checks come from.
        ui.labels[52] = "No connection to %s";
    }
    QString documents() const { return QDir(dir.path()).filePath("documents"); }
    QString appData() const { return QDir(dir.path()).filePath("appdata"); }
    QStringList logFiles(const QString& folder) const
    {
        // Lists the folder itself and not its subfolders, so the log of a named gateway in
        // "office" is not counted.
        return QDir(folder).entryList({"*.txt"}, QDir::Files);
    }
    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a check for text in it fails instead of
        // crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    AddressEntry addressOf(const emu::GatewayEmulator& emulator) const
    {
        // The order is host, user, password, firmware port, Telnet port. Only the last must match
        // the running emulator.
        return {"127.0.0.1", "admin", "s3cret", "2222", QByteArray::number(emulator.telnetPort())};
    }
    void connectLan(const emu::GatewayEmulator& emulator)
    {
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkLan; });
        ui.addresses.push_back(addressOf(emulator));
        // The result is dropped here; callers look at link.record().connected instead.
        routine.connectLink(ConnectRoutine::Interactive, nullptr);
    }
    // The gateway list's Connect of "office": the connect takes it as it is.
    void selectOffice(const QByteArray& host, quint16 port)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The entry is
        // written before the gateway is selected by its name.
        ASSERT_EQ(
            GatewayListFile(gateways.gatewayListPath(), secrets)
                .writeEntry({"office", host, QByteArray::number(port), "2222", "admin", "s3cret", "", ""}),
            GatewayListFile::WriteResult::Written);
        gateways.selectGateway("office");
        gateways.setUseSelectedGateway(true);
    }
    void disconnect()
    {
        routine.closeLink();
        // Without this the next connectLink would take the link for open and do nothing.
        link.setConnected(false);
        link.setLogFile(nullptr);
    }

    // The order of these members matters: the paths come from dir, and the routine holds
    // references to link, gateways and ui. They are destroyed in reverse, so the routine goes
    // first and the folder last.
    QTemporaryDir dir;
    SecretStore secrets{QDir(dir.path()).filePath("appdata/key")};
    CurrentGateway gateways{documents(), appData(), secrets};
    Link link;
    RecordingUi ui;
    ConnectRoutine routine{link, gateways, ui};
};

} // namespace

TEST_F(ConnectRoutineTest, TelnetConnectLogsInIdentifiesAndOpensANewLog)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator, emu::GatewayKind::ZX);
    connectLan(emulator);

    ASSERT_TRUE(link.record().connected);
    EXPECT_EQ(ui.panels[0], "unnamed : [127.0.0.1] L213");
    EXPECT_EQ(ui.panels[1], "L726 0412345, CPU386EX, SW : 02.10.05/02.30.15");
    EXPECT_EQ(ui.type, 1);
    EXPECT_EQ(ui.connectedShown, 1);
    EXPECT_TRUE(ui.callerEnabled);
    EXPECT_FALSE(ui.connectingShown);
    EXPECT_EQ(ui.connectingLine, "127.0.0.1:" + QByteArray::number(emulator.telnetPort()) + " L107");
    EXPECT_TRUE(ui.boxes.isEmpty());
    // Waits until the command has reached the gateway, because the log is searched for it below.
    EXPECT_TRUE(emulator.waitForCommand("AT&M0"));
    EXPECT_EQ(gateways.currentGateway().username, "admin");

    const QStringList logs = logFiles(documents());
    ASSERT_EQ(logs.size(), 1);
    // Fourteen digits are year, month, day, hour, minute and second, as in 20130701090503.
    EXPECT_TRUE(QRegularExpression("^\\d{14}\\.txt$").match(logs[0]).hasMatch()) << logs[0].toStdString();
    const QByteArray log = readFile(QDir(documents()).filePath(logs[0]));
    EXPECT_TRUE(log.contains("]\r\nAT&M0\r\n")) << log.constData();
    // The login has sent the password by now, and the log must not show it.
    EXPECT_FALSE(log.contains("s3cret"));

    // A second call finds the link open and asks nothing.
    const int asked = int(ui.addressAsked.size());
    EXPECT_TRUE(routine.connectLink(ConnectRoutine::Interactive, nullptr));
    EXPECT_EQ(ui.addressAsked.size(), asked);
    EXPECT_EQ(emulator.telnetConnections(), 1);
}

TEST_F(ConnectRoutineTest, TelnetFailuresEndNotConnectedWithTheirMessage)
{
    struct Case {
        const char* name;
        emu::LoginVariant variant;
        bool refuse;
        bool cancelDialog;
        // An empty text means that no message may appear: an operator who cancelled is not told
        // so.
        QByteArray box;
    } cases[] = {
        {"address dialog cancelled", emu::LoginVariant::Prompt, false, true, ""},
        {"host refuses", emu::LoginVariant::Prompt, true, false, "No connection to 127.0.0.1"},
        {"login refused", emu::LoginVariant::RejectAll, false, false, "L50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::GatewayEmulator emulator;
        emulator.setLoginVariant(c.variant);
        startEmulator(emulator);
        emulator.setRefuseConnections(c.refuse);
        // The UI is shared by all cases, so the messages of the case before must go.
        ui.boxes.clear();
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkLan; });
        ui.addresses.push_back(c.cancelDialog ? std::nullopt : std::optional(addressOf(emulator)));
        EXPECT_FALSE(routine.connectLink(ConnectRoutine::Interactive, nullptr));
        // A failed connect must not leave its socket behind, whichever step failed.
        EXPECT_FALSE(routine.telnet().client());
        EXPECT_EQ(ui.panels[0], "unnamed : L214");
        EXPECT_TRUE(ui.callerEnabled);
        EXPECT_FALSE(ui.connectingShown);
        // ASSERT and not EXPECT, because the first box is read next.
        ASSERT_EQ(ui.boxes.size(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(ui.boxes[0].text, c.box);
        }
        // A log file is created only for a connect that succeeds.
        EXPECT_TRUE(logFiles(documents()).isEmpty());
    }
}

TEST_F(ConnectRoutineTest, CancelWhileTheHostIsSilentReturnsAtOnce)
{
    // The connect attempt to this host stays pending until the host is closed, so Cancel meets it
    // halfway.
    SilentHost host;
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkLan; });
    ui.addresses.push_back(
        AddressEntry{"127.0.0.1", "admin", "s3cret", "2222", QByteArray::number(host.port())});
    ui.cancelAfterMs = 300;
    // The 300 ms count from here, so the timer has to start before the connect.
    ui.cancelTimer.start();
    EXPECT_FALSE(routine.connectLink(ConnectRoutine::Interactive, nullptr));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_GT(ui.cancelTime, 0) << "closing the window is held back for a while";
    // Cancel returns to the caller without ending the attempt, which goes on in the background.
    EXPECT_TRUE(routine.telnet().abandonedAttemptRunning());
    EXPECT_FALSE(routine.telnet().client());

    // Once the abandoned attempt has ended the hold is lifted.
    host.close();
    waitFor([&] { return !routine.telnet().abandonedAttemptRunning(); }, 10000);
    EXPECT_FALSE(routine.telnet().abandonedAttemptRunning());
    EXPECT_EQ(ui.cancelTime, 0);
}

TEST_F(ConnectRoutineTest, AnAbandonedAttemptDoesNotOutliveItsConnect)
{
    SilentHost host;
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = LinkLan; });
    // Kept on the heap so that the test can destroy the routine while its attempt is still
    // running.
    auto owner = std::make_unique<ConnectRoutine>(link, gateways, ui);
    ui.addresses.push_back(
        AddressEntry{"127.0.0.1", "admin", "s3cret", "2222", QByteArray::number(host.port())});
    ui.cancelOnShow = true;
    EXPECT_FALSE(owner->connectLink(ConnectRoutine::Interactive, nullptr));
    ASSERT_TRUE(owner->telnet().abandonedAttemptRunning());
    // Remembered because the attempt's end normally changes this value, as the test before shows.
    // Here it must stay.
    const qint64 cancelled = ui.cancelTime;

    // The window's side goes away with the connect; the attempt ending later
    // reaches nothing of it.
    owner.reset();
    host.close();
    // Gives the attempt time to end and its events time to be delivered. A callback into the
    // destroyed routine would show up now.
    sleepProcessing(1500);
    EXPECT_EQ(ui.cancelTime, cancelled);
    EXPECT_FALSE(link.telnetClient());
}

TEST_F(ConnectRoutineTest, ASelectedGatewayIsUsedWithoutAsking)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    selectOffice("127.0.0.1", emulator.telnetPort());
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = LinkLan;
        // Appending uses the fixed name log.txt instead of a time stamp, here inside the folder
        // named after the gateway.
        s.logAppend = true;
    });
    routine.connectLink(ConnectRoutine::Quiet, nullptr);
    ASSERT_TRUE(link.record().connected);
    EXPECT_TRUE(ui.addressAsked.isEmpty());
    EXPECT_EQ(ui.panels[0], "office : [127.0.0.1] L213");
    EXPECT_TRUE(QFile::exists(QDir(documents()).filePath("office/log.txt")));

    // A gateway without an address goes to the new-gateway dialog.
    disconnect();
    selectOffice("0.0.0.0", emulator.telnetPort());
    routine.connectLink(ConnectRoutine::Quiet, nullptr);
    EXPECT_FALSE(link.record().connected);
    EXPECT_EQ(ui.newGatewayAsked, 1);
}

TEST_F(ConnectRoutineTest, SerialConnectFindsThePortAndAppendsToTheLog)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator, emu::GatewayKind::ZW);
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = LinkSerial;
        s.searchPorts = {emulator.serialPath()};
        s.logAppend = true;
    });
    // The second round has to add to the file that the first one left, which the count of two at
    // the end proves.
    for (int round = 0; round < 2; ++round) {
        routine.connectLink(ConnectRoutine::Interactive, nullptr);
        ASSERT_TRUE(link.record().connected);
        EXPECT_EQ(link.record().portName, emulator.serialPath());
        EXPECT_EQ(ui.panels[0], "unnamed : [" + emulator.serialPath().toLocal8Bit() + "] L213");
        // The emulator plays a ZW here and gives 2; the ZX of the Telnet test gives 1.
        EXPECT_EQ(ui.type, 2);
        disconnect();
    }
    const QByteArray log = readFile(QDir(documents()).filePath("log.txt"));
    EXPECT_EQ(log.count("]\r\nAT&M0\r\n"), 2) << "the second connect keeps what the first wrote";
}

TEST_F(ConnectRoutineTest, SerialFailuresCloseThePort)
{
    struct Case {
        const char* name;
        emu::ProbeVariant probe;
        bool badIdentity;
        // The answer given to the message box: 6 accepts the upgrade and 7 declines it.
        int button;
        QByteArray box;
        bool upgrade;
    } cases[] = {
        {"boot loader, upgrade accepted", emu::ProbeVariant::BootLoader, false, 6, "L205", true},
        {"boot loader, upgrade declined", emu::ProbeVariant::BootLoader, false, 7, "L205", false},
        {"no device-type field", emu::ProbeVariant::Normal, true, 1, "L51", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::GatewayEmulator emulator;
        emulator.setProbeVariant(c.probe);
        if (c.badIdentity) {
            // The search finds a gateway, whose identification then names no kind.
            auto asked = std::make_shared<int>(0);
            // The handler outlives this block, so it shares ownership of the counter instead of
            // referring to a local variable.
            emulator.addHandler(
                emu::CommandPattern::exact("ATI3"), [asked](emu::Session&, const QByteArray&) {
                    // The first ATI3 comes from the port search and gets a full answer. Later ones
                    // come from the identification and lack the device type, which leads to L51.
                    return emu::Reply::ok(++*asked == 1 ? "GSM ZQ CPU1 B-1 V-02.30.15 \r\n"
                                                        : "(c) works\r\nCPU1 B-1 V-02.30.15 \r\n");
                });
        }
        startEmulator(emulator);
        ui.boxes.clear();
        ui.upgradePorts.clear();
        ui.buttons = {c.button};
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.linkType = LinkSerial;
            // Every emulator has its own port. A name left in the settings would limit the search
            // to that port.
            s.portName.clear();
            s.searchPorts = {emulator.serialPath()};
        });
        routine.connectLink(ConnectRoutine::Interactive, nullptr);
        EXPECT_FALSE(link.record().connected);
        // The search hands over an open port, so it is the failing connect that has to close it.
        EXPECT_FALSE(link.record().handle);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.upgradePorts, c.upgrade ? QStringList{emulator.serialPath()} : QStringList{});
    }
    // Checked after the loop, so this is the panel text of the last case.
    EXPECT_EQ(ui.panels[1], "L51");
}

TEST_F(ConnectRoutineTest, AConfiguredPortThatIsSilentOpensTheSettings)
{
    PtyPair mute;
    ASSERT_TRUE(mute.isValid());
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = LinkSerial;
        // The configured port is also the only candidate. Its silence ends the search and brings
        // up the settings after the message.
        s.portName = mute.slavePath();
        s.searchPorts = {mute.slavePath()};
    });
    routine.connectLink(ConnectRoutine::Interactive, nullptr);
    EXPECT_FALSE(link.record().connected);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, mute.slavePath().toLocal8Bit() + " : L49\n");
    EXPECT_EQ(ui.commSettingsShown, 1);
    EXPECT_FALSE(ui.callerEnabled) << "the settings window gives the window back when it closes";
}

TEST_F(ConnectRoutineTest, OtherLinkTypesEndInTheFailureTail)
{
    // Neither 0 nor 9 is a known type and both fail without a message. The modem type is known but
    // has no branch yet, so it alone shows a box.
    for (const quint8 type : {quint8(0), quint8(LinkModem), quint8(9)}) {
        ui.boxes.clear();
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = type; });
        EXPECT_FALSE(routine.connectLink(ConnectRoutine::Interactive, nullptr));
        EXPECT_EQ(ui.panels[0], "unnamed : L214");
        EXPECT_TRUE(ui.callerEnabled);
        EXPECT_EQ(ui.boxes.size(), type == LinkModem ? 1 : 0) << "a type that is not built says so";
    }
    routine.setBranch(LinkModem, [](ConnectRoutine& r, int, QObject*) {
        // The branch itself marks the link as connected; its outcome supplies the text for the
        // panel.
        r.link().setConnected(true);
        return BranchOutcome::connected("modem", "id");
    });
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        // This connect succeeds, and with logging off it opens no log file.
        s.logEnabled = false;
        s.linkType = LinkModem;
    });
    EXPECT_TRUE(routine.connectLink(ConnectRoutine::Interactive, nullptr));
    EXPECT_EQ(ui.panels[0], "unnamed : modem");
}

TEST(ConnectLogPath, NamesTheFileByGatewayAndTime)
{
    // A fixed time with one-digit parts shows the padding: 1 July 2013, 9:05:03 becomes
    // 20130701090503.
    const QDateTime july(QDate(2013, 7, 1), QTime(9, 5, 3));
    struct Case {
        QByteArray name;
        bool append;
        QString path;
    } cases[] = {
        {"unnamed", false, "/docs/20130701090503.txt"},
        {"unnamed", true, "/docs/log.txt"},
        {"office", true, "/docs/office/log.txt"},
        {"office", false, "/docs/office/20130701090503.txt"},
        {"unnamed ", true, "/docs/log.txt"}, // a name ending with a blank
        {"../etc", true, "/docs/log.txt"},   // a name that would leave the folder
        {"a/b", false, "/docs/20130701090503.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectRoutine::commLogPath("/docs", c.name, c.append, july), c.path) << c.name.constData();
}

TEST_F(ConnectRoutineTest, AGatewayThatHangsUpDuringIdentificationIsNoConnection)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    // ATI4 is asked before ATI3. The gateway hangs up on it, so an ATI3 in the record would mean
    // that the identification went on over a dead link.
    emulator.addFault(emu::FaultKind::Drop, emu::CommandPattern::exact("ATI4"));
    ui.labels[51] = "Identification failed";
    connectLan(emulator);
    EXPECT_FALSE(link.record().connected);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "Identification failed");
    EXPECT_EQ(ui.identification.outcome, IdentifyOutcome::LinkLost);
    EXPECT_FALSE(received(emulator).contains("ATI3"));
}

TEST_F(ConnectRoutineTest, InitOkAfterTheLoginsOkIsStillALogin)
{
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    // The gateway reports its start right after it accepted the login. The report must neither
    // undo the login nor confuse the identification that follows.
    emulator.setInitAfterTelnetLogin(true);
    connectLan(emulator);
    EXPECT_TRUE(link.record().connected);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(received(emulator).contains("ATI3"));
    EXPECT_EQ(ui.identification.outcome, IdentifyOutcome::Identified);
    disconnect();
}

// The socket's keep-alive is the one road that finds a Telnet gateway gone
// while a Terminal line is unfinished: a system that refuses it has the LOG
// say so. Numbers the system refuses stand in for a system without it.
class TelnetKeepAliveNote : public ConnectRoutineTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TelnetKeepAliveNote, SaysInTheLogWhenTheSystemRefusedTheKeepAlive)
{
    const bool refused = GetParam();
    emu::GatewayEmulator emulator;
    startEmulator(emulator);
    // Set before the connect, since the values are applied to the socket made there. An idle time
    // of 0 is one that the system refuses.
    if (refused)
        routine.telnet().setKeepAlive({0, 10, 3});
    connectLan(emulator);
    ASSERT_TRUE(link.record().connected);
    // Makes sure the connect has sent its last command before the link is closed and the log is
    // read.
    ASSERT_TRUE(emulator.waitForCommand("AT&M0"));
    disconnect();

    const QStringList logs = logFiles(documents());
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = readFile(QDir(documents()).filePath(logs[0]));
    // Compares in both directions: the note must be there after a refusal and must be absent
    // otherwise.
    EXPECT_EQ(log.contains("TCP keep-alive"), refused) << log.constData();
}

// Bool() runs the test with false and with true; the lambda turns these into the readable names
// WithIt and WithoutIt.
INSTANTIATE_TEST_SUITE_P(System, TelnetKeepAliveNote, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithoutIt" : "WithIt"; });

TEST_F(ConnectRoutineTest, CancelDuringTheLoginEndsTheAttemptWithinASecond)
{
    // A gateway that takes the connection and then never says a word.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = LinkLan;
        // Longer than either limit below, 1800 and 3300 ms, so a wait that ignores Cancel until
        // its timeout fails the test.
        s.lanTimeout = 5000;
    });
    for (const int cancelAfterMs : {300, 1800}) { // the pause and the read of the first answer
        SCOPED_TRACE(cancelAfterMs);
        selectOffice("127.0.0.1", mute.serverPort());
        // The round before left the flag set, which would cancel this one before its time.
        ui.cancel = false;
        ui.cancelAfterMs = cancelAfterMs;
        ui.cancelTimer.start();
        EXPECT_FALSE(routine.connectLink(ConnectRoutine::Interactive, nullptr));
        EXPECT_LT(ui.cancelTimer.elapsed(), cancelAfterMs + 1500);
        EXPECT_TRUE(ui.boxes.isEmpty());
    }
}

TEST(ConnectLoginCancel, TheTelnetLoginEndsAtOnceOnCancel)
{
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    Link link;
    TelnetConnector connector(link);
    RecordingUi ui;
    ASSERT_TRUE(openTelnet(link, connector, ui, mute.serverPort()));
    // Raised after the connection is open, so it affects only the waits of the login.
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.lanTimeout = 5000; });
    QElapsedTimer t;
    t.start();
    // Becomes true after 300 ms and stays so, which means that whichever wait asks next sees it.
    link.setCancelCheck([&] { return t.elapsed() > 300; });
    Gateway gateway;
    gateway.name = "office";
    // The empty greeting gives the login nothing to recognise, so it has to wait for the silent
    // host. With a named gateway and no taker, no dialog can hold it up.
    EXPECT_EQ(loginTelnet(link, link.record(), gateway, QByteArray(), ui, {}), LoginResult::Cancelled);
    // The 300 ms until the cancel plus one second to notice it.
    EXPECT_LT(t.elapsed(), 1300);
}
