/*
 * Drives the main window's connect and disconnect commands and checks what the operator sees and
 * what reaches the gateway. A test picks Telnet or serial through the link settings, queues the
 * answers to the coming prompts and then triggers the connect, because the answers must be waiting
 * when a modal dialog opens. The outcome is read from the link record, the two status panels, the
 * enabled actions and buttons, and the emulator's list of received commands. The cases go from
 * plain connects through login variants, refusals and cancelling to the keep-alive, the log, a
 * language switch and the shortcuts.
 */
#include "connect_fixture.h"
#include "support/linksettings.h"
#include "support/silenthost.h"

#include "link/keepalive.h"
#include "platform/serialport.h"
#include "platform/textcodec.h"
#include "shell/topics.h"
#include "shell/topictree.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeWidgetItem>

using namespace rz;
using namespace connectgui;
using Prompt = rz::PromptScript::Prompt;

namespace
{

class ConnectCommandsTest : public ConnectTest
{
};

class ConnectKinds : public ConnectTest, public ::testing::WithParamInterface<emu::GatewayKind>
{
  protected:
    // Number of the label that names the gateway kind under test: ZW gives 725, for example, and
    // ZX takes the default, 726. The load question carries this label as its caption, and the
    // second status panel starts with it.
    int kindLabel() const
    {
        switch (GetParam()) {
        case emu::GatewayKind::ZQ:
            return 724;
        case emu::GatewayKind::ZW:
            return 725;
        default:
            return 726;
        }
    }
};

TEST_P(ConnectKinds, TelnetConnectFromTheToolbarAsksToLoadThenDisconnects)
{
    emulator.setKind(GetParam());
    ASSERT_TRUE(emulator.start());
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());

    EXPECT_EQ(main->statusPanel(0), "unnamed : [127.0.0.1] " + label(213));
    EXPECT_TRUE(main->statusPanel(1).endsWith("0412345, CPU386EX, SW : 02.10.05/02.30.15"));
    EXPECT_EQ(shell->state().ati3Reply.contains(emu::kindCode(GetParam())), true);
    // The single question is the offer to load the configuration; connectOverTelnet() has queued
    // No for it.
    ASSERT_EQ(prompts->count(Prompt::Question), 1);
    EXPECT_EQ(prompts->prompts().back().caption, label(kindLabel()));
    EXPECT_FALSE(main->action("mConnect")->isEnabled());
    EXPECT_FALSE(main->action("mCommSett")->isEnabled());
    EXPECT_TRUE(main->toolButton("tbDisconnect")->isEnabled());
    EXPECT_TRUE(main->isEnabled());
    // Waited for instead of looked up in the received list, so the check also holds when the
    // command arrives after the window already shows the connected state.
    EXPECT_TRUE(emulator.waitForCommand("AT&M0"));

    clickDisconnect();
    EXPECT_FALSE(connected());
    EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(214));
    EXPECT_EQ(main->statusPanel(1), label(741));
    EXPECT_TRUE(main->action("mConnect")->isEnabled());
    EXPECT_FALSE(main->action("mDisconnect")->isEnabled());
    // The identification falls back to the text "0", not to an empty string.
    EXPECT_EQ(shell->state().ati3Reply, "0");
    // The login had put "admin" into the current gateway, so an empty name shows that the
    // disconnect undid it.
    EXPECT_TRUE(connection->gateways.currentGateway().username.isEmpty()) << "the saved gateway is back";
    EXPECT_FALSE(commands().routine().telnet().client()) << "the Telnet client is gone";
    EXPECT_FALSE(link().telnetClient());
    // The count runs over the emulator's whole life: one means that neither the connect nor the
    // disconnect opened a second session.
    EXPECT_EQ(emulator.telnetConnections(), 1);
}

