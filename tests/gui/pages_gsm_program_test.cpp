// The Basic GSM and Groups assignment pages in the whole program, against
// the emulated gateway of each kind: load, edit, save to the gateway, save
// to the file and defaults.

#include "pages/valuedialogs/frequenciesdialog.h"
#include "params/paramfile.h"
#include "program_fixture.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

using namespace rz;

namespace
{

// Runs the Basic GSM and Groups assignment pages inside the whole program, once for each emulated
// gateway kind. A test sets registers, connects, jumps to a page, presses its buttons and compares
// the controls, the gateway's registers, the program's record and the parameter file read back
// from disk. The table of kinds gives the visible rows and the register texts before and after the
// same edits. The kind must be set on the emulator before the connection is made, because the
// identified gateway type is checked right after it.
struct KindCase {
    rz::emu::GatewayKind emulated;
    int gatewayType;
    int rows;
    // G00 and G90 as the gateway lists them, and as the page writes them
    // back after module 1's outgoing group became 8 and module 2's incoming
    // group 4.
    QByteArray g00, g90, g00Saved, g90Saved;
};
// GoogleTest finds this overload by the argument's namespace and prints the kind's code in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << rz::emu::kindCode(c.emulated).constData();
}

// The registers start out equal for the three kinds; the saved texts differ in where the ones
// begin. With 16 rows the fourth block keeps its first two digits, "81" becoming "811111"; with 8
// rows everything after the second block is ones.
const KindCase kKinds[] = {
    {rz::emu::GatewayKind::ZQ, KindZQ, 32, "23,456781,234567,812345,678123,456781",
     "23,412341,234123,412341,234123,412341", "28,456781,234567,812345,678123,456781",
     "23,442341,234123,412341,234123,412341"},
    {rz::emu::GatewayKind::ZW, KindZW, 16, "23,456781,234567,812345,678123,456781",
     "23,412341,234123,412341,234123,412341", "28,456781,234567,811111,111111,111111",
     "23,442341,234123,411111,111111,111111"},
    {rz::emu::GatewayKind::ZX, KindZX, 8, "23,456781,234567,812345,678123,456781",
     "23,412341,234123,412341,234123,412341", "28,456781,111111,111111,111111,111111",
     "23,442341,111111,111111,111111,111111"},
};

class GsmPagesInProgram : public ProgramTest, public ::testing::WithParamInterface<KindCase>
{
  protected:
    void SetUp() override
    {
        // The base fixture is set up first; the kind is then changed while nothing is connected
        // yet.
        ProgramTest::SetUp();
        emulator.setKind(GetParam().emulated);
    }
    QComboBox* out(int m) { return child<QComboBox>(QStringLiteral("cbGroupOut%1").arg(m).toLatin1()); }
    QComboBox* in(int m) { return child<QComboBox>(QStringLiteral("cbGroupIn%1").arg(m).toLatin1()); }
    void press(const char* name) { child<QPushButton>(name)->click(); }
    QString lastMessage() { return prompts->lastText(); }
    QString label(int n) { return QString::fromLatin1(program->shell.state().labels[n]); }
    // Reads the current gateway's file into a fresh record, so a comparison sees what was written
    // to disk and not what the program still holds in memory. The mask names the section to load.
    Parametres storedFile(int mask)
    {
        Parametres stored;
        GatewayIdentity identity;
        ParamFile(identity, nullptr)
            .loadFromFile(stored, filePathOf(program->gateways.currentGateway()), mask);
        return stored;
    }
    QByteArray reg(const QByteArray& name) { return emulator.registerValue(name).value_or("<none>"); }
};

