// Every road that changes a gateway (removed, renamed, moved to another
// file, saved as, a connect given up or failed, a Disconnect) leaves every
// place that keeps it in line with the list: a page's Save to file writes
// the file the list names and no other, and the status bar, the caption,
// the proposed export names, settings.ini and gtws.ini agree with it. The
// pages hold the configuration of the file the window names: a Disconnect
// that brings back another gateway and an Edit onto a file that exists load
// it, after offering to save what the pages changed to the file they came from.

#include "link/gatewaylistfile.h"
#include "link/ui/commsettingsdialog.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "shell/radozir.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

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
        writeGateway({"Brno", "127.0.0.1", port, "2222", user, password, QFile::encodeName(brnoFile()), ""});
    }
    void writeGateway(const GatewayEntry& entry)
    {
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
        const std::optional<Parametres> stored = recordIn(file);
        return stored ? stored->lcr.rows.size() : -1;
    }
    static std::optional<Parametres> recordIn(const QString& file)
    {
        Parametres stored;
        GatewayIdentity storedIdentity;
        if (!QFile::exists(file) || !ParamFile(storedIdentity, nullptr).loadFromFile(stored, file, MaskAll))
            return std::nullopt;
        return stored;
    }
    static QList<QByteArray> lcrRowsOf(const QString& file)
    {
        const std::optional<Parametres> stored = recordIn(file);
        return stored ? stored->lcr.rows : QList<QByteArray>{"<missing>"};
    }
    qsizetype lcrRowsShown() { return child<QTreeWidget>("lvLcr")->topLevelItemCount(); }
    QString unnamedFile() const { return docPath("unnamed.ini"); }

    // The table another gateway holds: three rows, none of them Brno's.
    void otherGatewaysTable()
    {
        emulator.setRegister("R00", "7,01:00/02:00,11,0");
        emulator.setRegister("R01", "8,02:00/03:00,12,1");
        emulator.setRegister("R02", "9,03:00/04:00,13,0");
    }
    void loadLcrFromGateway(qsizetype rows)
    {
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrLoad")->click();
        ASSERT_EQ(lcrRowsShown(), rows);
    }
    // The close's question, "save the changes?", as often as it was asked.
    qsizetype saveQuestions()
    {
        const QString question = toUi(program->label(456));
        qsizetype asked = 0;
        for (const PromptScript::Prompt& prompt : prompts->prompts())
            asked += prompt.text == question ? 1 : 0;
        return asked;
    }
    QString statusPanel() { return program->mainWindow().statusPanel(0); }
    QString statusOf(const char* gateway)
    {
        return QString::fromLatin1(gateway) + " : " + toUi(program->label(214));
    }
    bool captionNames(const QString& file)
    {
        const QString caption = program->mainWindow().windowTitle();
        return caption.endsWith(" " + file) || caption.endsWith(" " + QDir::toNativeSeparators(file));
    }
    // The folder the voice page proposes its file in.
    QString voiceFolder() { return clean(QFileInfo(child<QLineEdit>("edVoiceFile")->text()).absolutePath()); }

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
    // What the LCR page holds and writes: Brno's table, the defaults of a
    // gateway whose file a Disconnect finds missing, or nothing after a
    // reset to "unnamed".
    enum Table { Brnos, Defaults, Emptied } table;
};
void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

