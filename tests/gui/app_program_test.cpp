// The whole program as main() builds it, against the emulated gateway:
// start-up from "unnamed", connect from the toolbar, a page loaded from and
// saved to the gateway, and the save question at close writing the file.

#include "platform/textcodec.h"
#include "program_fixture.h"
#include "shell/radozir.h"
#include "windows/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

using namespace rz;

namespace
{

TEST_F(ProgramTest, StartsFromUnnamedWithThePageDefaults)
{
    EXPECT_EQ(program->gateways.currentGateway().name, "unnamed");
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "9475");
    // The start-up clears the flags of the pages, all but Port modes.
    for (int i = 0; i < DirtyPortModes; ++i)
        EXPECT_FALSE(program->params.sectionDirty[i]) << i;
    EXPECT_TRUE(QFile::exists(appDataFolder() + "settings.ini"));
}

TEST_F(ProgramTest, ConnectLoadEditSaveAndCloseWithTheSaveQuestion)
{
    emulator.setRegister("S70", "10.20.30.40");
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    EXPECT_EQ(program->identity.gatewayType, 0);
    EXPECT_TRUE(program->identity.ati3Answer.contains(" ZQ"));

    program->mainWindow().jumpToTopic(30);
    child<QPushButton>("sbSystemLoad")->click();
    EXPECT_EQ(child<QLineEdit>("edSystemIpAddress")->text(), "10.20.30.40");
    child<QLineEdit>("edSystemIpAddress")->setText("10.20.30.41");
    child<QPushButton>("sbSystemSave")->click();
    EXPECT_EQ(emulator.registerValue("S70").value_or(""), "10.20.30.41");

    const QString file = filePathOf(program->gateways.currentGateway());
    prompts->queueButton(id::Yes);
    EXPECT_TRUE(program->mainWindow().close());
    EXPECT_FALSE(program->link.record().connected);
    Parametres stored;
    GatewayIdentity storedIdentity;
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    ASSERT_TRUE(ParamFile(storedIdentity, nullptr).loadFromFile(stored, file, MaskAll));
    EXPECT_EQ(stored.system.ipAddress, "10.20.30.41");
    EXPECT_EQ(storedIdentity.gatewayType, 0);
}

// The close-save applies the check of the page's own Save to file: an
// empty PIN is refused by both, and the window stays open to mend it.
TEST_F(ProgramTest, CloseSaveRefusesWhatTheSystemPageRefuses)
{
    const QString file = filePathOf(program->gateways.currentGateway());
    QFile::remove(file);
    program->mainWindow().show();
    child<QLineEdit>("edSystemIpAddress")->setText("10.1.2.3");
    child<QLineEdit>("edSystemPin")->setText("");

    child<QPushButton>("sbSystemSaveFile")->click();
    const QString refusal = prompts->lastText();
    EXPECT_TRUE(refusal.startsWith("Some values are missing or not valid.")) << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    prompts->queueButton(id::Yes);
    EXPECT_FALSE(program->mainWindow().close());
    EXPECT_EQ(prompts->lastText(), refusal);
    EXPECT_FALSE(QFile::exists(file)) << "nothing written that the page refuses";

    child<QLineEdit>("edSystemPin")->setText("4321");
    prompts->queueButton(id::Yes);
    EXPECT_TRUE(program->mainWindow().close());
    Parametres stored;
    GatewayIdentity storedIdentity;
    ASSERT_TRUE(ParamFile(storedIdentity, nullptr).loadFromFile(stored, file, MaskAll));
    EXPECT_EQ(stored.system.pin, "4321");
    EXPECT_EQ(stored.system.ipAddress, "10.1.2.3");
}

} // namespace