TEST_P(GsmPagesInProgram, BasicGsmLoadEditSaveFileAndDefaults)
{
    emulator.setRegister("G08", "3,4,12,5,70");
    emulator.setRegister("G09", "33,1,2,255");
    emulator.setRegister("G04", "1,6,5,5");
    emulator.setRegister("G103", "0,3,1,13,2");
    // Holidays are month then day on the gateway: 1224 becomes "24.12" in the record, and saving
    // must turn it back into 1224.
    emulator.setRegister("G06", "1224,0501");
    emulator.setRegister("G05", "27");
    emulator.setRegister("S85", "Sorry, busy");
    emulator.setRegister("I40", "1100,0,0,2200");
    emulator.setRegister("I41", "URU");
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    program->mainWindow().jumpToTopic(32);

    press("sbBasicLoad");
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_EQ(child<SpinEdit>("seBasicMax")->value(), 12);
    EXPECT_EQ(child<QComboBox>("cbBasicGenerate")->currentIndex(), 5);
    EXPECT_EQ(child<QSlider>("tbBasicTran2")->value(), 0);
    EXPECT_EQ(child<QComboBox>("cbBasicUse")->currentIndex(), 2);
    EXPECT_EQ(child<QLineEdit>("edBasicSms")->text(), "Sorry, busy");
    EXPECT_EQ(child<QListWidget>("lbBasicHolidays")->count(), 2);
    // The tone sequence "URU" gives one list row per character, hence three.
    EXPECT_EQ(child<QListWidget>("lbBasicFqSeq")->count(), 3);
    EXPECT_EQ(program->params.parametres.basic.dtmfDelay, 27);

    // Three controls are edited; G09, G06 and I41 must come back from the save exactly as they
    // were loaded.
    child<SpinEdit>("seBasicDtmf")->setValue(64);
    child<QLineEdit>("edBasicSms")->setText("Call back, please");
    child<QSlider>("tbBasicTran")->setValue(1);
    press("sbBasicSave");
    EXPECT_EQ(lastMessage(), label(66));
    EXPECT_EQ(reg("G05"), "64");
    EXPECT_EQ(reg("S85"), "Call back, please");
    EXPECT_EQ(reg("G02"), "2,2,0");
    EXPECT_EQ(reg("G09"), "33,1,2,255");
    EXPECT_EQ(reg("G06"), "1224,0501");
    EXPECT_EQ(reg("I41"), "URU");

    press("sbBasicSaveFile");
    EXPECT_EQ(lastMessage(), label(75));
    EXPECT_FALSE(program->params.sectionDirty[DirtyBasic]);
    // The file is checked for edited values (64, the text, volume 1) and for loaded ones that were
    // not touched, such as the holidays and the code 13.
    const BasicRecord stored = storedFile(MaskBasic).basic;
    EXPECT_EQ(stored.dtmfDelay, 64);
    EXPECT_EQ(stored.noAnswerSmsText, "Call back, please");
    EXPECT_EQ(stored.siemensTransmitVolume, 1);
    EXPECT_EQ(stored.holidayCount, 2);
    EXPECT_EQ(stored.holidays[0], "24.12");
    EXPECT_EQ(stored.sierraNetworkCode2, 13);
    EXPECT_EQ(stored.toneSequence, "URU");

    // The file save has just cleared the dirty flag, so the flag seen next was set by the
    // defaults.
    press("sbBasicDefault");
    EXPECT_TRUE(program->params.sectionDirty[DirtyBasic]);
    // 64 was on show before, so 1 proves that the default replaced the edit.
    EXPECT_EQ(child<SpinEdit>("seBasicDtmf")->value(), 1);
    EXPECT_EQ(child<QLineEdit>("edBasicSms")->text(), "");
    EXPECT_EQ(child<QListWidget>("lbBasicHolidays")->count(), 0);
    EXPECT_EQ(child<SpinEdit>("seBasicMax")->value(), 9);
}

