// Acts that run the Disconnect inside them, and the questions that come
// with the gateway it brings back: a voice command over serial uses the
// file, message and direction the page showed when it was pressed; the
// voice file proposed on every road is named as the voice page names it;
// changes that the return's or an Edit's question could not save stay in
// the pages with the file they came from.

#include "emulator/voicestore.h"
#include "gateway_roads_fixture.h"
#include "support/distinctbytes.h"

#include <QComboBox>
#include <QRadioButton>

using namespace rz;
using namespace gatewayroads;

namespace
{

class GatewayActsTest : public GatewayRoadsTest
{
  public:
    QString voiceFile() { return child<QLineEdit>("edVoiceFile")->text(); }
    // The operator's pick in the message list.
    void pickMessage(int item)
    {
        QComboBox* type = child<QComboBox>("cbVoiceType");
        type->setCurrentIndex(item);
        emit type->activated(item);
    }
    // "Brno" selected by the list's Connect to a port where nothing listens.
    void selectBrno()
    {
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        writeBrno("1", "admin", "s3cret");
        clickInList("sbConnect");
        ASSERT_FALSE(program->link.record().connected);
        ASSERT_EQ(statusPanel().toStdString(), statusOf("Brno").toStdString());
    }
};

// --- a voice command's own Disconnect ------------------------------------------------------------------

// "Brno" selected, then the menu's Connect as "unnamed" over serial to
// another gateway. The voice command's Disconnect brings Brno back, and
// with it names in Brno's folder, where Brno's own recording of the
// message lies; the command still uses what the page showed.
struct VoiceAct {
    const char* name;
    bool read;
    bool chosen; // the file picked in the file dialog, not the one proposed
};
void PrintTo(const VoiceAct& act, std::ostream* os)
{
    *os << act.name;
}

class VoiceActAfterAReturn : public GatewayActsTest, public ::testing::WithParamInterface<VoiceAct>
{
};

TEST_P(VoiceActAfterAReturn, UsesTheFileMessageAndDirectionShownWhenPressed)
{
    const VoiceAct& act = GetParam();
    pickMessage(3);
    selectBrno();
    ASSERT_FALSE(HasFatalFailure());
    // Where a selection of Brno proposes the message: so does the return.
    const QString brnoCopy = voiceFile();
    ASSERT_EQ(clean(QFileInfo(brnoCopy).absolutePath()), docPath("Brno"));
    const QByteArray brnoBytes = distinctBytes(768, 11);
    writeFile(brnoCopy, brnoBytes);

    connectOverSerial();
    ASSERT_TRUE(program->link.record().connected);
    ASSERT_EQ(program->gateways.currentGateway().name, "unnamed");
    QString used = voiceFile();
    if (act.chosen) {
        used = QDir(dir.path()).filePath("mine.wav");
        prompts->queueFileName(used);
        child<QPushButton>("sbVoiceFile")->click();
        ASSERT_EQ(voiceFile(), used);
    }
    ASSERT_NE(clean(used), clean(brnoCopy));
    const QByteArray ours = distinctBytes(1024, 12);
    const QByteArray gateways = distinctBytes(640, 13);
    const QByteArray slotZero = distinctBytes(256, 14);
    emulator.voice().setMessage(0, slotZero);
    emulator.voice().setMessage(3, gateways);
    if (!act.read)
        writeFile(used, ours);
    else
        QFile::remove(used);
    child<QRadioButton>(act.read ? "rbVoiceRead" : "rbVoiceWrite")->setChecked(true);

    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_EQ(statusPanel().toStdString(), statusOf("Brno").toStdString()) << "the Disconnect came back";
    EXPECT_EQ(prompts->lastText().toStdString(), toUi(program->label(act.read ? 70 : 72)).toStdString());
    EXPECT_EQ(bytesOf(brnoCopy), brnoBytes) << "Brno's recording was touched";
    EXPECT_EQ(voiceFile().toStdString(), used.toStdString())
        << "the page shows another file than the one the command used";
    EXPECT_EQ(bytesOf(used), act.read ? gateways : ours);
    EXPECT_EQ(emulator.voice().message(3).value_or("<empty>"), act.read ? gateways : ours);
    EXPECT_EQ(emulator.voice().message(0).value_or("<empty>"), slotZero);
    EXPECT_TRUE(emulator.receivedCommands().contains(act.read ? "AT!M3=READ" : "AT!M3=WRITE"));
    EXPECT_FALSE(program->link.record().connected);
}

const VoiceAct kVoiceActs[] = {
    {"WriteOfAChosenFile", false, true},
    {"ReadIntoAChosenFile", true, true},
    {"WriteOfTheProposedFile", false, false},
    {"ReadIntoTheProposedFile", true, false},
};
struct VoiceActName {
    std::string operator()(const ::testing::TestParamInfo<VoiceAct>& info) const { return info.param.name; }
};
INSTANTIATE_TEST_SUITE_P(Acts, VoiceActAfterAReturn, ::testing::ValuesIn(kVoiceActs), VoiceActName());

// --- the voice file's name
// ----------------------------------------------------------------------------------

// Every road that proposes the export names names the voice file as the
// voice page does when its message changes: label 677, 678 with the item's
// number, 679.
TEST_F(GatewayActsTest, TheVoiceFileIsNamedAsTheVoicePageNamesIt)
{
    for (const char* language : {"tbCzech", "tbEnglish"}) {
        program->mainWindow().toolButton(language)->click();
        const Labels& labels = program->shell.state().labels;
        for (int item = 0; item < 6; ++item) {
            SCOPED_TRACE(std::string(language) + " item " + std::to_string(item));
            QByteArray name = item == 0 ? labels[677] : item == 5 ? labels[679] : labels[678];
            name.replace("%d", QByteArray::number(item));
            ASSERT_FALSE(name.isEmpty());
            const QString expected = toUi(name) + ".wav";
            const auto proposedIn = [&](const QString& folder) {
                EXPECT_EQ(clean(voiceFile()).toStdString(), clean(folder + "/" + expected).toStdString());
            };

            pickMessage(item);
            proposedIn(program->gateways.gatewayFolder());
            {
                SCOPED_TRACE("selected");
                selectBrno();
                ASSERT_FALSE(HasFatalFailure());
                proposedIn(docPath("Brno"));
            }
            {
                SCOPED_TRACE("the menu's Connect as \"unnamed\" given up");
                menuConnectGivenUp();
                ASSERT_FALSE(HasFatalFailure());
                proposedIn(docPath("Brno"));
            }
            {
                SCOPED_TRACE("reset to \"unnamed\"");
                prompts->queueButton(id::Yes);
                clickInList("sbRemoveAll");
                list().findChild<QPushButton*>("sbQuit")->click();
                proposedIn(documents());
            }
        }
    }
}

// --- a save that could not be made at the return's or an Edit's question --------------------------------

struct RefusedSave {
    const char* name;
    bool edit;     // the Edit onto another file; else the Disconnect's return
    bool emptyPin; // the System page refuses the value; else the file cannot be written
};
void PrintTo(const RefusedSave& save, std::ostream* os)
{
    *os << save.name;
}

class RefusedSaveAtTheQuestion : public GatewayActsTest, public ::testing::WithParamInterface<RefusedSave>
{
  public:
    // A folder in the file's place: no write can replace it.
    static void blockFile(const QString& file)
    {
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(file));
    }
    static void unblockFile(const QString& file) { ASSERT_TRUE(QDir(file).removeRecursively()); }
};

