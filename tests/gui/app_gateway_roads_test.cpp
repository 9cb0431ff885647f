// Every road that changes a gateway (removed, renamed, moved to another
// file, saved as, a connect given up or failed, a Disconnect) leaves every
// place that keeps it in line with the list: a page's Save to file writes
// the file the list names and no other, and the status bar, the caption,
// the proposed export names, settings.ini and gtws.ini agree with it.

#include "link/gatewaylistfile.h"
#include "link/ui/commsettingsdialog.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "shell/radozir.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

using namespace rz;

namespace
{

QString clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class GatewayRoadsTest : public ProgramTest
{
  public:
    QString documents() const { return program->gateways.documentsFolder(); }
    QString docPath(const QString& relative) const { return clean(QDir(documents()).filePath(relative)); }
    QString brnoFile() const { return docPath("Brno/Brno.ini"); }
    GatewayListDialog& list() { return program->linkDialogs.gatewayListDialog; }
    NewGatewayDialog& gatewayDialog() { return program->linkDialogs.newGatewayDialog; }

    void writeBrno(const QByteArray& port, const QByteArray& user, const QByteArray& password)
    {
        const GatewayEntry entry{
            "Brno", "127.0.0.1", port, "2222", user, password, QFile::encodeName(brnoFile()), ""};
        ASSERT_EQ(GatewayListFile(program->gateways.gatewayListPath(), program->secrets).writeEntry(entry),
                  GatewayListFile::WriteResult::Written);
    }

    // The list opened with entry `row` selected (none when -1); `button` clicked.
    void clickInList(const char* button, int row = 0)
    {
        program->mainWindow().toolButton("tbList")->click();
        list().findChild<QListWidget*>("lbGateways")->setCurrentRow(row);
        list().findChild<QPushButton*>(button)->click();
    }
    void connectFromList()
    {
        prompts->queueAnswer(false);
        clickInList("sbConnect");
        ASSERT_TRUE(program->link.record().connected);
    }
    void disconnect()
    {
        program->mainWindow().toolButton("tbDisconnect")->click();
        ASSERT_FALSE(program->link.record().connected);
    }

    // "Brno" connected from the list, its LCR table loaded from the gateway
    // and saved to Brno's file by the page, then disconnected.
    void brnoWithItsTableSaved()
    {
        emulator.setRegister("R00", "3,07:00/19:00,31,0");
        emulator.setRegister("R01", "5,20:00/06:00,52,1");
        writeBrno(QByteArray::number(emulator.telnetPort()), "admin", "s3cret");
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        connectFromList();
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrLoad")->click();
        ASSERT_EQ(child<QTreeWidget>("lvLcr")->topLevelItemCount(), 2);
        saveLcrToFile();
        ASSERT_EQ(lcrRowsIn(brnoFile()), 2);
        disconnect();
    }

    void saveLcrToFile()
    {
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrSaveFile")->click();
    }
    qsizetype lcrRowsIn(const QString& file)
    {
        Parametres stored;
        GatewayIdentity storedIdentity;
        if (!ParamFile(storedIdentity, nullptr).loadFromFile(stored, file, MaskAll))
            return -1;
        return stored.lcr.rows.size();
    }

    // The menu's Connect; its address dialog answered with `answer`.
    void menuConnect(std::function<void(InsertIpDialog*)> answer)
    {
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        InsertIpDialog* dialog = &program->connect.fInsertIp();
        connectgui::whenShown(dialog, [dialog, answer] { answer(dialog); });
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
    }
    void menuConnectGivenUp()
    {
        menuConnect([](InsertIpDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        ASSERT_FALSE(program->link.record().connected);
    }
    void menuConnectTyped(quint16 port)
    {
        menuConnect([port](InsertIpDialog* dialog) {
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText("admin");
            dialog->edit(3)->setText("s3cret");
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
    }

    // Edit of the list's first gateway: `change` fills the dialog, then OK.
    void editBrno(std::function<void(NewGatewayDialog&)> change)
    {
        clickInList("sbEdit");
        ASSERT_TRUE(gatewayDialog().isVisible());
        change(gatewayDialog());
        gatewayDialog().findChild<QPushButton*>("sbOk")->click();
        ASSERT_TRUE(gatewayDialog().newGatewayAccepted);
        list().findChild<QPushButton*>("sbQuit")->click();
    }
    static void setField(NewGatewayDialog& dialog, const char* name, const QString& text)
    {
        dialog.findChild<QLineEdit*>(name)->setText(text);
    }

    QByteArray settingsGateway() const
    {
        return IniFile(program->gateways.settingsPath()).readString("main", "Gateway", "<none>");
    }
};

struct Road;

// The roads that change a gateway, each run after "Brno" was connected from
// the list, its LCR table loaded and saved, and the link closed again.
class GatewayRoads : public GatewayRoadsTest, public ::testing::WithParamInterface<Road>
{
  public:
    // --- the roads ----------------------------------------------------------------------------------

    void givenUp() { menuConnectGivenUp(); }
    void failed()
    {
        // Nothing listens there: the connect reports the refusal.
        menuConnectTyped(1);
        ASSERT_FALSE(program->link.record().connected);
    }
    void asUnnamed()
    {
        menuConnectTyped(emulator.telnetPort());
        ASSERT_TRUE(program->link.record().connected);
        disconnect();
    }
    void removeAfterGivenUp()
    {
        givenUp();
        clickInList("sbRemove");
        list().findChild<QPushButton*>("sbQuit")->click();
        asUnnamed();
    }
    void removeAllAfterGivenUp()
    {
        givenUp();
        prompts->queueButton(id::Yes);
        clickInList("sbRemoveAll");
        list().findChild<QPushButton*>("sbQuit")->click();
        asUnnamed();
    }
    // Typed as the operator does: the file follows the new name.
    void rename()
    {
        editBrno([](NewGatewayDialog& d) { setField(d, "edName", "Praha"); });
    }
    void renameAfterGivenUp()
    {
        givenUp();
        rename();
        asUnnamed();
    }
    void fileMoved()
    {
        editBrno([this](NewGatewayDialog& d) { setField(d, "edFile", docPath("Moved/Brno2.ini")); });
    }
    void fileMovedAfterGivenUp()
    {
        givenUp();
        fileMoved();
        asUnnamed();
    }
    void saveAsConnected()
    {
        connectFromList();
        QDir().mkpath(docPath("Other"));
        prompts->queueFileName(docPath("Other/other"));
        emit program->mainWindow().action("mSaveAs")->triggered();
        disconnect();
    }
    void saveAsConnectedAsUnnamed()
    {
        menuConnectTyped(emulator.telnetPort());
        ASSERT_TRUE(program->link.record().connected);
        prompts->queueFileName(docPath("Elsewhere.ini"));
        emit program->mainWindow().action("mSaveAs")->triggered();
        disconnect();
    }
};

struct Road {
    const char* name;
    void (GatewayRoads::*run)();
    const char* gateway;      // current afterwards
    const char* target;       // relative to the documents folder: the file Save to file writes
    QList<QByteArray> listed; // the sections of gtws.ini
    qsizetype lcrRows;        // what the page holds and writes
};
void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

const Road kRoads[] = {
    {"ConnectGivenUp", &GatewayRoads::givenUp, "Brno", "Brno/Brno.ini", {"Brno"}, 2},
    {"ConnectFailed", &GatewayRoads::failed, "Brno", "Brno/Brno.ini", {"Brno"}, 2},
    {"ConnectAsUnnamedThenDisconnect", &GatewayRoads::asUnnamed, "Brno", "Brno/Brno.ini", {"Brno"}, 2},
    {"RemoveAfterConnectGivenUp", &GatewayRoads::removeAfterGivenUp, "unnamed", "unnamed.ini", {}, 0},
    {"RemoveAllAfterConnectGivenUp", &GatewayRoads::removeAllAfterGivenUp, "unnamed", "unnamed.ini", {}, 0},
    {"Rename", &GatewayRoads::rename, "Praha", "Praha/Praha.ini", {"Praha"}, 2},
    {"RenameAfterConnectGivenUp",
     &GatewayRoads::renameAfterGivenUp,
     "Praha",
     "Praha/Praha.ini",
     {"Praha"},
     2},
    {"FileMoved", &GatewayRoads::fileMoved, "Brno", "Moved/Brno2.ini", {"Brno"}, 2},
    {"FileMovedAfterConnectGivenUp",
     &GatewayRoads::fileMovedAfterGivenUp,
     "Brno",
     "Moved/Brno2.ini",
     {"Brno"},
     2},
    {"SaveAsWhileConnected", &GatewayRoads::saveAsConnected, "Brno", "Other/other.ini", {"Brno"}, 2},
    {"SaveAsWhileConnectedAsUnnamed",
     &GatewayRoads::saveAsConnectedAsUnnamed,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     2},
};

TEST_P(GatewayRoads, ASaveToFileWritesTheFileTheListNames)
{
    const Road& road = GetParam();
    brnoWithItsTableSaved();
    const QByteArray brnoBefore = bytesOf(brnoFile());

    (this->*road.run)();
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(bytesOf(brnoFile()), brnoBefore) << "the road itself wrote Brno's file";
    const QString target = docPath(road.target);
    // Marked, so that a save into it shows even when it writes the same rows.
    const QByteArray marker = "; left alone\r\n";
    if (target != brnoFile())
        writeFile(brnoFile(), marker);
    QFile::remove(target);
    saveLcrToFile();
    EXPECT_TRUE(QFile::exists(target)) << target.toStdString();
    EXPECT_EQ(lcrRowsIn(target), road.lcrRows);
    if (target != brnoFile()) {
        EXPECT_EQ(bytesOf(brnoFile()), marker) << "the old file was written";
    }

    EXPECT_EQ(program->mainWindow().statusPanel(0).toStdString(),
              (QString::fromLatin1(road.gateway) + " : " + toUi(program->label(214))).toStdString());
    const QString caption = program->mainWindow().windowTitle();
    EXPECT_TRUE(caption.endsWith(" " + target) || caption.endsWith(" " + QDir::toNativeSeparators(target)))
        << caption.toStdString();
    const QString logFile = child<QLineEdit>("edLogFile")->text();
    EXPECT_EQ(clean(QFileInfo(logFile).absolutePath()).toStdString(),
              clean(QFileInfo(target).absolutePath()).toStdString());
    EXPECT_EQ(settingsGateway().toStdString(), road.gateway);
    GatewayListFile listed(program->gateways.gatewayListPath(), program->secrets);
    EXPECT_EQ(listed.names().join(' ').toStdString(), QByteArrayList(road.listed).join(' ').toStdString());
    if (!road.listed.isEmpty()) {
        EXPECT_EQ(clean(QFile::decodeName(listed.fileOf(road.gateway))).toStdString(), target.toStdString());
    }
}

struct RoadName {
    std::string operator()(const ::testing::TestParamInfo<Road>& info) const { return info.param.name; }
};
INSTANTIATE_TEST_SUITE_P(Roads, GatewayRoads, ::testing::ValuesIn(kRoads), RoadName());

// The list's Connect without a selection connects to the current gateway as
// it stands: after an Edit of its address and login, as the list now holds it.
TEST_F(GatewayRoadsTest, AnEditedAddressAndLoginAreWhatTheNextConnectUses)
{
    changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
    writeBrno("1", "nobody", "wrong");
    clickInList("sbConnect"); // nothing listens at port 1
    ASSERT_FALSE(program->link.record().connected);
    ASSERT_EQ(program->gateways.currentGateway.name, "Brno");

    editBrno([this](NewGatewayDialog& d) {
        setField(d, "edPort", QString::number(emulator.telnetPort()));
        setField(d, "edUser", "admin");
        setField(d, "edPassword", "s3cret");
    });
    prompts->queueAnswer(false);
    clickInList("sbConnect", -1);
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_EQ(program->gateways.currentGateway.port, emulator.telnetPort());
    EXPECT_EQ(program->gateways.currentGateway.username.toStdString(), "admin");
    EXPECT_EQ(program->mainWindow().statusPanel(0).left(5), "Brno ");
}

// Opening the communication settings shows the ports present now; only OK
// puts the shown choice into the link and settings.ini.
TEST_F(GatewayRoadsTest, CommunicationSettingsChangeNothingUntilOk)
{
    CommSettingsDialog& dialog = program->linkDialogs.commSettingsDialog;
    const QStringList atStart{"/dev/ttyS1", "/dev/ttyS0"};
    changeLinkSettings(program->link, [&](CommSettings& s) {
        s.linkType = LinkSerial;
        s.portName = "/dev/ttyS1";
        s.searchPorts = atStart;
    });
    // An adapter plugged in since the start.
    dialog.setPortLister([] { return QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"}; });
    const QByteArray settingsBefore = bytesOf(program->gateways.settingsPath());

    for (const char* road : {"Cancel", "Escape"}) {
        SCOPED_TRACE(road);
        emit program->mainWindow().action("mCommSett")->triggered();
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QComboBox*>("cbComPorts")->count(), 3);
        QCheckBox* saveLog = dialog.findChild<QCheckBox*>("cbSaveLog");
        saveLog->setChecked(!saveLog->isChecked());
        if (QByteArray(road) == "Cancel")
            dialog.findChild<QPushButton*>("sbCancel")->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(saveLog->isChecked(), program->link.record().logEnabled);
        EXPECT_EQ(program->link.record().searchPorts.join(' ').toStdString(),
                  atStart.join(' ').toStdString());
        EXPECT_EQ(program->link.record().portName, "/dev/ttyS1");
        EXPECT_EQ(bytesOf(program->gateways.settingsPath()), settingsBefore);
    }

    emit program->mainWindow().action("mCommSett")->triggered();
    dialog.findChild<QPushButton*>("sbOk")->click();
    EXPECT_EQ(program->link.record().searchPorts, (QStringList{"/dev/ttyS1", "/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(program->link.record().portName, "/dev/ttyS1");
    EXPECT_EQ(IniFile(program->gateways.settingsPath()).readString("main", "Comport"), "/dev/ttyS1");
}

} // namespace
