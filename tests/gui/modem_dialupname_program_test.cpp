// A dial-up modem whose name holds letters outside ASCII: the modem's own
// answer to the probe, settings.ini, the dialling window and the status bar
// all take the name in the chosen language's code page, so each shows it as
// the list showed it and settings.ini keeps the modem's bytes.

#include "program_fixture.h"

#include "emulator/hayesmodem.h"
#include "link/dialup.h"
#include "link/ui/commsettingsdialog.h"
#include "link/ui/modemdialogs.h"
#include "platform/inifile.h"
#include "platform/serialport.h"
#include "platform/textcodec.h"
#include "windows/dialingwindow.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace rz;

namespace
{

// "Modem ščř" in Czech, "Modem šèø" in English: 0x9A is the same letter in
// both, 0xE8 and 0xF8 are not.
const QByteArray kName = "Modem \x9a\xe8\xf8";

enum class NameRoad { Start, Probe };

struct NameCase {
    const char* name;
    NameRoad road;
    int language;
};
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialUpModemName : public ProgramTest, public ::testing::WithParamInterface<NameCase>
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        emulator.setSerialLoginRequired(true);
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        modem.setGuardTime(100);
    }
    void TearDown() override
    {
        if (program && program->link.record().handle)
            program->link.record().handle->close();
        ProgramTest::TearDown();
        modem.stop();
    }

    // The program started again over a settings.ini that chose the modem
    // and the language.
    void restartWithSettings(int language)
    {
        const QString settings = program->gateways.settingsPath();
        program.reset();
        IniFile ini(settings);
        ini.writeInteger("main", "CommType", LinkModem);
        ini.writeInteger("main", "modem", 0);
        ini.writeInteger("main", "TapiTimeout", 20);
        ini.writeString("main", "modemName", kName);
        ini.writeInteger("main", "language", language);
        ASSERT_TRUE(ini.save());
        program = std::make_unique<Radozir>(programFolder);
        program->mainWindow().formActivate();
        // The modem at position 0 is the emulated one; the name stays the
        // one settings.ini holds.
        program->modems.modem.setModems({{modem.serialPath(), "Other"}});
    }

    // The communication settings: the dial-up link, the modem listed on
    // its port and probed, so that its answer to "ATI" names it.
    void probeInCommSettings(int language)
    {
        program->mainWindow().switchLanguage(language);
        modem.setIdentification(kName);
        CommSettingsDialog& dialog = program->linkDialogs.commSettingsDialog;
        const QString port = modem.serialPath();
        dialog.setModemLister([this, port] { return program->modems.modem.refreshModems({port}); });
        emit program->mainWindow().action("mCommSett")->triggered();
        ASSERT_TRUE(dialog.isVisible());
        auto* type = dialog.findChild<QComboBox*>("cbCommType");
        type->setCurrentIndex(2);
        emit type->activated(2);
        auto* modems = dialog.findChild<QComboBox*>("cbModems");
        ASSERT_EQ(modems->count(), 1);
        modems->setCurrentIndex(0);
        dialog.findChild<QPushButton*>("sbProbe")->click();
        dialog.findChild<QLineEdit*>("eTimeResponse")->setText("20");
        dialog.findChild<QPushButton*>("sbOk")->click();
        ASSERT_FALSE(dialog.isVisible());
    }

    void dial()
    {
        program->modems.modem.setGuardTimeMs(100);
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
        return IniFile(program->gateways.settingsPath()).readString("main", "modemName");
    }

    QStringList dialingLines()
    {
        QStringList lines;
        QListWidget* list = program->shell.windows().dialingWindow->lines();
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }

    emu::HayesModemEmulator modem{emulator};
};

TEST_P(DialUpModemName, ShowsInTheCodePageOnEveryRoad)
{
    const NameCase& c = GetParam();
    const CodePage page = codePageOfLanguage(c.language);
    // Probed, the list names the modem by its answer and its port.
    const QByteArray bytes =
        c.road == NameRoad::Start ? kName : kName + " (" + modem.serialPath().toUtf8() + ")";
    if (c.road == NameRoad::Start)
        ASSERT_NO_FATAL_FAILURE(restartWithSettings(c.language));
    else
        ASSERT_NO_FATAL_FAILURE(probeInCommSettings(c.language));
    EXPECT_EQ(storedName().toHex(' '), bytes.toHex(' '));
    ASSERT_EQ(program->link.record().modemName.toHex(' '), bytes.toHex(' '));
    const QString shown = toUi(bytes, page);

    dial();
    ASSERT_TRUE(program->link.record().connected);
    EXPECT_TRUE(modem.waitForCommand("ATD5551234", 1000));
    const QStringList lines = dialingLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].endsWith(" " + shown + " (ID 0) ...")) << lines[0].toStdString();
    EXPECT_EQ(program->mainWindow().statusPanel(0), "unnamed : " + toUi(program->label(213)) + ", " + shown);

    // A switch shows the same bytes in the other language's code page.
    const int other = 1 - c.language;
    program->mainWindow().switchLanguage(other);
    EXPECT_EQ(program->mainWindow().statusPanel(0),
              "unnamed : " + toUi(program->label(213)) + ", " + toUi(bytes, codePageOfLanguage(other)));
}

const NameCase kNameCases[] = {
    {"StartInCzech", NameRoad::Start, 0},
    {"StartInEnglish", NameRoad::Start, 1},
    {"ProbeInCzech", NameRoad::Probe, 0},
    {"ProbeInEnglish", NameRoad::Probe, 1},
};

INSTANTIATE_TEST_SUITE_P(Languages, DialUpModemName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
