// The whole-configuration commands of the program against emulated
// gateways: a configuration carried from one gateway through a file to
// another, and the file and gateway commands' refusals.

#include "pages/interface/configpage.h"
#include "pages/interface/systempage.h"
#include "pages/routing/extpage.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "support/linksettings.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QToolButton>
#include <functional>

using namespace rz;

namespace
{

// The fixture's emulator is the first gateway; a second one takes what the
// first held.
class WholeConfigTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        second.setCredentials("admin", "s3cret");
        ASSERT_TRUE(second.start());
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        second.stop();
    }
    void startProgram()
    {
        program.reset();
        program = std::make_unique<Radozir>(programFolder);
        program->mainWindow().formActivate();
        changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.lanTimeout = 2000; });
    }
    void connectTo(rz::emu::GatewayEmulator& gateway, bool loadConfiguration)
    {
        connectOverTelnet(&gateway, loadConfiguration);
        ASSERT_TRUE(program->link.record().connected);
    }
    QToolButton* tool(const char* name) { return program->mainWindow().toolButton(name); }
    QAction* action(const char* name) { return program->mainWindow().action(name); }
    QString text(int label) { return toUi(program->label(label)); }
    rz::emu::GatewayEmulator& first = emulator;
    rz::emu::GatewayEmulator second;
};

// A configuration no factory gateway holds: every value differs from the
// emulator's defaults and from its neighbours, so a lost, swapped or
// defaulted value shows in the comparison.
// Every SIM tab of the eight outgoing groups, in the form a save writes
// (nine values, two time windows), each with values of its own.
QList<QPair<QByteArray, QByteArray>> outgoingGroupRegisters()
{
    QList<QPair<QByteArray, QByteArray>> registers;
    for (int n = 1; n <= 8; ++n)
        for (int k = 1; k <= 4; ++k) {
            const QByteArray g = "G" + QByteArray::number(n);
            registers.append({g + QByteArray::number(k), QString("23%1%2,%3,%4,%5,0,%6,%7,0,%8")
                                                             .arg(n)
                                                             .arg(k)
                                                             .arg(k % 3)
                                                             .arg(10 * n + k)
                                                             .arg(n + k)
                                                             .arg(10 * n + k)
                                                             .arg(10 * k + n)
                                                             .arg(60 + n + k)
                                                             .toLatin1()});
            registers.append({g + QByteArray::number(k + 4), "00:00/24:00,00:00/00:00"});
        }
    return registers;
}

const QList<QPair<QByteArray, QByteArray>>& distinctConfiguration()
{
    static const QList<QPair<QByteArray, QByteArray>> registers = {
        // System
        {"S70", "10.20.30.40"},
        {"S71", "255.255.0.0"},
        {"S72", "10.20.0.1"},
        {"S91", "5,12"},
        {"S93", "4"},
        {"S98", "0815"},
        {"X00", "22,6,3"},
        {"X20", "0315,1025"},
        {"X24", "3000"},
        {"I11", "600100200"},
        {"I21", "600300400"},
        // VoIP
        {"E01", "0,4"},
        {"E02", "620,11,630"},
        {"E03", "9000,9100"},
        {"E08", "6,1"},
        {"E09", "7"},
        {"E10", "10.1.1.10:5070"},
        {"E11", "10.1.1.11:5071"},
        {"E12", "10.1.1.12"},
        {"E14", "10.1.1.14:5074"},
        {"E16", "10.1.1.16"},
        {"E17", "10.1.1.17:3479"},
        {"E20", "3,1"},
        {"E23", "2,3"},
        {"E29", "1,1"},
        {"E40", "10.4.0.40"},
        {"E41", "10.4.0.41"},
        {"E42", "10.4.0.42"},
        {"E43", "10.4.0.43"},
        {"E44", "10.4.0.44"},
        {"E45", "10.4.0.45"},
        {"E46", "10.4.0.46"},
        {"E47", "10.4.0.47"},
        {"E81", "sip.example.org"},
        {"E82", "branch-3"},
        // ISDN PRI
        {"I00", "TE/S"},
        {"I01", "17,0"},
        {"I03", "33,44"},
        {"I04", "37,5"},
        {"I05", "103,22,43,44"},
        {"I06", "7,6,5,4"},
        {"I08", "2,3,4,1,2"},
        {"I09", "43,12,9"},
        {"S90", "2"},
        {"G101", "16/17,18/19"},
        // Port modes
        {"X40", "2,W,B,A"},
        // Basic GSM
        {"G01", "2,1,2"},
        {"G02", "2,3,4"},
        {"G03", "15,3,7"},
        {"G04", "2,6,5,5"},
        {"G05", "42"},
        {"G06", "1224,0101"},
        {"G08", "4,5,11,6,90"},
        {"G09", "33,1,2,255"},
        {"G103", "0,2,1,14,2"},
        {"S85", "Call me later"},
        {"I40", "1100,0,0,2200"},
        {"I41", "URU"},
        // Groups assignment
        {"G00", "12,345678,123456,781234,567812,345678"},
        {"G90", "43,214321,432143,214321,432143,214321"},
        // Incoming groups and direct routing
        {"G91", "2,4,9,12,33,77,+420"},
        {"G92", "3,5,8,14,41,78,12"},
        {"G93", "6,6,7,16,52,79,"},
        {"G94", "2,4,5,12,33,pre,cl"},
        {"G99", "48,2"},
        {"G191", "5,"},
        {"G192", "7,#"},
        {"G193", "9,*"},
        {"G194", "11,"},
        {"D0", "371"},
        {"D2", "60"},
        {"D31", "8"},
        // Network lists
        {"I07", "71/72,73/74"},
        {"N10", "0042/42,777/"},
        {"N11", "601,602"},
        {"N19", "23001,9"},
        {"N60", "6060/61"},
        {"N61", "606,607"},
        {"N69", "23006,6"},
        {"N89", "23008,12"},
        // LCR table
        {"R00", "1,07:00/18:00,12,30,1"},
        {"R01", "6,00:00/24:00,3,0,2"},
    };
    static const QList<QPair<QByteArray, QByteArray>> all = registers + outgoingGroupRegisters();
    return all;
}

