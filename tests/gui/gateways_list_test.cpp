/*
 * The tests run the gateway list dialog against a real list file in a temporary folder that SetUp
 * fills with three gateways. Button clicks and row changes go through the dialog to the
 * CurrentGateway and the file, and the outcome is read from the list widget, the state and the
 * file. A counting host and two callbacks record what the dialog sets off outside itself: loading
 * the unnamed defaults, refreshing the topic and connecting.
 */
#include "label_table.h"

#include "link/currentgateway.h"
#include "link/gatewaylistfile.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/secretstore.h"
#include "texts/labels.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// Counts what the window is asked to do when the current gateway changes.
class CountingHost : public rz::GatewayHost
{
  public:
    QByteArray label(int) const override { return {}; }
    QString voiceFileName() const override { return QStringLiteral("Disa message"); }
    void setGatewayStatus(const QByteArray& text) override { status = text; }
    void setMainCaption(const QString&) override {}
    void proposeFileNames(const rz::ProposedFileNames&) override {}
    void selectVoiceRead() override {}
    // Counted because falling back to the unnamed gateway must load its defaults once, and
    // removing some other gateway must not load them at all.
    void loadUnnamedDefaults() override { ++unnamedDefaults; }
    void loadParameterFile(const rz::Gateway&) override {}
    void loadAllDefaults() override {}
    bool offerToSaveChanges(const QString&) override { return true; }
    void forgetChanges() override {}
    void holdAsChanges() override {}

    QByteArray status;
    int unnamedDefaults = 0;
};

class GatewayListDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QDir().mkpath(QDir(dir.path()).filePath("docs"));
        QDir().mkpath(QDir(dir.path()).filePath("appdata"));
        // The names are deliberately out of alphabetical order, so a sorted list (Brno, Ostrava,
        // Praha) would not pass for the file's order.
        for (const char* name : {"Brno", "Praha", "Ostrava"}) {
            rz::GatewayEntry entry{name, "10.0.0.1", "23", "2222", "u", "p", "", ""};
            entry.file = QFile::encodeName(QDir(dir.path()).filePath(QString("docs/%1.ini").arg(name)));
            // A fatal failure in SetUp keeps the test body from running, so no test starts with a
            // partly filled list.
            ASSERT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).writeEntry(entry),
                      rz::GatewayListFile::WriteResult::Written);
        }
        list.setTopicRefresh([this] { ++topicRefreshes; });
        // The name is taken at the moment of connecting, which proves that the gateway was
        // selected before the connection was asked for.
        list.setConnectGateway([this] { connectedTo = state.currentGateway().name; });
    }
    QPushButton* button(const char* name) { return list.findChild<QPushButton*>(name); }
    // Reads the names from the widget, not from the file, so a test can tell what is shown from
    // what is stored.
    QStringList shownNames()
    {
        QStringList names;
        for (int i = 0; i < gateways()->count(); ++i)
            names << gateways()->item(i)->text();
        return names;
    }
    QListWidget* gateways() { return list.findChild<QListWidget*>("lbGateways"); }

    QTemporaryDir dir;
    rz::SecretStore secrets{QDir(dir.path()).filePath("appdata/gtws.key")};
    // Declared before state, which is given its address; likewise newGateway comes before the list
    // dialog that takes it.
    CountingHost host;
    rz::CurrentGateway state{QDir(dir.path()).filePath("docs"), QDir(dir.path()).filePath("appdata"), secrets,
                             &host};
    rz::Labels labels = numberedLabels();
    rz::NewGatewayDialog newGateway{state, labels};
    rz::GatewayListDialog list{state, newGateway, labels};
    QWidget mainWindow;
    rz::ScriptedPrompts prompts;
    int topicRefreshes = 0;
    // Differs from "unnamed", so connecting with the unnamed gateway can be told from not
    // connecting at all.
    QByteArray connectedTo = "<none>";
};

