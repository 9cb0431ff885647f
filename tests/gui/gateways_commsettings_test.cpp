/*
 * The tests drive a CommSettingsDialog over a real Link, with its settings file in a temporary
 * folder and the port and modem lists replaced by ones the test fills. Stored values go into the
 * link first, then setUpLink, formActivate or show brings them into the widgets, and OK carries
 * the widgets back into the link's record and settings.ini. The checks therefore compare three
 * places: the widgets, the record and the file. Message boxes are caught by the scripted prompts,
 * so a refusal can be read back as text.
 */
#include "label_table.h"

#include "link/comm.h"
#include "link/commsettingsfile.h"
#include "link/currentgateway.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "link/ui/commsettingsdialog.h"
#include "platform/inifile.h"
#include "platform/secretstore.h"
#include "support/linksettings.h"
#include "texts/labels.h"
#include "windows/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

const QStringList kThreePorts{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"};

class CommSettingsDialogTest : public ::testing::Test
{
  protected:
    // The listers read the fixture's lists when they are called, so a test may change ports,
    // modems or isdnModems later and the dialog sees it the next time it asks. The ISDN modem
    // index starts at -1, which leaves the choice to the stored name until a test sets an index.
    void SetUp() override
    {
        // QFile does not create folders, so this one must exist before a test writes the ISDN
        // modem file into it.
        QDir().mkpath(QDir(dir.path()).filePath("appdata"));
        dialog.setPortLister([this] { return ports; });
        dialog.setModemLister([this] { return modems; });
        dialog.setIsdnModemLister([this] { return isdnModems; });
        changeLinkSettings(link, [](rz::CommSettings& s) {
            s.linkType = rz::LinkSerial;
            s.lanTimeout = 5000;
            s.modemTimeout = 60;
            s.isdnTimeout = 20;
            s.isdnModemIndex = -1;
            s.logAppend = s.logEnabled = true;
        });
    }
    // A widget that is not found is reported by its name before the caller uses the pointer.
    // ASSERT_NE cannot be used here, because it needs a function that returns void.
    template <typename T> T* child(const char* name)
    {
        T* widget = dialog.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is emitted by hand. The items are 0 serial, 1 LAN, 2 modem and 3 ISDN modem.
    void chooseType(int item)
    {
        child<QComboBox>("cbCommType")->setCurrentIndex(item);
        emit child<QComboBox>("cbCommType")->activated(item);
    }
    void ok() { child<QPushButton>("sbOk")->click(); }
    // The temporary folder starts empty, so the file's presence means that an OK went through.
    bool settingsWritten() const { return QFile::exists(state.settingsPath()); }
    // Opens the file anew on each call, so a check after a second OK does not see values read
    // earlier.
    rz::IniFile settings() const { return rz::IniFile(state.settingsPath()); }

    // Members are built in this order and the later ones use the earlier: the folder gives the
    // paths for the secrets and the state, and the dialog takes the link, the state and the
    // labels. Keep the order when adding one.
    QTemporaryDir dir;
    rz::SecretStore secrets{QDir(dir.path()).filePath("appdata/gtws.key")};
    rz::CurrentGateway state{QDir(dir.path()).filePath("docs"), QDir(dir.path()).filePath("appdata"),
                             secrets};
    rz::Labels labels = numberedLabels();
    rz::Link link;
    // A reference to the link's own record, so checks see its present values without fetching it
    // again.
    const rz::Comm& comm = link.record();
    rz::CommSettingsDialog dialog{link, state, labels};
    QStringList ports = kThreePorts;
    QStringList modems;
    QList<QByteArray> isdnModems;
    rz::ScriptedPrompts prompts;
};

// The stored port trades places with the first one in the search order: ttyS2 gives S2, S1, S0. An
// absent port joins the end before the trade, so ttyUSB7 gives USB7, S1, S2, S0. With nothing
// stored the list shows ttyS0, but the record's port name stays empty.
TEST_F(CommSettingsDialogTest, StoredPortIsSelectedAndSearchedFirst)
{
    struct Case {
        QString stored;
        QString selected;
        QStringList search;
        QString portName;
    } cases[] = {
        {"/dev/ttyS2", "/dev/ttyS2", {"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS0"}, "/dev/ttyS2"},
        // Absent now (an unplugged adapter): still the operator's port, tried first.
        {"/dev/ttyUSB7",
         "/dev/ttyUSB7",
         {"/dev/ttyUSB7", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS0"},
         "/dev/ttyUSB7"},
        {"", "/dev/ttyS0", kThreePorts, ""},
    };
    for (const Case& c : cases) {
        changeLinkSettings(link, [&](rz::CommSettings& s) { s.portName = c.stored; });
        dialog.setUpLink();
        EXPECT_EQ(child<QComboBox>("cbComPorts")->currentText(), c.selected);
        EXPECT_EQ(comm.searchPorts, c.search);
        EXPECT_EQ(comm.portName, c.portName);
        EXPECT_EQ(child<QComboBox>("cbCommType")->currentIndex(), 0);
    }
}

TEST_F(CommSettingsDialogTest, NoPortPresentChoosesLan)
{
    ports.clear();
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.portName = ""; });
    dialog.setUpLink();
    EXPECT_TRUE(comm.searchPorts.isEmpty());
    // The stored link type, serial, is selected again afterwards.
    EXPECT_EQ(child<QComboBox>("cbCommType")->currentIndex(), 0);
    // Without a stored type the empty port list decides, and item 1, LAN, is selected together
    // with its time-out field.
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.linkType = rz::LinkNone; });
    dialog.formActivate();
    EXPECT_EQ(child<QComboBox>("cbCommType")->currentIndex(), 1);
    // The dialog is not shown in this test, so isVisible would be false for its children;
    // isVisibleTo tells whether the field would appear with it.
    EXPECT_TRUE(child<QLineEdit>("eTimeResponse")->isVisibleTo(&dialog));
}