// The registers a "Save to gate" set on a gateway, by the commands it got.
QSet<QByteArray> registersSet(const rz::emu::GatewayEmulator& emulator)
{
    QSet<QByteArray> names;
    for (const QByteArray& line : emulator.receivedCommands())
        if (line.startsWith("AT%") && line.contains('='))
            names.insert(line.mid(3, line.indexOf('=') - 3));
    return names;
}

TEST_F(WholeConfigTest, ConfigurationTravelsFromGatewayThroughFileToAnotherGateway)
{
    for (const auto& [name, value] : distinctConfiguration()) {
        ASSERT_NE(first.registerValue(name).value_or("-"), value) << name.constData();
        first.setRegister(name, value);
    }

    // The answer to "load the configuration?" runs the whole load.
    connectTo(first, true);
    EXPECT_EQ(prompts->lastText(), text(61));
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(program->shell.state().busyShown);
    EXPECT_FALSE(program->shell.windows().loadProgress->isVisible());
    EXPECT_TRUE(program->params.answerCacheV0.isEmpty());
    EXPECT_TRUE(program->params.answerCacheVI.isEmpty());
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "0815");

    const QString file = QDir(programFolder).filePath("carried");
    prompts->queueFileName(file);
    emit action("mSaveAs")->triggered();
    EXPECT_EQ(prompts->lastText(), text(75));
    ASSERT_TRUE(QFile::exists(file + ".ini"));
    EXPECT_EQ(filePathOf(program->gateways.currentGateway()), file + ".ini");

    // A fresh start takes the file and sends it to the second gateway.
    startProgram();
    EXPECT_NE(child<QLineEdit>("edSystemPin")->text(), "0815");
    prompts->queueFileName(file + ".ini");
    emit action("mLoadO")->triggered();
    EXPECT_EQ(prompts->lastText(), text(78));
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "0815");
    connectTo(second, false);
    second.clearReceived();
    tool("tbSaveGate")->click();
    EXPECT_EQ(prompts->lastText(), text(66)) << prompts->lastText().toStdString();

    const QSet<QByteArray> owned = registersSet(second);
    for (const auto& [name, value] : distinctConfiguration())
        EXPECT_TRUE(owned.contains(name)) << name.constData() << " was not sent";
    // The SIP credentials are write-only: no listing brings them back. A
    // table's closing command empties a row the first gateway never had.
    for (const QByteArray& name : owned) {
        if (name == "E80")
            continue;
        EXPECT_EQ(second.registerValue(name).value_or(""), first.registerValue(name).value_or(""))
            << name.constData();
    }
}