TEST_P(ConnectKinds, SerialConnectFindsThePortAndTheLoadIsOffered)
{
    emulator.setKind(GetParam());
    ASSERT_TRUE(emulator.start());
    useSerial();
    prompts->queueAnswer(true);
    main->action("mConnect")->trigger();

    ASSERT_TRUE(connected());
    EXPECT_EQ(main->statusPanel(0), "unnamed : [" + emulator.serialPath() + "] " + label(213));
    EXPECT_TRUE(main->statusPanel(1).startsWith(label(kindLabel())));
    // Yes without the whole-configuration load says what is missing.
    EXPECT_EQ(prompts->count(Prompt::Message), 1);
    EXPECT_TRUE(prompts->lastText().contains("not part of this version"));

    // Disconnecting twice: the second time only shows the state again.
    clickDisconnect();
    // The first disconnect disabled the action, and trigger() does nothing on a disabled action,
    // so the signal is emitted directly to reach the handler.
    emit main->action("mDisconnect")->triggered();
    EXPECT_FALSE(connected());
    EXPECT_FALSE(link().record().handle);
    EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(214));
    EXPECT_TRUE(main->toolButton("tbConnect")->isEnabled());
}

// The last argument names each instance by its kind code in place of an index. gtest accepts only
// letters, digits and underscores there and wants the names distinct.
INSTANTIATE_TEST_SUITE_P(Kinds, ConnectKinds,
                         ::testing::Values(emu::GatewayKind::ZQ, emu::GatewayKind::ZW, emu::GatewayKind::ZX),
                         [](const auto& info) { return emu::kindCode(info.param).toStdString(); });

TEST_F(ConnectCommandsTest, EachTelnetLoginVariant)
{
    struct Case {
        const char* name;
        emu::LoginVariant variant;
        bool connects;
    } cases[] = {
        {"prompt", emu::LoginVariant::Prompt, true},
        {"password first", emu::LoginVariant::PasswordFirst, true},
        {"no prompt", emu::LoginVariant::NoPrompt, true},
        {"wrong credentials", emu::LoginVariant::RejectAll, false},
    };
    ASSERT_TRUE(emulator.start());
    useTelnet();
    // One window and one emulator serve the four cases, so a case that connects must disconnect
    // before the next begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emulator.setLoginVariant(c.variant);
        // Prompts pile up over the cases, so each one compares with the count before it: a login
        // that works leaves the count as it was, the rejected one raises it by exactly one.
        const int messages = prompts->count(Prompt::Message);
        answerAddress();
        prompts->queueAnswer(false);
        clickConnect();
        EXPECT_EQ(connected(), c.connects);
        if (c.connects) {
            EXPECT_EQ(prompts->count(Prompt::Message), messages);
            clickDisconnect();
        } else {
            // A rejected login has nothing to disconnect: the panel must already read as
            // disconnected and the Telnet client must be gone without a click.
            ASSERT_EQ(prompts->count(Prompt::Message), messages + 1);
            EXPECT_EQ(prompts->lastText(), label(50));
            EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(214));
            EXPECT_FALSE(connection->commands.routine().telnet().client());
        }
        EXPECT_TRUE(main->isEnabled());
    }
}

TEST_F(ConnectCommandsTest, ASerialConsoleThatWantsALoginEndsNotConnected)
{
    // The port search's own lines meet the login prompt, so the gateway's
    // refusal shows as a gateway that does not identify itself.
    emulator.setSerialLoginRequired(true);
    emulator.setLoginVariant(emu::LoginVariant::RejectAll);
    ASSERT_TRUE(emulator.start());
    useSerial();
    clickConnect();
    EXPECT_FALSE(connected());
    EXPECT_FALSE(link().record().handle) << "the port is closed again";
    EXPECT_EQ(prompts->count(Prompt::Question), 0);
    // The answer holds no "V-02." version, which counts as 0.0: the firmware
    // warning comes first.
    ASSERT_EQ(prompts->count(Prompt::Message), 2);
    EXPECT_EQ(prompts->prompts().front().caption, label(45));
    EXPECT_EQ(prompts->lastText(), label(51));
    EXPECT_EQ(main->statusPanel(1), label(51));
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ConnectCommandsTest, ARefusedHostIsNamedInTheMessage)
{
    ASSERT_TRUE(emulator.start());
    // The emulator is running, so the dialog gets a real port number, but it turns the connection
    // away.
    emulator.setRefuseConnections(true);
    useTelnet();
    answerAddress();
    clickConnect();
    EXPECT_FALSE(connected());
    ASSERT_EQ(prompts->count(Prompt::Message), 1);
    const QString text = prompts->lastText();
    EXPECT_TRUE(text.contains("127.0.0.1")) << text.toStdString();
    EXPECT_TRUE(main->isEnabled());
    // A failed attempt must take its connecting window down too, or it would stay over the enabled
    // main window.
    EXPECT_FALSE(commands().fSpeedConnect().isVisible());
}

