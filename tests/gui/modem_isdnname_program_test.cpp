// An ISDN terminal adapter whose name holds a letter outside ASCII: its
// record is found by the bytes ISDNModems.dat holds for the name, on every
// road that names it (settings.ini read at the start, the communication
// settings, the connect), in either language, and the connect goes through
// the emulated adapter.

#include "isdn_adapter.h"
#include "program_fixture.h"

#include "emulator/hayesmodem.h"
#include "link/dialup.h"
#include "link/isdnmodems.h"
#include "link/ui/commsettingsdialog.h"
#include "link/ui/modemdialogs.h"
#include "platform/inifile.h"
#include "platform/serialport.h"
#include "platform/textcodec.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace rz;

namespace
{

// "TA č" in Czech, "TA è" in English.
const QByteArray kName = "TA \xe8";

enum class NameRoad { Start, CommSettings };

struct NameCase {
    const char* name;
    NameRoad road;
    int language;
};
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class IsdnModemName : public ProgramTest, public ::testing::WithParamInterface<NameCase>
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        emulator.setSerialLoginRequired(true);
        modem.actAsIsdnAdapter();
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        modem.setGuardTime(100);
        // The adapter of that name, and one whose name is the UTF-8 of "TA è",
        // on a port nothing answers on: a look-up by other bytes finds it or
        // nothing.
        const QString file = isdnModemFile(appDataFolder());
        IsdnModemRecord decoy = emulatedIsdnAdapter("TA \xc3\xa8");
        decoy.setComPort(2);
        ASSERT_TRUE(isdnModemAppend(file, decoy));
        ASSERT_TRUE(isdnModemAppend(file, emulatedIsdnAdapter(kName)));
    }
    void TearDown() override
    {
        if (program && program->link.record().handle)
            program->link.record().handle->close();
        ProgramTest::TearDown();
        modem.stop();
    }

    // The program started again over a settings.ini that chose the adapter
    // and the language.
    void restartWithSettings(int language)
    {
        const QString settings = program->gateways.settingsPath();
        program.reset();
        IniFile ini(settings);
        ini.writeInteger("main", "CommType", LinkIsdnModem);
        ini.writeInteger("main", "IsdnModem", 1);
        ini.writeInteger("main", "IsdnTimeout", 20);
        ini.writeString("main", "IsdnModemName", kName);
        ini.writeInteger("main", "language", language);
        ASSERT_TRUE(ini.save());
        program = std::make_unique<Radozir>(programFolder);
        program->mainWindow().formActivate();
    }

    // The communication settings: the ISDN modem link and the adapter
    // chosen in the list, as the operator sees its name.
    void chooseInCommSettings(int language)
    {
        program->mainWindow().switchLanguage(language);
        emit program->mainWindow().action("mCommSett")->triggered();
        CommSettingsDialog& dialog = program->linkDialogs.commSettingsDialog;
        ASSERT_TRUE(dialog.isVisible());
        auto* type = dialog.findChild<QComboBox*>("cbCommType");
        type->setCurrentIndex(3);
        emit type->activated(3);
        auto* modems = dialog.findChild<QComboBox*>("cbIsdnModems");
        const int at = modems->findText(toUi(kName, codePageOfLanguage(language)));
        ASSERT_GE(at, 0) << "the list shows the name in the language's code page";
        modems->setCurrentIndex(at);
        emit modems->activated(at);
        dialog.findChild<QPushButton*>("sbOk")->click();
        ASSERT_FALSE(dialog.isVisible());
    }

    void connectThroughTheAdapter()
    {
        const QString adapter = modem.serialPath();
        installModemLinks(program->connect.routine(), program->modems.modem, program->modems.windows,
                          &program->mainWindow(), [adapter](int n) { return n == 1 ? adapter : QString(); });
        AddNumberDialog& number = program->modems.addNumberDialog;
        number.findChild<QLineEdit*>("ed1")->setText("5551234");
        number.findChild<QLineEdit*>("edUser")->setText("admin");
        number.findChild<QLineEdit*>("edPassword")->setText("s3cret");
        prompts->queueModalResult(1);
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
    }

    QByteArray storedName() const
    {
        return IniFile(program->gateways.settingsPath()).readString("main", "IsdnModemName");
    }

    emu::HayesModemEmulator modem{emulator};
};

TEST_P(IsdnModemName, FindsTheRecordByItsBytesAndConnects)
{
    const NameCase& c = GetParam();
    if (c.road == NameRoad::Start)
        ASSERT_NO_FATAL_FAILURE(restartWithSettings(c.language));
    else
        ASSERT_NO_FATAL_FAILURE(chooseInCommSettings(c.language));
    EXPECT_EQ(storedName().toHex(' '), kName.toHex(' '));

    const qsizetype promptsBefore = prompts->prompts().size();
    connectThroughTheAdapter();
    for (qsizetype i = promptsBefore; i < prompts->prompts().size(); ++i)
        EXPECT_NE(prompts->prompts()[i].text, toUi(program->label(719))) << "the modem opens";
    ASSERT_TRUE(program->link.record().connected);
    EXPECT_EQ(modem.commands().value(modem.commands().size() - 1), "ATD5551234");
    EXPECT_EQ(program->mainWindow().statusPanel(0),
              "unnamed : " + toUi(program->label(213)) + ", " + toUi(kName, codePageOfLanguage(c.language)));
}

const NameCase kNameCases[] = {
    {"StartInCzech", NameRoad::Start, 0},
    {"StartInEnglish", NameRoad::Start, 1},
    {"CommSettingsInCzech", NameRoad::CommSettings, 0},
    {"CommSettingsInEnglish", NameRoad::CommSettings, 1},
};

INSTANTIATE_TEST_SUITE_P(Roads, IsdnModemName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