TEST_F(GatewayListDialogTest, ShowsTheGatewaysInFileOrderAtTheRememberedPlace)
{
    list.gatewayListIndex = 2;
    list.showFrom(&mainWindow);
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(shownNames(), (QStringList{"Brno", "Praha", "Ostrava"}));
    EXPECT_EQ(gateways()->currentRow(), 2);
    gateways()->setCurrentRow(1);
    EXPECT_EQ(list.gatewayListIndex, 1);

    list.close();
    // An index past the three rows selects nothing, and the remembered 7 stays as it was instead
    // of being overwritten with -1.
    list.gatewayListIndex = 7;
    list.show();
    EXPECT_EQ(gateways()->currentRow(), -1);
    EXPECT_EQ(list.gatewayListIndex, 7);
    button("sbQuit")->click();
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(GatewayListDialogTest, RemovingTheCurrentGatewayMakesUnnamedCurrent)
{
    state.selectGateway("Praha");
    list.show();
    gateways()->setCurrentRow(0);
    button("sbRemove")->click(); // another gateway: the current one stays
    EXPECT_EQ(state.currentGateway().name, "Praha");
    EXPECT_EQ(host.unnamedDefaults, 0);
    EXPECT_EQ(shownNames(), (QStringList{"Praha", "Ostrava"}));

    // With Brno gone the rows have moved up, so row 0 is now Praha, the current gateway.
    gateways()->setCurrentRow(0);
    button("sbRemove")->click();
    EXPECT_EQ(state.currentGateway().name, "unnamed");
    EXPECT_EQ(host.unnamedDefaults, 1);
    EXPECT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).names(), QList<QByteArray>{"Ostrava"});

    button("sbRemove")->click(); // nothing selected
    EXPECT_EQ(shownNames(), QStringList{"Ostrava"});
}

TEST_F(GatewayListDialogTest, RemoveAllAsksFirst)
{
    list.show();
    // The answer must be queued before the click, because the question is asked and answered while
    // the click is being handled.
    prompts->queueButton(rz::id::No);
    button("sbRemoveAll")->click();
    EXPECT_EQ(prompts->lastText(), "L858");
    EXPECT_EQ(prompts->prompts().back().caption, "L54");
    EXPECT_EQ(prompts->prompts().back().flags, rz::mb::YesNo | rz::mb::IconQuestion);
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_EQ(host.unnamedDefaults, 0);

    prompts->queueButton(rz::id::Yes);
    button("sbRemoveAll")->click();
    EXPECT_TRUE(shownNames().isEmpty());
    // Yes removes the file itself, not just its entries, and the dialog opened again below must
    // take the missing file as an empty list.
    EXPECT_FALSE(QFile::exists(state.gatewayListPath()));
    // No named gateway was selected in this test, yet removing all of them still loads the unnamed
    // defaults.
    EXPECT_EQ(host.unnamedDefaults, 1);
    list.close();
    list.show();
    EXPECT_TRUE(shownNames().isEmpty());
}

TEST_F(GatewayListDialogTest, ConnectSelectsTheGatewayClosesAndConnects)
{
    list.showFrom(&mainWindow);
    gateways()->setCurrentRow(1);
    button("sbConnect")->click();
    EXPECT_TRUE(state.useSelectedGateway());
    EXPECT_EQ(state.currentGateway().name, "Praha");
    // The choice is checked in both places, since the saved gateway must follow the current one.
    EXPECT_EQ(state.savedGateway().name, "Praha");
    EXPECT_EQ(connectedTo, "Praha");
    EXPECT_EQ(topicRefreshes, 1);
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(GatewayListDialogTest, DoubleClickOnAnEmptyListConnectsWithTheCurrentGateway)
{
    QFile::remove(state.gatewayListPath());
    list.show();
    // Item views get their mouse events through the viewport. The list is empty, so the point hits
    // no item, and connecting goes on with the current gateway without a topic refresh.
    QTest::mouseDClick(gateways()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(connectedTo, "unnamed");
    EXPECT_EQ(topicRefreshes, 0);
    EXPECT_FALSE(list.isVisible());
}

TEST_F(GatewayListDialogTest, UnreadableListKeepsItsEntries)
{
    list.show();
    gateways()->setCurrentRow(1);
    QFile::remove(state.gatewayListPath());
    // A folder of the same name takes the file's place, so opening it as a file fails whatever the
    // user's permissions are.
    ASSERT_TRUE(QDir().mkpath(state.gatewayListPath()));
    list.formActivate();
    EXPECT_EQ(shownNames().size(), 3);
    // Row 1 was selected, but the entry cannot be removed from the unreadable list, so its name
    // must stay on show too.
    button("sbRemove")->click();
    EXPECT_EQ(shownNames().size(), 3);
}

} // namespace