TEST_F(ConnectCommandsTest, CancelOfASilentHostHoldsTheCloseWhileTheAttemptRuns)
{
    SilentHost host;
    useTelnet();
    InsertIpDialog* dialog = &commands().fInsertIp();
    // answerAddress() would fill in the emulator's port, so the dialog is answered here by hand
    // with the port of the silent host.
    whenShown(dialog, [dialog, &host] {
        dialog->edit(1)->setText("127.0.0.1");
        dialog->edit(2)->setText("admin");
        dialog->edit(3)->setText("s3cret");
        dialog->edit(5)->setText(QString::number(host.port()));
        dialog->okButton()->click();
    });
    SpeedConnectWindow* window = &commands().fSpeedConnect();
    // Cancel is pressed 300 ms after the window is seen, which leaves the attempt time to get
    // under way.
    whenShown(window, [window] { QTimer::singleShot(300, window->cancelButton(), &QPushButton::click); });
    // The click returns when the connect is over, so both hooks have to be armed before it.
    clickConnect();

    EXPECT_FALSE(connected());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(prompts->count(Prompt::Message), 0);
    // A time other than 0 marks a cancelled attempt that is still running in the background,
    // although the window is usable again.
    EXPECT_GT(shell->state().connectCancelTime, 0);

    // While that mark stands, closing the main window is answered with a message.
    main->close();
    ASSERT_EQ(prompts->count(Prompt::Message), 1);
    EXPECT_EQ(prompts->lastText(), label(859));

    // Once the abandoned attempt has ended, closing is allowed again.
    host.close();
    EXPECT_TRUE(waitFor([&] { return shell->state().connectCancelTime == 0; }, 10000));
}

TEST_F(ConnectCommandsTest, TheKeepAliveClosesASilentLink)
{
    emulator.setLoginVariant(emu::LoginVariant::NoPrompt);
    ASSERT_TRUE(emulator.start());
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());

    // The gateway falls silent after the login, so the connect itself still succeeds and the probe
    // gets no reply.
    emulator.setEcho(false, false);
    emulator.addFault(emu::FaultKind::Silent);
    // Moving the last activity 20 seconds back makes the link look idle, so the direct tick()
    // finds a probe due without a real wait.
    link().lastActivityTime = secondsClock() - 20;
    commands().keepAlive().tick();
    // The probe runs on a worker; its verdict comes back to the window.
    EXPECT_TRUE(waitFor([&] { return !connected(); }, 10000));
    EXPECT_EQ(main->statusPanel(0), "unnamed : " + label(214));
    EXPECT_TRUE(main->action("mConnect")->isEnabled());
    // "AT" as the last command shows that the probe did reach the gateway, and that the missing
    // answer closed the link.
    EXPECT_EQ(emulator.receivedCommands().back(), "AT");
}

TEST_F(ConnectCommandsTest, TheLogOfAConnectionIsWrittenAndClosed)
{
    ASSERT_TRUE(emulator.start());
    useTelnet();
    // Logging itself is switched on by the Connection constructor; this test adds appending.
    changeLinkSettings(link(), [&](rz::CommSettings& s) { s.logAppend = true; });
    answerAddress();
    prompts->queueAnswer(false);
    clickConnect();
    ASSERT_TRUE(connected());
    clickDisconnect();
    // The disconnect has to release the file, so that the test reads a finished log.
    EXPECT_FALSE(link().record().logFile);

    QFile log(documentsFolder() + "log.txt");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The log must hold both arrow marks and a command with its line ending, but not the password
    // entered in the dialog.
    EXPECT_TRUE(text.contains("->[")) << text.constData();
    EXPECT_TRUE(text.contains("AT&M0\r\n"));
    EXPECT_TRUE(text.contains("<-"));
    EXPECT_FALSE(text.contains("s3cret"));
}

} // namespace