// A pseudo-terminal is never among the ports the system lists: typed once,
// it is kept through OK, settings.ini and the next start.
TEST_F(CommSettingsDialogTest, ATypedDevicePathIsKeptAcrossRestarts)
{
    ports.clear();
    dialog.show();
    QComboBox* list = child<QComboBox>("cbComPorts");
    ASSERT_TRUE(list->isEditable());
    list->setFocus();
    list->lineEdit()->clear();
    // Real key events are sent because OK ignores a port set by code, as the serial OK test shows.
    QTest::keyClicks(list->lineEdit(), "/dev/pts/7");
    ok();
    EXPECT_EQ(comm.portName, "/dev/pts/7");
    EXPECT_EQ(comm.searchPorts, QStringList{"/dev/pts/7"});
    EXPECT_EQ(settings().readString("main", "Comport"), "/dev/pts/7");

    // The restart is played by a second link and dialog that get their settings from the file
    // alone, so a path kept only in the first link's memory would fail here.
    rz::Link restartedLink;
    rz::CommSettings stored;
    rz::CommSettingsFile(state.settingsPath()).read(stored);
    restartedLink.applySettings(stored);
    const rz::Comm& restarted = restartedLink.record();
    EXPECT_EQ(restarted.portName, "/dev/pts/7");
    rz::CommSettingsDialog again{restartedLink, state, labels};
    // The ports listed after the restart do not contain the typed path, so it has to come from the
    // stored settings.
    again.setPortLister([] { return kThreePorts; });
    again.setModemLister([] { return QStringList(); });
    again.setIsdnModemLister([] { return QList<QByteArray>(); });
    again.setUpLink();
    EXPECT_EQ(again.findChild<QComboBox*>("cbComPorts")->currentText(), "/dev/pts/7");
    EXPECT_EQ(restarted.portName, "/dev/pts/7");
    EXPECT_EQ(restarted.searchPorts.front(), "/dev/pts/7");
    // The typed path is added to the listed ports and replaces none of them: 3 + 1 = 4.
    EXPECT_EQ(restarted.searchPorts.size(), 4);
}

// Runs OK twice: first with the selection moved by code, which must leave ttyS2 stored although
// the list stands on ttyS0, then with it moved by keys, which must store ttyS0.
TEST_F(CommSettingsDialogTest, SerialOkTakesThePortOnlyWhenTheListWasTouched)
{
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.portName = "/dev/ttyS2"; });
    dialog.show();
    child<QComboBox>("cbComPorts")->setCurrentIndex(0); // by code: not the operator
    ok();
    EXPECT_EQ(comm.portName, "/dev/ttyS2");
    EXPECT_EQ(settings().readString("main", "Comport"), "/dev/ttyS2");

    dialog.show();
    QComboBox* list = child<QComboBox>("cbComPorts");
    list->setFocus();
    // From the stored third port two steps up reach the first: ttyS2, ttyS1, ttyS0. The assertion
    // below makes sure of it before OK is pressed.
    QTest::keyClick(list, Qt::Key_Up); // the operator picks the first port
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentText(), "/dev/ttyS0");
    ok();
    EXPECT_TRUE(dialog.comPortTouched());
    EXPECT_EQ(comm.portName, "/dev/ttyS0");
    EXPECT_EQ(comm.searchPorts, kThreePorts);
    EXPECT_EQ(settings().readString("main", "Comport"), "/dev/ttyS0");
    // The file holds the item's index plus one: serial, item 0, is written as 1, and LAN, item 1,
    // as 2.
    EXPECT_EQ(settings().readInteger("main", "CommType", 0), 1);
}