const Road kRoads[] = {
    {"ConnectGivenUp", &GatewayRoads::givenUp, "Brno", "Brno/Brno.ini", {"Brno"}, Road::Brnos},
    {"ConnectFailed", &GatewayRoads::failed, "Brno", "Brno/Brno.ini", {"Brno"}, Road::Brnos},
    {"ConnectAsUnnamedThenDisconnect",
     &GatewayRoads::asUnnamed,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     Road::Brnos},
    {"RemoveAfterConnectGivenUp",
     &GatewayRoads::removeAfterGivenUp,
     "unnamed",
     "unnamed.ini",
     {},
     Road::Emptied},
    {"RemoveAllAfterConnectGivenUp",
     &GatewayRoads::removeAllAfterGivenUp,
     "unnamed",
     "unnamed.ini",
     {},
     Road::Emptied},
    {"Rename", &GatewayRoads::rename, "Praha", "Praha/Praha.ini", {"Praha"}, Road::Brnos},
    // The Disconnect finds the renamed gateway's file missing: its defaults.
    {"RenameAfterConnectGivenUp",
     &GatewayRoads::renameAfterGivenUp,
     "Praha",
     "Praha/Praha.ini",
     {"Praha"},
     Road::Defaults},
    {"FileMoved", &GatewayRoads::fileMoved, "Brno", "Moved/Brno2.ini", {"Brno"}, Road::Brnos},
    {"FileMovedAfterConnectGivenUp",
     &GatewayRoads::fileMovedAfterGivenUp,
     "Brno",
     "Moved/Brno2.ini",
     {"Brno"},
     Road::Defaults},
    {"SaveAsWhileConnected",
     &GatewayRoads::saveAsConnected,
     "Brno",
     "Other/other.ini",
     {"Brno"},
     Road::Brnos},
    {"SaveAsWhileConnectedAsUnnamed",
     &GatewayRoads::saveAsConnectedAsUnnamed,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     Road::Brnos},
};

TEST_P(GatewayRoads, ASaveToFileWritesTheFileTheListNames)
{
    const Road& road = GetParam();
    brnoWithItsTableSaved();
    const QByteArray brnoBefore = bytesOf(brnoFile());
    const QList<QByteArray> tables[] = {
        lcrRowsOf(brnoFile()), lcrRowsOf(program->pageHost.defaultsFile()), {}};
    ASSERT_NE(tables[Road::Brnos], tables[Road::Defaults]);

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
    EXPECT_EQ(lcrRowsOf(target), tables[road.table]);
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
    EXPECT_EQ(voiceFolder().toStdString(), clean(QFileInfo(target).absolutePath()).toStdString());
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
    ASSERT_EQ(program->gateways.currentGateway().name, "Brno");

    editBrno([this](NewGatewayDialog& d) {
        setField(d, "edPort", QString::number(emulator.telnetPort()));
        setField(d, "edUser", "admin");
        setField(d, "edPassword", "s3cret");
    });
    prompts->queueAnswer(false);
    clickInList("sbConnect", -1);
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_EQ(program->gateways.currentGateway().port, emulator.telnetPort());
    EXPECT_EQ(program->gateways.currentGateway().username.toStdString(), "admin");
    EXPECT_EQ(program->mainWindow().statusPanel(0).left(5), "Brno ");
}

