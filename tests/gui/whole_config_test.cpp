// The whole-configuration commands of the program against emulated
// gateways: a configuration carried from one gateway through a file to
// another, and the file and gateway commands' refusals.

#include "connect_fixture.h"
#include "emulator/gatewayemulator.h"
#include "pages/interface/configpage.h"
#include "pages/interface/systempage.h"
#include "platform/textcodec.h"
#include "shell/radozir.h"
#include "shell_fixture.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

using namespace rz;

namespace
{

class WholeConfigTest : public rz::testing::ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../defaults.ini",
                                programFolder + "defaults.ini"));
        startProgram();
        for (rz::emu::GatewayEmulator* e : {&first, &second}) {
            e->setCredentials("admin", "s3cret");
            ASSERT_TRUE(e->start());
        }
    }
    void TearDown() override
    {
        program.reset();
        first.stop();
        second.stop();
        ShellTest::TearDown();
    }
    void startProgram()
    {
        program.reset();
        program = std::make_unique<Radozir>(programFolder);
        program->mainWindow().formActivate();
        program->link.comm.lanTimeout = 2000;
    }
    void connectTo(rz::emu::GatewayEmulator& emulator, bool loadConfiguration)
    {
        program->link.comm.linkType = LinkLan;
        TfInsertIp* dialog = &program->connect.fInsertIp();
        const quint16 port = emulator.telnetPort();
        connectgui::whenShown(dialog, [dialog, port] {
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText("admin");
            dialog->edit(3)->setText("s3cret");
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
        prompts->queueAnswer(loadConfiguration);
        program->mainWindow().toolButton("tbConnect")->click();
        ASSERT_TRUE(program->link.comm.connected);
    }
    QToolButton* tool(const char* name) { return program->mainWindow().toolButton(name); }
    QAction* action(const char* name) { return program->mainWindow().action(name); }
    QString text(int label) { return toUi(program->label(label)); }
    // Every register a page of the registry lists and sets.
    QList<QByteArray> ownedRegisters()
    {
        QList<QByteArray> keys;
        for (ConfigPage* page : program->registry.configPages())
            keys += page->fields().registerKeys();
        return keys;
    }
    template <typename T> T* child(const char* name)
    {
        return program->mainWindow().findChild<T*>(QString::fromLatin1(name));
    }

    rz::emu::GatewayEmulator first;
    rz::emu::GatewayEmulator second;
    std::unique_ptr<Radozir> program;
};

TEST_F(WholeConfigTest, ConfigurationTravelsFromGatewayThroughFileToAnotherGateway)
{
    first.setRegister("S70", "10.20.30.40");
    first.setRegister("S98", "0815");
    first.setRegister("I11", "600100200");
    ASSERT_NE(second.registerValue("S70").value_or(""), "10.20.30.40");

    // The answer to "load the configuration?" runs the whole load.
    connectTo(first, true);
    EXPECT_EQ(prompts->lastText(), text(61));
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(program->shell.state().busyShown);
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "0815");

    const QString file = QDir(programFolder).filePath("carried");
    prompts->queueFileName(file);
    emit action("mSaveAs")->triggered();
    EXPECT_EQ(prompts->lastText(), text(75));
    ASSERT_TRUE(QFile::exists(file + ".ini"));
    EXPECT_EQ(filePathOf(program->gateways.currentGateway), file + ".ini");

    // A fresh start takes the file and sends it to the second gateway.
    startProgram();
    EXPECT_NE(child<QLineEdit>("edSystemPin")->text(), "0815");
    prompts->queueFileName(file + ".ini");
    emit action("mLoadO")->triggered();
    EXPECT_EQ(prompts->lastText(), text(78));
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "0815");
    connectTo(second, false);
    tool("tbSaveGate")->click();
    EXPECT_EQ(prompts->lastText(), text(66));

    const QList<QByteArray> owned = ownedRegisters();
    EXPECT_TRUE(owned.contains("S70"));
    for (const QByteArray& key : owned)
        EXPECT_EQ(second.registerValue(key), first.registerValue(key)) << key.constData();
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
        EXPECT_EQ(filePathOf(program->gateways.currentGateway) == file, c.replaced);
    }
}

TEST_F(WholeConfigTest, FailedSaveKeepsTheChangedFlags)
{
    program->gateways.currentGateway.file =
        filePathBytes(QDir(programFolder).filePath("missing/folder/p.ini"));
    program->params.sectionDirty[DirtySystem] = true;
    program->params.sectionDirty[DirtyPortModes] = true;
    tool("tbSave")->click();
    EXPECT_EQ(prompts->lastText(), text(60));
    EXPECT_TRUE(program->params.sectionDirty[DirtySystem]);
    EXPECT_TRUE(program->params.sectionDirty[DirtyPortModes]);
}

// A value from a file that would shift the command's values keeps its page
// unsent; the other pages are still written.
TEST_F(WholeConfigTest, SaveToGateRefusesAPageWhoseFileValueBreaksTheCommand)
{
    const QByteArray before = first.registerValue("I11").value_or("");
    program->params.parametres.system.remoteNumber1 = "600,100";
    program->pages.system->pageLoadFile();
    connectTo(first, false);
    tool("tbSaveGate")->click();
    EXPECT_TRUE(prompts->lastText().startsWith(text(219))) << prompts->lastText().toStdString();
    EXPECT_EQ(first.registerValue("I11").value_or(""), before);
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

} // namespace
