// Going back to "unnamed" (the current gateway removed from the list, or
// the whole list removed) leaves none of the removed gateway's routing
// rows on the pages, so none reaches unnamed.ini or the next gateway, and
// the removed gateway never comes back as the current one.

#include "link/gatewaylistfile.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "shell/radozir.h"
#include "windows/msgbox.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace rz;

namespace
{

// Drives the main window against an emulated gateway to check what is left once the current
// gateway is taken off the list. Both tests start from the fixture's helper, which stores Brno,
// connects, loads two rows into each routing table and disconnects, so Brno is still current but
// offline. They then remove it by either button and look at the tree widgets, the current name and
// the parameter files written by the pages' save buttons. Each loop pass calls the helper again,
// because the pass before it removed Brno.
class UnnamedResetTest : public ProgramTest
{
  protected:
    // "Brno" in the list, pointing at the emulated gateway, connected from
    // the list and disconnected again with both routing tables loaded.
    void loadRoutingFromBrno()
    {
        // Two R and two A registers give each table two rows, the counts checked after loading.
        emulator.setRegister("R00", "3,07:00/19:00,31,0");
        emulator.setRegister("R01", "5,20:00/06:00,52,1");
        emulator.setRegister("A00", "+420601111,77");
        emulator.setRegister("A01", "602222,,15");
        const GatewayEntry entry{"Brno", "127.0.0.1", QByteArray::number(emulator.telnetPort()),
                                 "2222", "admin",     "s3cret",
                                 "",     ""};
        ASSERT_EQ(GatewayListFile(program->gateways.gatewayListPath(), program->secrets).writeEntry(entry),
                  GatewayListFile::WriteResult::Written);

        // The entry is reached by address and port, so the link type is set to LAN before Connect
        // is clicked.
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        GatewayListDialog& list = program->linkDialogs.gatewayListDialog;
        program->mainWindow().toolButton("tbList")->click();
        list.findChild<QListWidget*>("lbGateways")->setCurrentRow(0);
        // Queued before the click, because the connection is already up when the click returns and
        // a prompt raised on the way needs its answer waiting.
        prompts->queueAnswer(false);
        list.findChild<QPushButton*>("sbConnect")->click();
        ASSERT_TRUE(program->link.record().connected);
        ASSERT_EQ(program->gateways.currentGateway().name, "Brno");

        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrLoad")->click();
        program->mainWindow().jumpToTopic(38);
        child<QPushButton>("sbAutoLoad")->click();
        // Without these counts the later checks for zero rows would also pass if nothing had ever
        // been loaded.
        ASSERT_EQ(child<QTreeWidget>("lvLcr")->topLevelItemCount(), 2);
        ASSERT_EQ(child<QTreeWidget>("lvAuto")->topLevelItemCount(), 2);

        program->mainWindow().toolButton("tbDisconnect")->click();
        ASSERT_FALSE(program->link.record().connected);
    }
};

TEST_F(UnnamedResetTest, RemovingTheCurrentGatewayEmptiesTheRoutingListsOfItsPages)
{
    // One way of removing the gateway: the button to click, and whether it needs a queued Yes.
    struct Road {
        const char* button;
        bool asks;
    };
    for (const Road road : {Road{"sbRemove", false}, Road{"sbRemoveAll", true}}) {
        SCOPED_TRACE(road.button);
        loadRoutingFromBrno();
        const QString unnamedFile = program->gateways.defaultParamFile();
        // A file left by the previous pass could otherwise be mistaken for the one saved below.
        QFile::remove(unnamedFile);

        GatewayListDialog& list = program->linkDialogs.gatewayListDialog;
        program->mainWindow().toolButton("tbList")->click();
        list.findChild<QListWidget*>("lbGateways")->setCurrentRow(0);
        if (road.asks)
            prompts->queueButton(id::Yes);
        list.findChild<QPushButton*>(road.button)->click();
        list.findChild<QPushButton*>("sbQuit")->click();

        EXPECT_EQ(program->gateways.currentGateway().name, "unnamed");
        EXPECT_EQ(child<QTreeWidget>("lvLcr")->topLevelItemCount(), 0);
        EXPECT_EQ(child<QTreeWidget>("lvAuto")->topLevelItemCount(), 0);
        EXPECT_EQ(child<QTreeWidget>("lvExt")->topLevelItemCount(), 0);

        // What each page's Save to file writes into unnamed.ini.
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrSaveFile")->click();
        program->mainWindow().jumpToTopic(38);
        child<QPushButton>("sbAutoSaveFile")->click();
        Parametres stored;
        GatewayIdentity storedIdentity;
        // A failed load must stop the test here, since a freshly built Parametres could look just
        // like a file with no rows.
        ASSERT_TRUE(ParamFile(storedIdentity, nullptr).loadFromFile(stored, unnamedFile, MaskAll));
        EXPECT_TRUE(stored.lcr.rows.isEmpty()) << stored.lcr.rows.size();
        EXPECT_TRUE(stored.autorouting.rows.isEmpty()) << stored.autorouting.rows.size();
    }
}

TEST_F(UnnamedResetTest, ARemovedGatewayDoesNotComeBackAtTheNextDisconnect)
{
    for (const char* button : {"sbRemove", "sbRemoveAll"}) {
        SCOPED_TRACE(button);
        loadRoutingFromBrno();
        // Brno's parameter file holds its two LCR rows.
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrSaveFile")->click();
        // The path is read while Brno is still the saved gateway; after the removal it could no
        // longer be asked for this way.
        const QString brnoFile = QFile::decodeName(program->gateways.savedGateway().file);
        auto lcrRowsIn = [](const QString& file) -> qsizetype {
            Parametres stored;
            GatewayIdentity storedIdentity;
            // -1 keeps an unreadable file apart from one that loads with no rows, so a missing
            // unnamed.ini fails the final comparison with 0.
            if (!ParamFile(storedIdentity, nullptr).loadFromFile(stored, file, MaskAll))
                return -1;
            return stored.lcr.rows.size();
        };
        ASSERT_EQ(lcrRowsIn(brnoFile), 2);

        GatewayListDialog& list = program->linkDialogs.gatewayListDialog;
        program->mainWindow().toolButton("tbList")->click();
        list.findChild<QListWidget*>("lbGateways")->setCurrentRow(0);
        if (QByteArray(button) == "sbRemoveAll")
            prompts->queueButton(id::Yes);
        list.findChild<QPushButton*>(button)->click();
        list.findChild<QPushButton*>("sbQuit")->click();

        // Connected with an address and login typed in, then disconnected.
        connectOverTelnet();
        ASSERT_TRUE(program->link.record().connected);
        // This disconnect is the step under test: the name and status panel checked next must not
        // fall back to Brno.
        program->mainWindow().toolButton("tbDisconnect")->click();
        ASSERT_FALSE(program->link.record().connected);

        EXPECT_EQ(program->gateways.currentGateway().name, "unnamed");
        EXPECT_EQ(program->mainWindow().statusPanel(0).toStdString(),
                  ("unnamed : " + toUi(program->label(214))).toStdString());
        // The LCR page's Save to file writes unnamed.ini, never Brno's file.
        const QString unnamedFile = program->gateways.defaultParamFile();
        // Removed first, so that its existence afterwards proves this save created it.
        QFile::remove(unnamedFile);
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrSaveFile")->click();
        // The page is expected to be empty by now, so a save that went to Brno's file would turn
        // its 2 rows into 0.
        EXPECT_EQ(lcrRowsIn(brnoFile), 2);
        EXPECT_TRUE(QFile::exists(unnamedFile));
        EXPECT_EQ(lcrRowsIn(unnamedFile), 0);
    }
}

} // namespace