// Opening the communication settings shows the ports present now, and the
// serial search tries them from then on, the chosen port first; only OK
// changes the port choice and settings.ini.
TEST_F(GatewayRoadsTest, CommunicationSettingsRefreshTheSearchOrderAndChangeTheChoiceOnlyOnOk)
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
    const QStringList refreshed{"/dev/ttyS1", "/dev/ttyS0", "/dev/ttyUSB0"};
    const QByteArray settingsBefore = bytesOf(program->gateways.settingsPath());

    for (const char* road : {"Cancel", "Escape"}) {
        SCOPED_TRACE(road);
        emit program->mainWindow().action("mCommSett")->triggered();
        ASSERT_TRUE(dialog.isVisible());
        QComboBox* ports = dialog.findChild<QComboBox*>("cbComPorts");
        EXPECT_EQ(ports->count(), 3);
        EXPECT_EQ(program->link.record().searchPorts.join(' ').toStdString(),
                  refreshed.join(' ').toStdString());
        ports->setCurrentIndex(2);
        emit ports->activated(2);
        QCheckBox* saveLog = dialog.findChild<QCheckBox*>("cbSaveLog");
        saveLog->setChecked(!saveLog->isChecked());
        if (QByteArray(road) == "Cancel")
            dialog.findChild<QPushButton*>("sbCancel")->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(saveLog->isChecked(), program->link.record().logEnabled);
        EXPECT_EQ(program->link.record().searchPorts.join(' ').toStdString(),
                  refreshed.join(' ').toStdString());
        EXPECT_EQ(program->link.record().portName, "/dev/ttyS1");
        EXPECT_EQ(bytesOf(program->gateways.settingsPath()), settingsBefore);
    }

    emit program->mainWindow().action("mCommSett")->triggered();
    dialog.findChild<QPushButton*>("sbOk")->click();
    EXPECT_EQ(program->link.record().searchPorts, (QStringList{"/dev/ttyS1", "/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(program->link.record().portName, "/dev/ttyS1");
    EXPECT_EQ(IniFile(program->gateways.settingsPath()).readString("main", "Comport"), "/dev/ttyS1");
}

// --- the pages hold the configuration of the file the window names ---------------------------------------

// "Brno" selected before, then the menu's Connect as "unnamed" to another
// gateway whose table is loaded: the Disconnect brings Brno back, and with
// it Brno's file into the pages, after the close's question for the file
// the connection named.
struct ReturnRoad {
    const char* name;
    int answer;
    bool thenClose;
    bool unnamedWritten; // unnamed.ini holds the other gateway's table
};
void PrintTo(const ReturnRoad& road, std::ostream* os)
{
    *os << road.name;
}

class DisconnectReturn : public GatewayRoadsTest, public ::testing::WithParamInterface<ReturnRoad>
{
};

TEST_P(DisconnectReturn, LoadsTheFileOfTheGatewayItBringsBack)
{
    const ReturnRoad& road = GetParam();
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    const QList<QByteArray> brnoRows = lcrRowsOf(brnoFile());
    const QByteArray brnoBefore = bytesOf(brnoFile());
    ASSERT_FALSE(QFile::exists(unnamedFile()));

    otherGatewaysTable();
    menuConnectTyped(emulator.telnetPort());
    ASSERT_TRUE(program->link.record().connected);
    loadLcrFromGateway(3);
    ASSERT_FALSE(HasFatalFailure());
    const QList<QByteArray> otherRows = {"7,01:00/02:00,11,0,", "8,02:00/03:00,12,1,", "9,03:00/04:00,13,0,"};

    const qsizetype asked = saveQuestions();
    prompts->queueButton(road.answer);
    disconnect();
    EXPECT_EQ(saveQuestions(), asked + 1) << "the close's question, once";
    EXPECT_EQ(statusPanel().toStdString(), statusOf("Brno").toStdString());
    EXPECT_TRUE(captionNames(brnoFile())) << program->mainWindow().windowTitle().toStdString();
    EXPECT_EQ(lcrRowsShown(), brnoRows.size()) << "the pages hold Brno's table";
    EXPECT_EQ(bytesOf(brnoFile()), brnoBefore) << "the Disconnect wrote Brno's file";
    if (road.unnamedWritten)
        EXPECT_EQ(lcrRowsOf(unnamedFile()), otherRows);
    else
        EXPECT_FALSE(QFile::exists(unnamedFile()));
    const QByteArray unnamedAfter = bytesOf(unnamedFile());

    if (road.thenClose) {
        prompts->queueButton(id::Yes);
        EXPECT_TRUE(program->mainWindow().close());
        EXPECT_EQ(saveQuestions(), asked + 1) << "nothing changed since Brno's file was loaded";
    } else {
        saveLcrToFile();
    }
    EXPECT_EQ(lcrRowsOf(brnoFile()), brnoRows);
    EXPECT_EQ(bytesOf(unnamedFile()), unnamedAfter);
}

const ReturnRoad kReturnRoads[] = {
    {"SaveAnsweredYes", id::Yes, false, true},
    {"SaveAnsweredNo", id::No, false, false},
    {"SaveAnsweredNoThenTheWindowClosed", id::No, true, false},
};
struct ReturnRoadName {
    std::string operator()(const ::testing::TestParamInfo<ReturnRoad>& info) const { return info.param.name; }
};
INSTANTIATE_TEST_SUITE_P(Roads, DisconnectReturn, ::testing::ValuesIn(kReturnRoads), ReturnRoadName());

// The window closed while connected as "unnamed": the one question is for
// the connection's file, and Brno's file, which the Disconnect brings back,
// is left alone.
TEST_F(GatewayRoadsTest, TheCloseWhileConnectedAsUnnamedSavesToTheConnectionsFileOnly)
{
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray brnoBefore = bytesOf(brnoFile());
    otherGatewaysTable();
    menuConnectTyped(emulator.telnetPort());
    ASSERT_TRUE(program->link.record().connected);
    loadLcrFromGateway(3);
    ASSERT_FALSE(HasFatalFailure());

    const qsizetype asked = saveQuestions();
    prompts->queueButton(id::Yes);
    EXPECT_TRUE(program->mainWindow().close());
    EXPECT_EQ(saveQuestions(), asked + 1);
    EXPECT_EQ(lcrRowsIn(unnamedFile()), 3);
    EXPECT_EQ(bytesOf(brnoFile()), brnoBefore);
}

// An Edit that points the current gateway at a parameter file that exists
// loads that file; what the pages changed may first go to the old file.
struct FileEdit {
    const char* name;
    bool pagesChanged;
    int answer;
    bool changesSaved; // Brno's file takes the changed PIN
};
void PrintTo(const FileEdit& edit, std::ostream* os)
{
    *os << edit.name;
}

class EditOntoAFile : public GatewayRoadsTest, public ::testing::WithParamInterface<FileEdit>
{
  public:
    QString otherFile() const { return docPath("Other/Other.ini"); }
    const QList<QByteArray> otherRows{"7,01:00/02:00,11,0,", "8,02:00/03:00,12,1,", "9,03:00/04:00,13,0,"};

    // Another gateway's configuration: the shipped defaults with its own PIN and LCR table.
    void writeOtherFile()
    {
        Parametres other;
        GatewayIdentity identity;
        ParamFile io(identity, nullptr);
        io.loadFromFile(other, program->pageHost.defaultsFile(), MaskAll);
        other.system.pin = "1111";
        other.lcr.rows = otherRows;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile()).absolutePath()));
        ASSERT_TRUE(io.saveToFile(other, otherFile(), MaskAll));
    }
    QByteArray pinShown() { return child<QLineEdit>("edSystemPin")->text().toLatin1(); }
};

