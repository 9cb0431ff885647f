// Every road that changes a gateway (removed, renamed, moved to another
// file, saved as, a connect given up or failed, a Disconnect) leaves every
// place that keeps it in line with the list: a page's Save to file writes
// the file the list names and no other, and the status bar, the caption,
// the proposed export names, settings.ini and gtws.ini agree with it. The
// pages hold the configuration of the file the window names: a Disconnect
// that brings back another gateway and an Edit onto a file that exists load
// it, after offering to save what the pages changed to the file they came from.

#include "gateway_roads_fixture.h"
#include "link/ui/commsettingsdialog.h"
#include "monitor/testcallspage.h"
#include "platform/waits.h"

#include <QCheckBox>
#include <QComboBox>

using namespace rz;
using namespace gatewayroads;

namespace
{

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
    // The test-call file proposed: in the folder of the gateway selected
    // last, as a reset to "unnamed" leaves it.
    const char* testCalls = nullptr;
};
void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

const Road kRoads[] = {
    {"ConnectGivenUp",
     &GatewayRoads::givenUp,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     Road::Brnos,
     "Brno/Test calls.txt"},
    {"ConnectFailed",
     &GatewayRoads::failed,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     Road::Brnos,
     "Brno/Test calls.txt"},
    {"ConnectAsUnnamedThenDisconnect",
     &GatewayRoads::asUnnamed,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     Road::Brnos,
     "Brno/Test calls.txt"},
    {"RemoveAfterConnectGivenUp",
     &GatewayRoads::removeAfterGivenUp,
     "unnamed",
     "unnamed.ini",
     {},
     Road::Emptied,
     "Brno/Test calls.txt"},
    {"RemoveAllAfterConnectGivenUp",
     &GatewayRoads::removeAllAfterGivenUp,
     "unnamed",
     "unnamed.ini",
     {},
     Road::Emptied,
     "Brno/Test calls.txt"},
    {"Rename",
     &GatewayRoads::rename,
     "Praha",
     "Praha/Praha.ini",
     {"Praha"},
     Road::Brnos,
     "Praha/Test calls.txt"},
    // The Disconnect finds the renamed gateway's file missing: its defaults.
    {"RenameAfterConnectGivenUp",
     &GatewayRoads::renameAfterGivenUp,
     "Praha",
     "Praha/Praha.ini",
     {"Praha"},
     Road::Defaults,
     "Praha/Test calls.txt"},
    {"FileMoved",
     &GatewayRoads::fileMoved,
     "Brno",
     "Moved/Brno2.ini",
     {"Brno"},
     Road::Brnos,
     "Moved/Test calls.txt"},
    {"FileMovedAfterConnectGivenUp",
     &GatewayRoads::fileMovedAfterGivenUp,
     "Brno",
     "Moved/Brno2.ini",
     {"Brno"},
     Road::Defaults,
     "Moved/Test calls.txt"},
    {"SaveAsWhileConnected",
     &GatewayRoads::saveAsConnected,
     "Brno",
     "Other/other.ini",
     {"Brno"},
     Road::Brnos,
     "Other/Test calls.txt"},
    {"SaveAsWhileConnectedAsUnnamed",
     &GatewayRoads::saveAsConnectedAsUnnamed,
     "Brno",
     "Brno/Brno.ini",
     {"Brno"},
     Road::Brnos,
     "Brno/Test calls.txt"},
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
    EXPECT_EQ(clean(child<QLineEdit>("edTracFile")->text()).toStdString(),
              clean(QFileInfo(target).absolutePath() + "/Tracing.txt").toStdString());
    EXPECT_EQ(clean(program->monitor.testCalls->fileEdit()->text()).toStdString(),
              docPath(road.testCalls).toStdString());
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
// the connection's file, with Cancel; Brno's file, which the Disconnect
// would bring back, is left alone. Cancel and Escape keep the window, the
// link and the changes, which a page's save then writes to the connection's file.
struct CloseAnswer {
    const char* name;
    std::optional<int> button; // none: the box closed with Escape
    bool closes;
    qsizetype unnamedRows; // of unnamed.ini once the window closed or the page saved; -1 none
};
void PrintTo(const CloseAnswer& answer, std::ostream* os)
{
    *os << answer.name;
}

class CloseWhileConnectedAsUnnamed : public GatewayRoadsTest,
                                     public ::testing::WithParamInterface<CloseAnswer>
{
};

TEST_P(CloseWhileConnectedAsUnnamed, AsksOnceForTheConnectionsFileWithCancel)
{
    const CloseAnswer& answer = GetParam();
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray brnoBefore = bytesOf(brnoFile());
    otherGatewaysTable();
    menuConnectTyped(emulator.telnetPort());
    ASSERT_TRUE(program->link.record().connected);
    loadLcrFromGateway(3);
    ASSERT_FALSE(HasFatalFailure());

    const QList<int> askedBefore = saveQuestionButtons();
    if (answer.button)
        prompts->queueButton(*answer.button);
    EXPECT_EQ(program->mainWindow().close(), answer.closes);
    EXPECT_EQ(saveQuestionButtons(), askedBefore + QList<int>{mb::YesNoCancel});
    if (!answer.closes) {
        EXPECT_TRUE(program->link.record().connected);
        EXPECT_EQ(lcrRowsShown(), 3);
        EXPECT_TRUE(program->params.anyDirty());
        EXPECT_EQ(program->gateways.currentGateway().name, "unnamed");
        EXPECT_TRUE(captionNames(unnamedFile())) << program->mainWindow().windowTitle().toStdString();
        EXPECT_FALSE(QFile::exists(unnamedFile()));
        saveLcrToFile();
    }
    EXPECT_EQ(lcrRowsIn(unnamedFile()), answer.unnamedRows);
    EXPECT_EQ(bytesOf(brnoFile()), brnoBefore);
}

const CloseAnswer kCloseAnswers[] = {
    {"Yes", id::Yes, true, 3},
    {"No", id::No, true, -1},
    {"Cancel", id::Cancel, false, 3},
    {"Escape", std::nullopt, false, 3},
};
struct CloseAnswerName {
    std::string operator()(const ::testing::TestParamInfo<CloseAnswer>& info) const
    {
        return info.param.name;
    }
};
INSTANTIATE_TEST_SUITE_P(Answers, CloseWhileConnectedAsUnnamed, ::testing::ValuesIn(kCloseAnswers),
                         CloseAnswerName());

// The far end ends the link while the close's question is on show: its
// Cancel keeps the window on the gateway selected before, as the lost link's
// own Disconnect would have, after that return's question for the
// connection's file. Yes or No goes on closing, asking nothing more.
struct HangUpAtTheClose {
    const char* name;
    int closeAnswer;
    int returnAnswer; // the return's question after Cancel
    bool closes;
    qsizetype unnamedRows; // of unnamed.ini at the end; -1 none
};
void PrintTo(const HangUpAtTheClose& c, std::ostream* os)
{
    *os << c.name;
}

class HangUpWhileTheCloseAsks : public GatewayRoadsTest,
                                public ::testing::WithParamInterface<HangUpAtTheClose>
{
};

TEST_P(HangUpWhileTheCloseAsks, CancelKeepsTheGatewaySelectedBefore)
{
    const HangUpAtTheClose& c = GetParam();
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    const QList<QByteArray> brnoRows = lcrRowsOf(brnoFile());
    const QByteArray brnoBefore = bytesOf(brnoFile());
    otherGatewaysTable();
    menuConnectTyped(emulator.telnetPort());
    ASSERT_TRUE(program->link.record().connected);
    loadLcrFromGateway(3);
    ASSERT_FALSE(HasFatalFailure());

    const QList<int> askedBefore = saveQuestionButtons();
    bool lostMeanwhile = false;
    prompts->whileNextShown([&] {
        emulator.hangUp(emu::Channel::Telnet);
        lostMeanwhile = waitFor([&] { return !program->link.record().connected; }, 10000);
    });
    prompts->queueButton(c.closeAnswer);
    prompts->queueButton(c.returnAnswer);
    EXPECT_EQ(program->mainWindow().close(), c.closes);
    ASSERT_TRUE(lostMeanwhile);
    EXPECT_FALSE(program->link.record().connected);
    if (c.closes) {
        EXPECT_EQ(saveQuestionButtons(), askedBefore + QList<int>{mb::YesNoCancel});
    } else {
        const QList<int> closeThenReturn{mb::YesNoCancel, mb::YesNo};
        EXPECT_EQ(saveQuestionButtons(), askedBefore + closeThenReturn);
        EXPECT_EQ(program->gateways.currentGateway().name, "Brno");
        EXPECT_EQ(statusPanel().toStdString(), statusOf("Brno").toStdString());
        EXPECT_TRUE(captionNames(brnoFile())) << program->mainWindow().windowTitle().toStdString();
        EXPECT_EQ(lcrRowsShown(), brnoRows.size()) << "the pages hold Brno's table";
        EXPECT_FALSE(program->params.anyDirty());
        // A save now writes Brno's file, with Brno's table.
        saveLcrToFile();
        EXPECT_EQ(lcrRowsOf(brnoFile()), brnoRows);
    }
    EXPECT_EQ(lcrRowsIn(unnamedFile()), c.unnamedRows);
    if (c.closes) {
        EXPECT_EQ(bytesOf(brnoFile()), brnoBefore);
    }
}

const HangUpAtTheClose kHangUpsAtTheClose[] = {
    {"CancelThenTheReturnSaves", id::Cancel, id::Yes, false, 3},
    {"CancelThenTheReturnLeavesThem", id::Cancel, id::No, false, -1},
    {"Yes", id::Yes, id::Yes, true, 3},
    {"No", id::No, id::Yes, true, -1},
};
struct HangUpAtTheCloseName {
    std::string operator()(const ::testing::TestParamInfo<HangUpAtTheClose>& info) const
    {
        return info.param.name;
    }
};
INSTANTIATE_TEST_SUITE_P(Answers, HangUpWhileTheCloseAsks, ::testing::ValuesIn(kHangUpsAtTheClose),
                         HangUpAtTheCloseName());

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

// An Edit that renames the current gateway or moves its file to one that
// does not exist yet leaves the pages holding what that file does not hold
// yet: they count as changed. The Disconnect's return that would load that
// gateway's defaults over them, and the window's close, ask first.
struct EditOntoNoFile {
    const char* name;
    bool rename;          // else Brno's file moves
    bool connectThenBack; // the menu's Connect as "unnamed" and a Disconnect; else the close
    int answer;
};
void PrintTo(const EditOntoNoFile& edit, std::ostream* os)
{
    *os << edit.name;
}

class EditOntoAFileNotThereYet : public GatewayRoadsTest, public ::testing::WithParamInterface<EditOntoNoFile>
{
};

TEST_P(EditOntoAFileNotThereYet, LeavesThePagesToBeSaved)
{
    const EditOntoNoFile& edit = GetParam();
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    // Everything saved: the pages hold what Brno's file holds.
    program->mainWindow().toolButton("tbSave")->click();
    ASSERT_FALSE(program->params.anyDirty());
    const QList<QByteArray> brnoRows = lcrRowsOf(brnoFile());
    const QList<QByteArray> defaultRows = lcrRowsOf(program->pageHost.defaultsFile());
    ASSERT_NE(brnoRows, defaultRows);
    const QString newFile = edit.rename ? docPath("Praha/Praha.ini") : docPath("Moved/Brno2.ini");
    if (edit.rename)
        editBrno([](NewGatewayDialog& d) { setField(d, "edName", "Praha"); });
    else
        editBrno([&](NewGatewayDialog& d) { setField(d, "edFile", newFile); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(QFile::exists(newFile));
    EXPECT_TRUE(captionNames(newFile)) << program->mainWindow().windowTitle().toStdString();
    EXPECT_EQ(lcrRowsShown(), brnoRows.size());

    const QList<int> askedBefore = saveQuestionButtons();
    prompts->queueButton(edit.answer);
    if (edit.connectThenBack) {
        menuConnectTyped(emulator.telnetPort());
        ASSERT_TRUE(program->link.record().connected);
        disconnect();
        EXPECT_EQ(saveQuestionButtons(), askedBefore + QList<int>{mb::YesNo});
        EXPECT_TRUE(captionNames(newFile)) << program->mainWindow().windowTitle().toStdString();
        // Yes kept them in the connection's file, which the window named.
        EXPECT_EQ(lcrRowsOf(unnamedFile()),
                  edit.answer == id::Yes ? brnoRows : QList<QByteArray>{"<missing>"});
        EXPECT_EQ(lcrRowsShown(), defaultRows.size()) << "the gateway's defaults";
        EXPECT_FALSE(QFile::exists(newFile));
    } else {
        EXPECT_EQ(program->mainWindow().close(), true);
        EXPECT_EQ(saveQuestionButtons(), askedBefore + QList<int>{mb::YesNoCancel});
        EXPECT_EQ(lcrRowsOf(newFile), edit.answer == id::Yes ? brnoRows : QList<QByteArray>{"<missing>"});
    }
}

const EditOntoNoFile kEditsOntoNoFile[] = {
    {"RenameThenConnectAndDisconnectAnsweredNo", true, true, id::No},
    {"RenameThenConnectAndDisconnectAnsweredYes", true, true, id::Yes},
    {"FileMovedThenConnectAndDisconnectAnsweredNo", false, true, id::No},
    {"RenameThenCloseAnsweredYes", true, false, id::Yes},
    {"FileMovedThenCloseAnsweredYes", false, false, id::Yes},
    {"FileMovedThenCloseAnsweredNo", false, false, id::No},
};
struct EditOntoNoFileName {
    std::string operator()(const ::testing::TestParamInfo<EditOntoNoFile>& info) const
    {
        return info.param.name;
    }
};
INSTANTIATE_TEST_SUITE_P(Roads, EditOntoAFileNotThereYet, ::testing::ValuesIn(kEditsOntoNoFile),
                         EditOntoNoFileName());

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