namespace
{

TEST_F(ConnectCommandsTest, ALanguageSwitchRewritesTheConnectedStatus)
{
    emulator.setKind(emu::GatewayKind::ZW);
    ASSERT_TRUE(emulator.start());
    useSerial();
    prompts->queueAnswer(false);
    clickConnect();
    ASSERT_TRUE(connected());

    main->switchLanguage(0);
    // Taken after the switch, so the expected texts come from the new language.
    const Labels& czech = shell->state().labels;
    // The line is put together as bytes and converted once by toUi(); the fixture's label() reads
    // Latin-1, which does not cover the Czech letters.
    EXPECT_EQ(main->statusPanel(0),
              toUi("unnamed : [" + emulator.serialPath().toLocal8Bit() + "] " + czech[213]));
    EXPECT_EQ(main->statusPanel(1), toUi(czech[725] + " 0412345, CPU386EX, SW : 02.10.05/02.30.15"));
    main->switchLanguage(1);
}

} // namespace

namespace
{

TEST_F(ConnectCommandsTest, NoLoadQuestionWhileTheDiagnosticsShow)
{
    ASSERT_TRUE(emulator.start());
    // A child widget counts as visible only while its window is shown, so the main window has to
    // be shown for "pDiag" to be visible.
    main->show();
    auto* diagnostics = new QWidget(main);
    diagnostics->setObjectName("pDiag");
    diagnostics->show();
    useSerial();
    // No answer is queued, because the load question must not come up at all.
    clickConnect();
    ASSERT_TRUE(connected());
    EXPECT_EQ(prompts->count(Prompt::Question), 0);
    main->hide();
}

} // namespace

namespace
{
// The terminal shortens the serial read time-outs; any switch to another
// topic puts the normal ones back.
TEST_F(ConnectCommandsTest, EveryTopicSwitchRestoresTheSerialReadTimeOuts)
{
    ASSERT_TRUE(emulator.start());
    useSerial();
    prompts->queueAnswer(false);
    clickConnect();
    ASSERT_TRUE(connected());
    ASSERT_TRUE(link().record().handle);
    for (int topic : {40 /* the Reset group */, 31 /* VoIP parametres */}) {
        // Set again in each round, so the second topic cannot pass on what the first one restored.
        link().record().handle->setReadTimeouts({5, 0, 10});
        main->jumpToTopic(topic);
        const rz::SerialPort::ReadTimeouts restored = link().record().handle->readTimeouts();
        EXPECT_EQ(restored.intervalMs, 70) << topic;
        EXPECT_EQ(restored.totalMultiplierMs, 70) << topic;
        EXPECT_EQ(restored.totalConstantMs, 160) << topic;
    }
}
} // namespace

namespace
{
// True when nodes 1 to 17, the gateway topics, carry `image` and node 19 still has the ordinary
// topic picture. Node 19 is checked with the same value in both link states, which shows that the
// change stops at the gateway topics.
bool gatewayTopicsShow(MainWindow& main, int image)
{
    const QList<QTreeWidgetItem*> nodes = main.topicTree()->nodes();
    for (int n = 1; n <= 17; ++n)
        if (TopicTree::image(nodes.at(n)) != image)
            return false;
    return TopicTree::image(nodes.at(19)) == ImageTopic;
}

// The operator connects and disconnects by the keys the menus show; the
// gateway topics' pictures follow the link each time.
TEST_F(ConnectCommandsTest, ShortcutsConnectAndDisconnectAndThePicturesFollow)
{
    ASSERT_TRUE(emulator.start());
    main->show();
    main->activateWindow();
    // Shortcuts work only in the active window, so the test waits for the activation before it
    // sends a key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_TRUE(gatewayTopicsShow(*main, ImageGatewayTopicDisconnected));

    useTelnet();
    answerAddress();
    prompts->queueAnswer(false);
    QTest::keyClick(main, Qt::Key_F8);
    ASSERT_TRUE(connected());
    EXPECT_TRUE(gatewayTopicsShow(*main, ImageGatewayTopicConnected));
    EXPECT_TRUE(main->toolButton("tbDisconnect")->isEnabled());

    // The address dialog can take the activation during the connect, and F5 needs it back on the
    // main window.
    main->activateWindow();
    QTest::keyClick(main, Qt::Key_F5);
    EXPECT_FALSE(connected());
    EXPECT_TRUE(gatewayTopicsShow(*main, ImageGatewayTopicDisconnected));
    EXPECT_FALSE(main->action("mDisconnect")->isEnabled());
}
} // namespace