TEST_P(RefusedSaveAtTheQuestion, KeepsTheChangesWithTheFileTheyCameFrom)
{
    const RefusedSave& save = GetParam();
    brnoWithItsTableSaved();
    ASSERT_FALSE(HasFatalFailure());
    // The pages' own file: the connection's "unnamed" one, or Brno's before the Edit.
    const QString ownFile = save.edit ? brnoFile() : unnamedFile();
    const QString otherOne = save.edit ? otherFile() : brnoFile();
    const QByteArray pin = save.emptyPin ? QByteArray() : QByteArray("4321");
    qsizetype rows = 0;
    if (save.edit) {
        writeOtherFile();
        ASSERT_FALSE(HasFatalFailure());
        program->mainWindow().toolButton("tbSave")->click();
        ASSERT_FALSE(program->params.anyDirty());
        rows = lcrRowsShown();
    } else {
        otherGatewaysTable();
        menuConnectTyped(emulator.telnetPort());
        ASSERT_TRUE(program->link.record().connected);
        loadLcrFromGateway(3);
        ASSERT_FALSE(HasFatalFailure());
        rows = 3;
    }
    child<QLineEdit>("edSystemPin")->setText(QString::fromLatin1(pin));
    ASSERT_TRUE(program->params.anyDirty());
    if (!save.emptyPin)
        blockFile(ownFile);
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray ownBefore = bytesOf(ownFile);
    const QByteArray otherBefore = bytesOf(otherOne);
    const QList<int> askedBefore = saveQuestionButtons();

    prompts->queueButton(id::Yes);
    if (save.edit)
        editBrno([this](NewGatewayDialog& d) { setField(d, "edFile", otherFile()); });
    else
        disconnect();
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(saveQuestionButtons(), askedBefore + QList<int>{mb::YesNo});
    if (!save.emptyPin) {
        EXPECT_EQ(prompts->lastText().toStdString(), toUi(program->label(60)).toStdString());
    }
    EXPECT_EQ(bytesOf(ownFile), ownBefore);
    EXPECT_EQ(bytesOf(otherOne), otherBefore) << "the other file was written";
    EXPECT_TRUE(captionNames(ownFile)) << program->mainWindow().windowTitle().toStdString();
    EXPECT_EQ(statusPanel().toStdString(), statusOf(save.edit ? "Brno" : "unnamed").toStdString());
    EXPECT_EQ(pinShown(), pin);
    EXPECT_EQ(lcrRowsShown(), rows);
    EXPECT_TRUE(program->params.anyDirty());
    if (save.edit) {
        EXPECT_EQ(clean(QFile::decodeName(
                      GatewayListFile(program->gateways.gatewayListPath(), program->secrets).fileOf("Brno"))),
                  otherFile())
            << "the Edit itself is kept in the list";
    }

    // Corrected, the changes go to their own file.
    if (save.emptyPin)
        child<QLineEdit>("edSystemPin")->setText("4321");
    else
        unblockFile(ownFile);
    ASSERT_FALSE(HasFatalFailure());
    program->mainWindow().toolButton("tbSave")->click();
    const std::optional<Parametres> stored = recordIn(ownFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->system.pin, "4321");
    EXPECT_EQ(stored->lcr.rows.size(), rows);
    EXPECT_EQ(bytesOf(otherOne), otherBefore);
}