TEST_F(WholeConfigTest, SaveAsAsksBeforeReplacingAFile)
{
    const QString file = QDir(programFolder).filePath("kept.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Gate]\r\n");
    }
    program->params.sectionDirty[DirtySystem] = true;
    struct Case {
        int answer;
        bool replaced;
    };
    for (const Case& c : {Case{id::No, false}, Case{id::Yes, true}}) {
        prompts->queueFileName(file);
        prompts->queueButton(c.answer);
        emit action("mSaveAs")->triggered();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll() != "[Gate]\r\n", c.replaced);
        EXPECT_EQ(program->params.sectionDirty[DirtySystem], !c.replaced);
        EXPECT_EQ(filePathOf(program->gateways.currentGateway()) == file, c.replaced);
    }
}

// A write that fails leaves the changes the operator's to save, and Save as
// keeps the current parameter file.
TEST_F(WholeConfigTest, FailedWriteKeepsTheChangedFlags)
{
    const QString unwritable = QDir(programFolder).filePath("missing/folder/p.ini");
    const QByteArray current = program->gateways.currentGateway().file;
    struct Case {
        const char* command;
        bool saveAs;
    };
    for (const Case& c : {Case{"tbSave", false}, Case{"mSaveAs", true}}) {
        SCOPED_TRACE(c.command);
        program->params.sectionDirty[DirtySystem] = true;
        program->params.sectionDirty[DirtyPortModes] = true;
        if (c.saveAs) {
            prompts->queueFileName(unwritable);
            emit action(c.command)->triggered();
            EXPECT_EQ(program->gateways.currentGateway().file, current);
        } else {
            program->gateways.moveParameterFile(filePathBytes(unwritable));
            tool(c.command)->click();
            program->gateways.moveParameterFile(current);
        }
        EXPECT_EQ(prompts->lastText(), text(60));
        EXPECT_TRUE(program->params.sectionDirty[DirtySystem]);
        EXPECT_TRUE(program->params.sectionDirty[DirtyPortModes]);
    }
}

// A page that joins the registry joins the commands; one whose routine
// raises is reported on the error list and the pages after it still run.
class RaisingPage : public ConfigPage
{
  public:
    explicit RaisingPage(PageHost& host)
        : ConfigPage(host, PageDescription{.sectionLine = "Raising page - All parametres\n",
                                           .order = {1, 1, 0, 0, 0, 0}})
    {
    }
    bool pageLoad() override { throw std::runtime_error("load"); }
    bool pageSave() override { throw std::runtime_error("save"); }
    void pageSaveFile() override {}
    void pageLoadFile() override {}
};

TEST_F(WholeConfigTest, APageThatFailsIsReportedAndTheOtherPagesGoOn)
{
    RaisingPage raising(program->pageHost);
    program->registry.add(&raising);
    connectTo(first, false);
    struct Case {
        const char* command;
        int problemsLabel;
        QByteArray lastPageCommand;
    };
    for (const Case& c : {Case{"tbLoadGate", 218, "AT&N8"}, Case{"tbSaveGate", 219, "AT%N89="}}) {
        SCOPED_TRACE(c.command);
        first.clearReceived();
        tool(c.command)->click();
        EXPECT_EQ(prompts->lastText(), text(c.problemsLabel) + "\nRaising page - All parametres\n");
        bool lastPageRan = false;
        for (const QByteArray& line : first.receivedCommands())
            lastPageRan = lastPageRan || line.startsWith(c.lastPageCommand);
        EXPECT_TRUE(lastPageRan);
        EXPECT_TRUE(program->mainWindow().isEnabled());
        EXPECT_FALSE(program->shell.state().busyShown);
    }
}

// Within one whole load the Groups assignment load takes the Basic GSM
// load's fresh "AT&V0" answer instead of asking again; the next load asks
// anew and no answer outlives a run.
TEST_F(WholeConfigTest, GroupsTakeTheBasicListingOfTheSameLoad)
{
    connectTo(first, false);
    for (const QByteArray& g00 : {QByteArray("22,222222,222222,222222,222222,222222"),
                                  QByteArray("33,333333,333333,333333,333333,333333")}) {
        first.setRegister("G00", g00);
        first.clearReceived();
        tool("tbLoadGate")->click();
        EXPECT_EQ(child<QComboBox>("cbGroupOut0")->currentIndex(), g00.left(1).toInt() - 1);
        // ISDN PRI lists it for its cause transfers, Basic GSM for its page.
        EXPECT_EQ(first.receivedCommands().count("AT&V0"), 2);
        EXPECT_TRUE(program->params.answerCacheV0.isEmpty());
        EXPECT_TRUE(program->params.answerCacheVI.isEmpty());
    }
}

