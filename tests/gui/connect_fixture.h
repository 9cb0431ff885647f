/*
 * Builds the objects behind the connect and reset tests and offers helpers that act on them as the
 * operator does. SetUp() starts the shell and hangs a Connection on it; TearDown() takes them down
 * in the opposite order. The click on Connect blocks while the modal address dialog is open, so a
 * helper first arms whenShown() and clicks afterwards. Tests start the emulator themselves, after
 * setting its kind, delays or faults as needed.
 */
#pragma once

// The real main window with the link, the gateway list's dialogs, the
// connect commands and the reset topics, against an emulated gateway.

#include "emulator/gatewayemulator.h"
#include "link/connectroutine.h"
#include "link/currentgateway.h"
#include "link/link.h"
#include "link/telnetconnector.h"
#include "link/ui/insertipdialog.h"
#include "link/ui/linkdialogs.h"
#include "link/ui/speedconnectwindow.h"
#include "platform/secretstore.h"
#include "platform/waits.h"
#include "shell/connectcommands.h"
#include "shell/resettopics.h"
#include "shell_fixture.h"
#include "support/linksettings.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace connectgui
{

// Runs `work` as soon as `window` shows (a modal dialog's own event loop
// keeps running it), or gives up after a few seconds.
inline void whenShown(QWidget* window, std::function<void()> work, int boundMs = 15000)
{
    // The timer has no parent and deletes itself on either way out. The bound counts ticks of 20
    // ms, not measured time: 15000 is exceeded on tick 751, and then `work` is dropped silently.
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, window, work, waited, boundMs] {
        *waited += 20;
        if (window->isVisible()) {
            // Stopped before work() runs, because work() may enter another event loop, where a
            // running timer would fire again and start it a second time.
            poll->deleteLater();
            poll->stop();
            work();
        } else if (*waited > boundMs) {
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start(20);
}

struct Connection {
    Connection(rz::Shell& shell, const QString& documents, const QString& appData)
        : secrets(appData + "gtws.key"), gateways(documents, appData, secrets),
          dialogs(link, gateways, shell.state().labels), commands(shell, link, gateways, &dialogs),
          resets(shell, link, commands)
    {
        // An empty list keeps the real serial ports of the test machine out of the dialog.
        dialogs.commSettingsDialog.setPortLister([] { return QStringList(); });
        dialogs.install(shell.mainWindow());
        commands.install();
        resets.install();
        changeLinkSettings(link, [&](rz::CommSettings& s) {
            s.lanTimeout = 2000;
            s.logEnabled = true;
        });
        gateways.beginAsUnnamed();
        resets.closeDelayMs = 200;
        // The reset tests see this number as the "15/15" of the waiting line.
        resets.bootWaitSteps = 15;
    }

    // The order of these members matters: they are built from top to bottom, and the later ones
    // take references to the earlier ones, as `resets` does to `link` and `commands`.
    rz::Link link;
    rz::SecretStore secrets;
    rz::CurrentGateway gateways;
    rz::LinkDialogs dialogs;
    rz::ConnectCommands commands;
    rz::ResetTopics resets;
};

class ConnectTest : public rz::testing::ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main = &start();
        connection = std::make_unique<Connection>(*shell, documentsFolder(), appDataFolder());
        emulator.setCredentials("admin", "s3cret");
    }
    void TearDown() override
    {
        // Goes before the shell, to which its members hold references.
        connection.reset();
        emulator.stop();
        ShellTest::TearDown();
    }

    rz::Link& link() { return connection->link; }
    rz::ConnectCommands& commands() { return connection->commands; }
    QString label(int n) const { return QString::fromLatin1(shell->state().labels[n]); }

    void useTelnet()
    {
        changeLinkSettings(link(), [](rz::CommSettings& s) { s.linkType = rz::LinkLan; });
    }
    void useSerial()
    {
        changeLinkSettings(link(), [&](rz::CommSettings& s) {
            s.linkType = rz::LinkSerial;
            // Without a port name the port can come only from the search list, which holds just
            // the emulator's path. The path is read now, so the emulator is started first.
            s.portName.clear();
            s.searchPorts = {emulator.serialPath()};
        });
    }
    // Answers the address dialog with the emulator's address and the login.
    void answerAddress(const QByteArray& user = "admin", const QByteArray& password = "s3cret")
    {
        // Only arms the answer, so it is called before the connect. Edit 4, the firmware port, is
        // left as it is.
        rz::InsertIpDialog* dialog = &commands().fInsertIp();
        const quint16 port = emulator.telnetPort();
        whenShown(dialog, [dialog, port, user, password] {
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText(QString::fromLatin1(user));
            dialog->edit(3)->setText(QString::fromLatin1(password));
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
    }
    void clickConnect() { main->toolButton("tbConnect")->click(); }
    // Connects over Telnet with the emulator's address and login, without
    // the whole-configuration load.
    void connectOverTelnet()
    {
        useTelnet();
        answerAddress();
        prompts->queueAnswer(false);
        clickConnect();
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(connected());
    }
    void clickDisconnect() { main->toolButton("tbDisconnect")->click(); }
    bool connected() { return link().record().connected; }

    rz::emu::GatewayEmulator emulator;
    rz::MainWindow* main = nullptr;
    std::unique_ptr<Connection> connection;
};

} // namespace connectgui
