/*
 * Checks that the main window's menu item and tool button open the link dialogs, and that a new
 * label table given to the main window reaches them. The dialogs must be installed on the window
 * before anything is triggered. Each opened dialog disables the window until its own button closes
 * it.
 */
#include "link/currentgateway.h"
#include "link/link.h"
#include "link/ui/linkdialogs.h"
#include "platform/secretstore.h"
#include "shell/mainwindow.h"
#include "shell/shellhooks.h"
#include "shell/workerregistry.h"
#include "texts/labels.h"
#include "windows/prompts.h"
#include "windows/shellstate.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace
{

TEST(GatewayDialogsWiring, MenuItemsOpenTheDialogsAndTheLabelsReachThem)
{
    QTemporaryDir dir;
    rz::ShellState shellState;
    rz::ShellHooks hooks;
    rz::WorkerRegistry workers;
    rz::MainWindow main(shellState, hooks, workers);
    rz::SecretStore secrets(dir.filePath("gtws.key"));
    rz::CurrentGateway gateways(dir.filePath("docs"), dir.path(), secrets);
    rz::Link link;
    rz::LinkDialogs dialogs(link, gateways, shellState.labels);
    // An empty port list keeps the settings dialog independent of the serial ports of the machine
    // running the test.
    dialogs.commSettingsDialog.setPortLister([] { return QStringList(); });
    dialogs.install(main);
    rz::ScriptedPrompts prompts;

    main.action("mCommSett")->trigger();
    EXPECT_TRUE(dialogs.commSettingsDialog.isVisible());
    EXPECT_FALSE(main.isEnabled());
    dialogs.commSettingsDialog.findChild<QPushButton*>("sbCancel")->click();
    EXPECT_TRUE(main.isEnabled());

    main.toolButton("tbList")->click();
    EXPECT_TRUE(dialogs.gatewayListDialog.isVisible());
    EXPECT_FALSE(main.isEnabled());
    dialogs.gatewayListDialog.findChild<QPushButton*>("sbQuit")->click();
    EXPECT_TRUE(main.isEnabled());

    // Only three of the 1000 labels get a text; the rest stay empty, which the last check relies
    // on.
    std::vector<QByteArray> texts(1000);
    texts[879] = "Nastaveni komunikace";
    texts[97] = "Seznam bran";
    texts[100] = "Jmeno";
    // Only the window is given the table, so the changed titles show that it passes them on.
    main.setLabels(rz::Labels(std::move(texts)));
    EXPECT_EQ(dialogs.commSettingsDialog.windowTitle(), "Nastaveni komunikace");
    EXPECT_EQ(dialogs.gatewayListDialog.windowTitle(), "Seznam bran");
    EXPECT_EQ(dialogs.newGatewayDialog.findChild<QWidget*>("lbName")->property("text").toString(), "Jmeno");
    // Empty labels fall back on the built-in texts.
    EXPECT_EQ(dialogs.gatewayListDialog.findChild<QPushButton*>("sbNew")->text(), "New");
}

} // namespace