// Default settings: the pages with a Defaults button take defaults.ini, the
// mobility extension rows are emptied on their page (the record keeps its
// own), and nothing is shown.
TEST_F(WholeConfigTest, DefaultSettingsFillThePagesAndEmptyTheExtensionRows)
{
    ExtPage* ext = nullptr;
    for (ConfigPage* page : program->registry.configPages())
        if (auto* found = qobject_cast<ExtPage*>(page))
            ext = found;
    ASSERT_TRUE(ext);
    ext->setRows({ExtRow{"Anna", "anna", "pw", "601", true, false, false}});
    program->params.parametres.extensions.rows = {"kept"};
    child<QLineEdit>("edSystemPin")->setText("0815");
    const qsizetype shown = prompts->prompts().size();

    emit action("mDefault")->triggered();
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "9475");
    EXPECT_TRUE(ext->rows().isEmpty());
    EXPECT_EQ(program->params.parametres.extensions.rows, QList<QByteArray>{"kept"});
    EXPECT_EQ(prompts->prompts().size(), shown);
}

// Open without the current parameter file: the defaults fill the pages, the
// caption keeps the missing file's name and every changed flag is cleared.
TEST_F(WholeConfigTest, OpenWithoutTheFileTakesTheDefaults)
{
    const QString missing = QDir(programFolder).filePath("never-saved.ini");
    program->gateways.moveParameterFile(filePathBytes(missing));
    child<QLineEdit>("edSystemPin")->setText("0815");
    program->params.sectionDirty.fill(true);

    tool("tbLoad")->click();
    EXPECT_EQ(prompts->lastText(), text(436));
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "9475");
    EXPECT_TRUE(program->mainWindow().windowTitle().endsWith(missing));
    EXPECT_EQ(filePathOf(program->gateways.currentGateway()), missing);
    EXPECT_FALSE(program->params.anyDirty());
    EXPECT_FALSE(QFile::exists(missing));
}

// A value from a file that would break or shift a command keeps its whole
// page unsent and is reported; the pages after it are still written.
TEST_F(WholeConfigTest, SaveToGateRefusesAPageWhoseFileValueBreaksTheCommand)
{
    struct Case {
        const char* name;
        std::function<void(Radozir&)> fileValue;
        QByteArray line;
        QByteArray pageSetting;  // none of these may be sent
        QByteArray laterSetting; // a page after it is sent
    };
    const Case cases[] = {
        {"remote number with a separator",
         [](Radozir& p) { p.params.parametres.system.remoteNumber1 = "600,100"; },
         "System settings - Number for remote control\n", "AT%S98=", "AT%E09="},
        {"additional SIP proxy address with a separator",
         [](Radozir& p) { p.params.parametres.ethernet.sipProxyAddresses = {"10.9.9.9,1"}; },
         "VoIP settings - SIP proxy (IP -> GSM) additional IP addresses\n", "AT%E", "AT%I04="},
        {"SMS text with a control character",
         [](Radozir& p) { p.params.parametres.basic.noAnswerSmsText = "Call\tme"; },
         "Basic settings - text for SMS at no answer\n", "AT%G08=", "AT%X40="},
        {"network ID with a separator",
         [](Radozir& p) { p.params.parametres.network[2].networkId = "230,1"; },
         "Network list - Network ID, default number of digits\n", "AT%N", "AT%R00="},
        {"direct routing with a line break",
         [](Radozir& p) { p.params.parametres.directRouting[4] = "60\r\n1"; },
         "Incoming groups - Direct routing\n", "AT%G91=", "AT%I07="},
    };
    connectTo(first, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program->loadParameterFile(program->gateways.currentGateway());
        c.fileValue(*program);
        for (ConfigPage* page : program->registry.inOrder(&PageOrders::fileLoad))
            page->pageLoadFile();
        first.clearReceived();
        tool("tbSaveGate")->click();
        EXPECT_EQ(prompts->lastText(), text(219) + "\n" + QString::fromLatin1(c.line));
        bool pageSent = false;
        bool laterSent = false;
        for (const QByteArray& line : first.receivedCommands()) {
            pageSent = pageSent || line.startsWith(c.pageSetting);
            laterSent = laterSent || line.startsWith(c.laterSetting);
        }
        EXPECT_FALSE(pageSent) << "nothing of the refused page is sent";
        EXPECT_TRUE(laterSent) << "the next page is sent";
        EXPECT_TRUE(program->mainWindow().isEnabled());
    }
}

} // namespace