TEST_F(CommSettingsDialogTest, BadTimeOutChangesNothing)
{
    dialog.show();
    chooseType(1);
    // Empty, zero, not a number, and too large for 32 bits (the limit is 4294967295). The dialog
    // stays open after a refusal, so the next text goes in without showing it again.
    for (const char* text : {"", "0", "12a", "99999999999"}) {
        child<QLineEdit>("eTimeResponse")->setText(text);
        ok();
        EXPECT_EQ(prompts->lastText(), "L963") << text;
        EXPECT_EQ(prompts->prompts().back().caption, "L47");
        // LAN is already chosen in the dialog, but the record must stay serial: the type may not
        // be applied before the time-out has been accepted.
        EXPECT_EQ(comm.linkType, rz::LinkSerial) << text;
        EXPECT_EQ(comm.lanTimeout, 5000u);
        EXPECT_FALSE(settingsWritten());
        EXPECT_TRUE(dialog.isVisible());
    }
    child<QLineEdit>("eTimeResponse")->setText("1500");
    ok();
    EXPECT_EQ(comm.linkType, rz::LinkLan);
    EXPECT_EQ(comm.lanTimeout, 1500u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings().readInteger("main", "LanTimeout", 0), 1500);
    EXPECT_EQ(settings().readInteger("main", "CommType", 0), 2);
    // OK writes the gateway's name along with the link settings; none was selected here, so it is
    // the unnamed one.
    EXPECT_EQ(settings().readString("main", "Gateway"), "unnamed");
}

TEST_F(CommSettingsDialogTest, TypeSwitchShowsTheDeviceAndTimeOutOfTheType)
{
    // The types share one time-out field, so two different values show whose time-out it holds.
    // They are set before show, which loads the settings into the dialog.
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.lanTimeout = 4000;
        s.modemTimeout = 75;
    });
    dialog.show();
    chooseType(1);
    EXPECT_EQ(child<QLabel>("lbSettings2")->text(), "L88");
    EXPECT_EQ(child<QLineEdit>("eTimeResponse")->text(), "4000");
    EXPECT_FALSE(child<QLabel>("lbSettings1")->isVisible());
    EXPECT_FALSE(child<QComboBox>("cbComPorts")->isVisible());

    chooseType(2);
    EXPECT_EQ(child<QLabel>("lbSettings2")->text(), "L733");
    EXPECT_EQ(child<QLabel>("lbSettings1")->text(), "L651");
    EXPECT_EQ(child<QLineEdit>("eTimeResponse")->text(), "75");
    EXPECT_TRUE(child<QComboBox>("cbModems")->isVisible());

    chooseType(0);
    EXPECT_FALSE(child<QLineEdit>("eTimeResponse")->isVisible());
    EXPECT_TRUE(child<QComboBox>("cbComPorts")->isVisible());
    EXPECT_FALSE(child<QComboBox>("cbModems")->isVisible());
}

// The defaults given to the reads, 0 and "x", differ from the expected -1 and empty text, so a key
// that was not written would fail the test.
TEST_F(CommSettingsDialogTest, ModemAndIsdnModemWithEmptyListsStoreMinusOne)
{
    dialog.show();
    chooseType(2);
    ok();
    EXPECT_EQ(comm.linkType, rz::LinkModem);
    EXPECT_EQ(settings().readInteger("main", "modem", 0), -1);
    EXPECT_EQ(settings().readString("main", "modemName", "x"), "");

    dialog.show();
    chooseType(3);
    ok();
    EXPECT_EQ(comm.linkType, rz::LinkIsdnModem);
    EXPECT_EQ(settings().readInteger("main", "IsdnModem", 0), -1);
    EXPECT_EQ(settings().readInteger("main", "IsdnTimeout", 0), 20);
}