const RefusedSave kRefusedSaves[] = {
    {"DisconnectWithAValueThePageRefuses", false, true},
    {"DisconnectWithAFileThatCannotBeWritten", false, false},
    {"EditWithAValueThePageRefuses", true, true},
    {"EditWithAFileThatCannotBeWritten", true, false},
};
struct RefusedSaveName {
    std::string operator()(const ::testing::TestParamInfo<RefusedSave>& info) const
    {
        return info.param.name;
    }
};
INSTANTIATE_TEST_SUITE_P(Roads, RefusedSaveAtTheQuestion, ::testing::ValuesIn(kRefusedSaves),
                         RefusedSaveName());

// --- a voice file the operator picked ------------------------------------------------------------------

// A file picked with the voice page's "..." stays through every road that
// moves the gateway's folder: a Delete's own Disconnect bringing Brno back,
// a Connect as "unnamed", a Save as into another folder, an Edit that moves
// Brno's file, a reset to "unnamed". Only a selection proposes anew.
class VoicePickAcrossARoad;
struct VoicePickRoad {
    const char* name;
    void (VoicePickAcrossARoad::*run)();
    const char* folder; // where the road moves the proposals, relative to the documents folder
    bool kept;          // the pick stays; else the selection's name is proposed
};
void PrintTo(const VoicePickRoad& road, std::ostream* os)
{
    *os << road.name;
}

class VoicePickAcrossARoad : public GatewayActsTest, public ::testing::WithParamInterface<VoicePickRoad>
{
  public:
    QString pick() const { return QDir(dir.path()).filePath("picked.wav"); }
    void choose(const QString& file)
    {
        prompts->queueFileName(file);
        child<QPushButton>("sbVoiceFile")->click();
        ASSERT_EQ(voiceFile(), file);
    }