TEST_P(EditOntoAFile, LoadsThatFile)
{
    const FileEdit& edit = GetParam();
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    writeOtherFile();
    ASSERT_FALSE(HasFatalFailure());
    // Everything saved first, so only the change below is left unsaved.
    program->mainWindow().toolButton("tbSave")->click();
    ASSERT_FALSE(program->params.anyDirty());
    const QList<QByteArray> brnoRows = lcrRowsOf(brnoFile());
    const QByteArray brnoPin = recordIn(brnoFile())->system.pin;
    ASSERT_NE(brnoPin, "4321");
    ASSERT_NE(brnoPin, "1111");
    const QByteArray brnoBefore = bytesOf(brnoFile());
    if (edit.pagesChanged)
        child<QLineEdit>("edSystemPin")->setText("4321");

    const qsizetype asked = saveQuestions();
    if (edit.pagesChanged)
        prompts->queueButton(edit.answer);
    editBrno([this](NewGatewayDialog& d) { setField(d, "edFile", otherFile()); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(saveQuestions(), asked + (edit.pagesChanged ? 1 : 0));
    EXPECT_TRUE(captionNames(otherFile())) << program->mainWindow().windowTitle().toStdString();
    EXPECT_EQ(pinShown(), "1111");
    EXPECT_EQ(lcrRowsShown(), otherRows.size());
    if (edit.changesSaved) {
        EXPECT_EQ(recordIn(brnoFile())->system.pin, "4321");
        EXPECT_EQ(lcrRowsOf(brnoFile()), brnoRows);
    } else {
        EXPECT_EQ(bytesOf(brnoFile()), brnoBefore);
    }

    // Both saves write the other file with its own values.
    saveLcrToFile();
    EXPECT_EQ(lcrRowsOf(otherFile()), otherRows);
    program->mainWindow().toolButton("tbSave")->click();
    EXPECT_EQ(recordIn(otherFile())->system.pin, "1111");
    EXPECT_EQ(lcrRowsOf(otherFile()), otherRows);
    if (!edit.changesSaved) {
        EXPECT_EQ(bytesOf(brnoFile()), brnoBefore);
    }
}

const FileEdit kFileEdits[] = {
    {"PagesUnchanged", false, id::No, false},
    {"ChangesSavedFirst", true, id::Yes, true},
    {"ChangesLeft", true, id::No, false},
};
struct FileEditName {
    std::string operator()(const ::testing::TestParamInfo<FileEdit>& info) const { return info.param.name; }
};
INSTANTIATE_TEST_SUITE_P(Roads, EditOntoAFile, ::testing::ValuesIn(kFileEdits), FileEditName());

// Each selection proposes the voice file in the folder of the gateway it
// makes current, not in the folder of the one before.
TEST_F(GatewayRoadsTest, TheVoiceFileIsProposedInTheFolderOfTheGatewaySelected)
{
    changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
    // Nothing listens at port 1: each Connect selects, then fails.
    writeBrno("1", "admin", "s3cret");
    const QString prahaFile = docPath("Praha/Praha.ini");
    writeGateway({"Praha", "127.0.0.1", "1", "2222", "admin", "s3cret", QFile::encodeName(prahaFile), ""});
    const QString voiceName = QFileInfo(child<QLineEdit>("edVoiceFile")->text()).fileName();
    struct Step {
        int row;
        const char* gateway;
        QString folder;
    };
    for (const Step& step :
         {Step{0, "Brno", clean(docPath("Brno"))}, Step{1, "Praha", clean(docPath("Praha"))},
          Step{0, "Brno", clean(docPath("Brno"))}}) {
        SCOPED_TRACE(step.gateway);
        clickInList("sbConnect", step.row);
        ASSERT_FALSE(program->link.record().connected);
        ASSERT_EQ(statusPanel().toStdString(), statusOf(step.gateway).toStdString());
        EXPECT_EQ(voiceFolder().toStdString(), step.folder.toStdString());
        EXPECT_EQ(QFileInfo(child<QLineEdit>("edVoiceFile")->text()).fileName(), voiceName);
    }
}

// A reset whose gateway never came back leaves "unnamed" current while the
// Disconnect would bring back Brno: removing Brno then changes no page.
TEST_F(GatewayRoadsTest, RemoveOfTheGatewayADisconnectComesBackToLeavesThePagesAlone)
{
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray brnoBefore = bytesOf(brnoFile());
    connectOverSerial();
    ASSERT_TRUE(program->link.record().connected);
    emulator.setRestartDelay(8000);
    program->resets.bootMessageSeconds = 2;
    prompts->queueButton(id::Yes);
    program->mainWindow().jumpToTopic(topicGatewayReset);
    ASSERT_EQ(prompts->lastText(), toUi(program->label(56)));
    ASSERT_FALSE(program->link.record().connected);
    ASSERT_EQ(statusPanel().toStdString(), statusOf("unnamed").toStdString());
    child<QLineEdit>("edSystemPin")->setText("4321");
    program->mainWindow().jumpToTopic(37);
    ASSERT_EQ(lcrRowsShown(), 2);

    clickInList("sbRemove");
    list().findChild<QPushButton*>("sbQuit")->click();
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "4321");
    EXPECT_EQ(lcrRowsShown(), 2);
    EXPECT_EQ(statusPanel().toStdString(), statusOf("unnamed").toStdString());
    EXPECT_TRUE(captionNames(unnamedFile())) << program->mainWindow().windowTitle().toStdString();
    EXPECT_EQ(settingsGateway(), "unnamed");

    saveLcrToFile();
    EXPECT_EQ(lcrRowsIn(unnamedFile()), 2);
    EXPECT_EQ(bytesOf(brnoFile()), brnoBefore);
}

// --- the file of the current gateway ----------------------------------------------------------------------

// Save as never writes over the program's own files: the gateway list, the
// settings and the key that seals the logins.
TEST_F(GatewayRoadsTest, SaveAsRefusesTheProgramsOwnFiles)
{
    writeBrno("23", "admin", "s3cret");
    const QString unnamed = unnamedFile();
    for (const QString& own : {program->gateways.gatewayListPath(), program->gateways.settingsPath(),
                               program->secrets.keyFilePath()}) {
        SCOPED_TRACE(own.toStdString());
        const QByteArray before = bytesOf(own);
        ASSERT_NE(before, "<missing>");
        program->params.sectionDirty[DirtySystem] = true;
        prompts->queueFileName(own);
        // Were the overwrite question asked, it would be answered Yes.
        prompts->queueButton(id::Yes);
        emit program->mainWindow().action("mSaveAs")->triggered();
        EXPECT_EQ(bytesOf(own), before);
        EXPECT_EQ(prompts->lastText().toStdString(),
                  toUi(program->label(1150)).replace("%s", own).toStdString());
        EXPECT_TRUE(program->params.sectionDirty[DirtySystem]);
        EXPECT_TRUE(captionNames(unnamed)) << program->mainWindow().windowTitle().toStdString();
    }
}

// Save as while "unnamed" is current makes the file the one "unnamed" stands
// for from then on; a named gateway's Save as leaves it alone.
TEST_F(GatewayRoadsTest, SaveAsWhileUnnamedIsCurrentReplacesTheUnnamedFile)
{
    struct Case {
        const char* name;
        bool brnoCurrent;
        QString savedAs;
        QString unnamedAfter;
    };
    const Case cases[] = {
        {"unnamed current", false, docPath("Mine.ini"), docPath("Mine.ini")},
        {"Brno current", true, docPath("Other/other.ini"), docPath("Mine.ini")},
    };
    changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
    QDir().mkpath(docPath("Other"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.brnoCurrent) {
            // Nothing listens at port 1: the Connect selects Brno, then fails.
            writeBrno("1", "admin", "s3cret");
            clickInList("sbConnect");
            ASSERT_EQ(statusPanel().toStdString(), statusOf("Brno").toStdString());
        }
        prompts->queueFileName(c.savedAs);
        emit program->mainWindow().action("mSaveAs")->triggered();
        ASSERT_TRUE(captionNames(c.savedAs));

        // Remove all makes "unnamed" current again.
        prompts->queueButton(id::Yes);
        clickInList("sbRemoveAll");
        list().findChild<QPushButton*>("sbQuit")->click();
        EXPECT_EQ(statusPanel().toStdString(), statusOf("unnamed").toStdString());
        EXPECT_TRUE(captionNames(c.unnamedAfter)) << program->mainWindow().windowTitle().toStdString();
        QFile::remove(c.unnamedAfter);
        saveLcrToFile();
        EXPECT_TRUE(QFile::exists(c.unnamedAfter));
        EXPECT_FALSE(QFile::exists(unnamedFile()));
    }
}

// The caption names the parameter file as the file system does, letters
// outside the language's code page included.
TEST_F(GatewayRoadsTest, TheCaptionNamesANonAsciiPathAsItIs)
{
    const QString file = docPath(QString::fromUtf8("Plzeň/Plzeň.ini"));
    writeGateway({"Plzen", "127.0.0.1", "1", "2222", "admin", "s3cret", QFile::encodeName(file), ""});
    changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
    clickInList("sbConnect");
    ASSERT_EQ(statusPanel().toStdString(), statusOf("Plzen").toStdString());
    EXPECT_TRUE(captionNames(file)) << program->mainWindow().windowTitle().toStdString();

    // Open without the file: the defaults fill the pages under the file's name.
    ASSERT_FALSE(QFile::exists(file));
    program->mainWindow().toolButton("tbLoad")->click();
    EXPECT_EQ(prompts->lastText(), toUi(program->label(436)));
    EXPECT_TRUE(captionNames(file)) << program->mainWindow().windowTitle().toStdString();
}

} // namespace