TEST_F(CommSettingsDialogTest, IsdnModemIsFoundByName)
{
    isdnModems = {"A", "B", "A"};
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.isdnModemName = "A"; });
    dialog.formActivate();
    EXPECT_EQ(child<QComboBox>("cbIsdnModems")->currentIndex(), 2); // the last equal item
    // The stored name was A, but with ISDN modem as the link type and index 1 stored, row 1 is
    // selected. OK then stores that row's name, B.
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = rz::LinkIsdnModem;
        s.isdnModemIndex = 1;
    });
    dialog.formActivate();
    EXPECT_EQ(child<QComboBox>("cbIsdnModems")->currentIndex(), 1);
    dialog.show();
    ok();
    EXPECT_EQ(comm.isdnModemName, "B");
    EXPECT_EQ(settings().readString("main", "IsdnModemName"), "B");
}

// Opening the dialog probes nothing; the Probe button asks the selected
// modem's port only and names it.
TEST_F(CommSettingsDialogTest, ModemPortIsProbedOnlyOnRequest)
{
    modems = {"/dev/ttyS0", "/dev/ttyS1"};
    QList<int> probed;
    // The first function stands for the real probe and records the index it was asked for; the
    // second only names the port of an index and records nothing.
    dialog.setModemProber(
        [&probed](int index) {
            probed << index;
            return QString("Courier (/dev/ttyS1)");
        },
        [](int index) { return QString("/dev/ttyS%1").arg(index); });
    changeLinkSettings(link, [&](rz::CommSettings& s) {
        s.linkType = rz::LinkModem;
        s.modemIndex = 1;
    });
    dialog.show();
    EXPECT_TRUE(probed.isEmpty());
    QPushButton* probe = child<QPushButton>("sbProbe");
    ASSERT_TRUE(probe->isVisibleTo(&dialog));
    probe->click();
    EXPECT_EQ(probed, QList<int>{1});
    EXPECT_EQ(child<QComboBox>("cbModems")->itemText(1), "Courier (/dev/ttyS1)");
    EXPECT_EQ(child<QLabel>("lbProbe")->text(), "Courier (/dev/ttyS1)");
    // The modem that was not selected keeps its plain port path, since only the probed item is
    // renamed.
    EXPECT_EQ(child<QComboBox>("cbModems")->itemText(0), "/dev/ttyS0");

    chooseType(0);
    EXPECT_FALSE(probe->isVisibleTo(&dialog));
}

TEST_F(CommSettingsDialogTest, DamagedIsdnModemFileGivesAnEmptyListAndIsPutAside)
{
    // This dialog is given no ISDN modem lister, so it reads the list from the file; the fixture's
    // dialog would answer from isdnModems instead.
    rz::CommSettingsDialog fresh{link, state, labels};
    fresh.setPortLister([] { return kThreePorts; });
    const QString path = rz::isdnModemFile(state.appDataFolder());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2015, 'x'));
    file.close();
    // Counted before activation, so that only the messages activation adds are compared.
    const int shown = prompts->count(rz::PromptScript::Prompt::Message);
    fresh.formActivate();
    EXPECT_EQ(fresh.findChild<QComboBox*>("cbIsdnModems")->count(), 0);
    EXPECT_FALSE(QFile::exists(path));
    // The operator is told where the damaged list was kept.
    EXPECT_EQ(prompts->count(rz::PromptScript::Prompt::Message), shown + 1);
    EXPECT_TRUE(prompts->lastText().contains(path + ".damaged"));
    // The size equals the 2015 bytes written above, so the damaged file was kept whole.
    EXPECT_EQ(QFileInfo(path + ".damaged").size(), 2015);
}

TEST_F(CommSettingsDialogTest, LogOptionsAreTakenByOkAndPutBackByCancel)
{
    // A plain widget plays the main window: showFrom disables it, and both Cancel and OK must
    // enable it again.
    QWidget mainWindow;
    dialog.setLogOptions(true, true);
    dialog.showFrom(&mainWindow);
    EXPECT_FALSE(mainWindow.isEnabled());
    child<QCheckBox>("cbSaveLog")->setChecked(false);
    child<QPushButton>("sbCancel")->click();
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(child<QCheckBox>("cbSaveLog")->isChecked());
    EXPECT_FALSE(settingsWritten());

    dialog.showFrom(&mainWindow);
    // The other box is changed this time, so the two checks on the record show that each box
    // reaches its own setting.
    child<QCheckBox>("cbAppendLog")->setChecked(false);
    ok();
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_FALSE(comm.logAppend);
    EXPECT_TRUE(comm.logEnabled);
    // Each default is the opposite of the expected value, so a missing key cannot pass for a
    // stored one.
    EXPECT_FALSE(settings().readBool("main", "Append", true));
    EXPECT_TRUE(settings().readBool("main", "SaveLog", false));
}

} // namespace