    void deleteAfterAConnectAsUnnamed()
    {
        connectOverSerial();
        ASSERT_TRUE(program->link.record().connected);
        choose(pick());
        emulator.voice().setMessage(3, distinctBytes(300, 21));
        child<QPushButton>("sbVoiceDelete")->click();
        ASSERT_FALSE(emulator.voice().message(3).has_value()) << "the message was not deleted";
        ASSERT_EQ(statusPanel().toStdString(), statusOf("Brno").toStdString()) << "the Disconnect came back";
    }
    void connectAsUnnamed()
    {
        choose(pick());
        menuConnectTyped(emulator.telnetPort());
        ASSERT_TRUE(program->link.record().connected);
    }
    void saveAsIntoAnotherFolder()
    {
        choose(pick());
        QDir().mkpath(docPath("Other"));
        prompts->queueFileName(docPath("Other/other.ini"));
        emit program->mainWindow().action("mSaveAs")->triggered();
        ASSERT_TRUE(QFile::exists(docPath("Other/other.ini")));
    }
    void editMovingTheFile()
    {
        choose(pick());
        editBrno([this](NewGatewayDialog& d) { setField(d, "edFile", docPath("Moved/Brno2.ini")); });
    }
    void resetToUnnamed()
    {
        choose(pick());
        prompts->queueButton(id::Yes);
        clickInList("sbRemoveAll");
        list().findChild<QPushButton*>("sbQuit")->click();
        ASSERT_EQ(statusPanel().toStdString(), statusOf("unnamed").toStdString());
    }
    void selection()
    {
        choose(pick());
        selectBrno();
    }
};

TEST_P(VoicePickAcrossARoad, StaysUnlessAGatewayIsSelected)
{
    const VoicePickRoad& road = GetParam();
    pickMessage(3);
    selectBrno();
    ASSERT_FALSE(HasFatalFailure());
    (this->*road.run)();
    ASSERT_FALSE(HasFatalFailure());

    // The road moved the proposals of the other pages.
    const QString folder = road.folder[0] ? docPath(road.folder) : documents();
    EXPECT_EQ(clean(QFileInfo(child<QLineEdit>("edLogFile")->text()).absolutePath()).toStdString(),
              clean(folder).toStdString());
    const QString proposed = clean(folder + "/" + toUi(program->label(678)).replace("%d", "3") + ".wav");
    EXPECT_EQ(clean(voiceFile()).toStdString(), (road.kept ? pick() : proposed).toStdString());
    // Another message keeps the pick, or takes its own name after a selection.
    pickMessage(4);
    EXPECT_EQ(voiceFile() == pick(), road.kept);

    // The next Write sends the file the page shows.
    if (!road.kept)
        choose(pick());
    if (program->link.record().connected)
        disconnect();
    changeLinkSettings(program->link, [this](CommSettings& s) {
        s.linkType = LinkSerial;
        s.portName.clear();
        s.searchPorts = {emulator.serialPath()};
    });
    const QByteArray picked = distinctBytes(896, 22);
    writeFile(pick(), picked);
    child<QRadioButton>("rbVoiceWrite")->setChecked(true);
    child<QPushButton>("sbVoiceReadWrite")->click();
    EXPECT_EQ(emulator.voice().message(4).value_or("<empty>"), picked);
}

const VoicePickRoad kVoicePickRoads[] = {
    {"DeleteAfterAConnectAsUnnamed", &VoicePickAcrossARoad::deleteAfterAConnectAsUnnamed, "Brno", true},
    {"ConnectAsUnnamed", &VoicePickAcrossARoad::connectAsUnnamed, "", true},
    {"SaveAsIntoAnotherFolder", &VoicePickAcrossARoad::saveAsIntoAnotherFolder, "Other", true},
    {"EditMovingTheFile", &VoicePickAcrossARoad::editMovingTheFile, "Moved", true},
    {"ResetToUnnamed", &VoicePickAcrossARoad::resetToUnnamed, "", true},
    {"Selection", &VoicePickAcrossARoad::selection, "Brno", false},
};
struct VoicePickRoadName {
    std::string operator()(const ::testing::TestParamInfo<VoicePickRoad>& info) const
    {
        return info.param.name;
    }
};
INSTANTIATE_TEST_SUITE_P(Roads, VoicePickAcrossARoad, ::testing::ValuesIn(kVoicePickRoads),
                         VoicePickRoadName());

} // namespace