TEST_P(GsmPagesInProgram, GroupsAssignmentByKind)
{
    const KindCase& k = GetParam();
    emulator.setRegister("G00", k.g00);
    emulator.setRegister("G90", k.g90);
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    EXPECT_EQ(program->identity.gatewayType, k.gatewayType);
    program->mainWindow().jumpToTopic(33);
    // isVisibleTo asks whether a row would show if the main window did, so the result does not
    // depend on the window being on screen.
    for (int m = 0; m < 32; ++m)
        EXPECT_EQ(out(m)->isVisibleTo(&program->mainWindow()), m < k.rows) << m;

    press("sbGroupLoad");
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_EQ(out(0)->currentIndex(), 1);
    EXPECT_EQ(out(7)->currentIndex(), 0);
    EXPECT_EQ(in(2)->currentIndex(), 3);
    // Module 14 is the first digit of the fourth block, 8, hence index 7. The eight-row kind does
    // not read that far and its row stays at 0.
    EXPECT_EQ(out(14)->currentIndex(), k.rows > 14 ? 7 : 0);
    EXPECT_EQ(program->params.parametres.outgoingAssignment[2], 3);

    out(1)->setCurrentIndex(7);
    // Module 2 already shows index 3 from its digit 4. Setting module 3 is what turns "412341"
    // into "442341".
    in(2)->setCurrentIndex(3);
    in(3)->setCurrentIndex(3);
    press("sbGroupSave");
    EXPECT_EQ(lastMessage(), label(66));
    EXPECT_EQ(reg("G00"), k.g00Saved);
    EXPECT_EQ(reg("G90"), k.g90Saved);

    press("sbGroupSaveFile");
    EXPECT_EQ(lastMessage(), label(75));
    EXPECT_FALSE(program->params.sectionDirty[DirtyGroups]);
    const Parametres stored = storedFile(MaskGroups);
    EXPECT_EQ(stored.outgoingAssignment[1], 7);
    EXPECT_EQ(stored.incomingAssignment[3], 3);
    // Compares the last row the kind shows, module 31, 15 or 7, to catch a file that drops the end
    // of the list.
    EXPECT_EQ(stored.outgoingAssignment[k.rows - 1],
              program->params.parametres.outgoingAssignment[k.rows - 1]);

    press("sbGroupDefault");
    EXPECT_TRUE(program->params.sectionDirty[DirtyGroups]);
    EXPECT_EQ(out(1)->currentIndex(), 0);
    EXPECT_EQ(in(3)->currentIndex(), 0);
}

TEST_P(GsmPagesInProgram, TextsFollowTheLanguageAndChoicesStay)
{
    program->mainWindow().jumpToTopic(32);
    // Choices other than the first are made, because refilling a list with new texts would
    // normally reset its index.
    child<QComboBox>("cbBasicUse")->setCurrentIndex(3);
    // The Groups rows are reached while the Basic page is on show; the language switch has to
    // cover pages that are not in front.
    out(5)->setCurrentIndex(2);
    in(6)->setCurrentIndex(1);

    program->mainWindow().switchLanguage(0);
    EXPECT_EQ(child<QComboBox>("cbBasicUse")->currentIndex(), 3);
    EXPECT_EQ(child<QComboBox>("cbBasicUse")->currentText(), QString::fromUtf8("3G, potom GSM"));
    EXPECT_EQ(child<QGroupBox>("gbBasic16")->title(), QString::fromUtf8("Seznam svátků :"));
    EXPECT_EQ(child<QComboBox>("cbBasicVoiceWavecomBand")->itemText(1), "900/1800MHz");
    // Module labels count from 0 like the control names, whereas group texts count from 1: index 2
    // reads "3. skupina".
    EXPECT_EQ(child<QLabel>("lbGroupModule7")->text(), "7. modul");
    EXPECT_EQ(out(5)->currentIndex(), 2);
    EXPECT_EQ(out(5)->currentText(), "3. skupina");
    EXPECT_EQ(in(6)->currentText(), "2. skupina");
    EXPECT_EQ(program->shell.windows().frequenciesDialog->windowTitle(), "Frekvence");

    // Switching back checks that the choices survive a second change of texts as well.
    program->mainWindow().switchLanguage(1);
    EXPECT_EQ(child<QComboBox>("cbBasicUse")->currentText(), "3G, then GSM");
    EXPECT_EQ(out(5)->currentText(), "3. group");
    EXPECT_EQ(child<QLabel>("lbGroupModule31")->text(), "31. module");
    EXPECT_EQ(child<QCheckBox>("cbBasicTerminationGsm")->text(),
              "Termination of call to GSM by command AT+SHUP");
}

// The kind's code becomes the end of the test name; GoogleTest requires such names to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, GsmPagesInProgram, ::testing::ValuesIn(kKinds), [](const auto& info) {
    return rz::emu::kindCode(info.param.emulated).toStdString();
});

} // namespace
