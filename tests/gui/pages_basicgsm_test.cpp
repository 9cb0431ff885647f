// The Basic GSM page against the emulated gateway, on a test page host.

#include "pages_fixture.h"

#include "pages/gsm/basicpage.h"
#include "pages/gsm/grouppage.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "params/paramfile.h"
#include "widgets/spinedit.h"
#include "windows/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

// Adds short ways to the sliders, the lists and the commands the gateway received. The scripted
// prompts answer modal dialogs from a queue, so a test queues a result before it presses a button
// that opens one.
class BasicPageTest : public PageTest<BasicPage>
{
  public:
    QSlider* track(const char* name) { return child<QSlider>(name); }
    QListWidget* list(const char* name) { return child<QListWidget>(name); }
    // Holds what arrived since the last clearReceived, so a test that counts or searches commands
    // clears it first.
    QList<QByteArray> sent() const { return host.gateway.emulator.receivedCommands(); }

    ScriptedPrompts prompts;
};

// A gateway state shared by several tests, with some items that must be skipped: the "12" in G06
// is not a full month and day, the S in I41 names a slot whose frequency is 0, and X names no
// slot. Tests that need another value overwrite one register afterwards.
void setGsmRegisters(rz::emu::GatewayEmulator& emu)
{
    emu.setRegister("G08", "4,5,11,6,90");
    emu.setRegister("G09", "311,3,4,255");
    emu.setRegister("G02", "2,3,4");
    emu.setRegister("G04", "2,6,5,5");
    emu.setRegister("G01", "2,1,2");
    emu.setRegister("G103", "0,2,1,14,2");
    emu.setRegister("G03", "15,3,7");
    emu.setRegister("G06", "1224,0101,12");
    emu.setRegister("G07", "0501");
    emu.setRegister("G05", "42");
    emu.setRegister("S85", "Call me later");
    emu.setRegister("I40", "1000,0,1500,0");
    emu.setRegister("I41", "RSTRX");
}

// Follows the registers to the controls and on to the record. The option number 311 is 256 + 32 +
// 16 + 4 + 2 + 1, and the six options checked here are all on.
TEST_F(BasicPageTest, LoadFromGateFillsThePageAndTheRecord)
{
    setGsmRegisters(host.gateway.emulator);
    ASSERT_TRUE(host.connectTelnet());

    press("sbBasicLoad");

    EXPECT_EQ(host.lastMessage(), L(61)) << host.state.sectionErrors.constData();
    EXPECT_EQ(spin("seBasicCall")->value(), 4);
    EXPECT_EQ(spin("seBasicMin")->value(), 5);
    EXPECT_EQ(spin("seBasicMax")->value(), 11);
    EXPECT_EQ(spin("seBasicWait")->value(), 6);
    EXPECT_EQ(spin("seBasicTimeoutToGsm")->value(), 90);
    EXPECT_EQ(combo("cbBasicSim")->currentIndex(), 1);
    EXPECT_TRUE(check("cbBasicSiemens")->isChecked());
    EXPECT_TRUE(check("cbBasicDisable")->isChecked());
    EXPECT_TRUE(check("cbBasicInit")->isChecked());
    EXPECT_EQ(combo("cbBasicRecSms")->currentIndex(), 1);
    EXPECT_TRUE(check("cbBasicTerminationGsm")->isChecked());
    EXPECT_EQ(combo("cbBasicDial")->currentText(), "Hungarian");
    EXPECT_EQ(combo("cbBasicRing")->currentText(), "English");
    // The value 255 at the end of G09 stands for no tone and is shown as its own entry.
    EXPECT_EQ(combo("cbBasicGenerate")->currentText(), "Disabled");
    EXPECT_EQ(track("tbBasicTran")->value(), 4);
    EXPECT_EQ(track("tbBasicRec")->value(), 0);
    EXPECT_EQ(combo("cbBasicVoice")->currentIndex(), 2);
    EXPECT_EQ(track("tbBasicTran2")->value(), 0);
    EXPECT_EQ(track("tbBasicRec2")->value(), 6);
    EXPECT_EQ(combo("cbBasicVoiceWavecomBand")->currentIndex(), 1);
    EXPECT_EQ(track("tbBasicTran3")->value(), 3);
    EXPECT_EQ(track("tbBasicRec3")->value(), 1);
    EXPECT_EQ(track("tbBasicTran4")->value(), 1);
    EXPECT_EQ(track("tbBasicRec4")->value(), 3);
    EXPECT_EQ(combo("cbBasicUse")->currentText(), "only 3G");
    EXPECT_EQ(spin("seBasicDelay")->value(), 15);
    EXPECT_EQ(spin("seBasicDuration")->value(), 3);
    EXPECT_EQ(spin("seBasicTimeout")->value(), 7);
    EXPECT_EQ(spin("seBasicDtmf")->value(), 42);
    EXPECT_EQ(child<QLineEdit>("edBasicSms")->text(), "Call me later");
    // The registers hold month and day, the page shows day and month: 1224 becomes 24.12. The list
    // runs on from G06 into G07, and the incomplete "12" between them leaves no gap.
    EXPECT_EQ(listTexts("lbBasicHolidays"), (QStringList{"24.12", "01.01", "01.05"}));
    EXPECT_TRUE(check("cbBasicFq0")->isChecked());
    EXPECT_FALSE(check("cbBasicFq1")->isChecked());
    EXPECT_TRUE(check("cbBasicFq2")->isChecked());
    EXPECT_EQ(spin("seBasicFq2")->value(), 1500);
    // The letters R, S, T and U name slots 0 to 3. From "RSTRX" the S falls out because slot 1 is
    // off and the X because it has no slot, which leaves R, T, R: 1000, 1500, 1000. The record
    // below keeps the same shortened sequence.
    EXPECT_EQ(listTexts("lbBasicFqSeq"), (QStringList{"1000", "1500", "1000"}));
    EXPECT_TRUE(host.state.sectionDirty[DirtyBasic]);
    EXPECT_TRUE(page.answerCacheV0().isEmpty()) << "a load of the page's own leaves no answer behind";

    const BasicRecord& b = host.state.parametres.basic;
    EXPECT_EQ(b.callDelay, 4);
    EXPECT_EQ(b.maxDigits, 11);
    EXPECT_EQ(b.gsmOptions, 311);
    EXPECT_EQ(b.disconnectToneToGsm, 255);
    EXPECT_EQ(b.siemensTransmitVolume, 4) << "the record holds track positions";
    // The record holds the band's own number, not the position in the box: entry 1 is stored as 5.
    EXPECT_EQ(b.wavecomBand, 5);
    EXPECT_EQ(b.sierraNetworkCode2, 14);
    EXPECT_EQ(b.sierraNetworkCode1, 2);
    EXPECT_EQ(b.holidayCount, 3);
    EXPECT_EQ(b.holidays[2], "01.05");
    EXPECT_EQ(b.noAnswerSmsText, "Call me later");
    EXPECT_EQ(b.toneFrequencies, (std::array<qint32, 4>{1000, 0, 1500, 0}));
    EXPECT_EQ(b.toneSequence, "RTR");
}

// A load that fails midway may already have changed controls, but the record is left alone. The
// call delay shows 4 from the gateway while the record still holds the 9 set before the load.
TEST_F(BasicPageTest, ListingWithoutOkKeepsTheRestAndTheRecord)
{
    setGsmRegisters(host.gateway.emulator);
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&V"));
    ASSERT_TRUE(host.connectTelnet());
    // Gives the field a text of its own, so that an untouched field can be told from an emptied
    // one.
    child<QLineEdit>("edBasicSms")->setText("old text");
    host.state.parametres.basic.callDelay = 9;

    EXPECT_FALSE(page.basicLoad());

    EXPECT_EQ(host.state.sectionErrors, "Basic settings - Text of SMS\n");
    EXPECT_EQ(spin("seBasicCall")->value(), 4) << "read before the failure";
    EXPECT_EQ(child<QLineEdit>("edBasicSms")->text(), "old text");
    EXPECT_FALSE(check("cbBasicFq0")->isChecked());
    EXPECT_EQ(host.state.parametres.basic.callDelay, 9);
}

// The frequencies count only as a full set of four. With three of them all slots are switched off
// and the load still succeeds without an error line. The sequence letters are still in the
// gateway, but with no slot on they have nothing to show.
TEST_F(BasicPageTest, ThreeFrequenciesTurnTheDetectionOff)
{
    setGsmRegisters(host.gateway.emulator);
    host.gateway.emulator.setRegister("I40", "1000,0,1500");
    ASSERT_TRUE(host.connectTelnet());
    EXPECT_TRUE(page.basicLoad());
    EXPECT_EQ(host.state.sectionErrors, "");
    for (const char* box : {"cbBasicFq0", "cbBasicFq1", "cbBasicFq2", "cbBasicFq3"})
        EXPECT_FALSE(check(box)->isChecked()) << box;
    EXPECT_EQ(list("lbBasicFqSeq")->count(), 0);
}

// The networks of the Sierra modules travel gateway -> page -> record ->
// gateway; items 3 and 4 that cannot both be read mean "Automatically".
struct SierraCase {
    const char* name;
    QByteArray listed; // G103 as the gateway lists it
    int item;          // of cbBasicUse
    // What the record must hold after the load; for a fallback case these are the numbers of the
    // automatic choice, not the listed ones.
    qint32 networkMode, searchOrder;
    QByteArray written; // G103 after "Save to gate"
};
void PrintTo(const SierraCase& c, std::ostream* os)
{
    *os << c.name;
}

class SierraNetworks : public BasicPageTest, public ::testing::WithParamInterface<SierraCase>
{
};

// The save follows the load with no change in between, so the written register shows how the page
// understood the listed one.
TEST_P(SierraNetworks, ListedItemsChooseTheNetworksAndGoBack)
{
    const SierraCase& c = GetParam();
    setGsmRegisters(host.gateway.emulator);
    host.gateway.emulator.setRegister("G103", c.listed);
    combo("cbBasicUse")->setCurrentIndex(2); // not the result of any case's fallback
    ASSERT_TRUE(host.connectTelnet());

    press("sbBasicLoad");

    EXPECT_EQ(host.lastMessage(), L(61)) << "no line for the networks";
    EXPECT_EQ(combo("cbBasicUse")->currentIndex(), c.item);
    EXPECT_EQ(host.state.parametres.basic.sierraNetworkCode2, c.networkMode);
    EXPECT_EQ(host.state.parametres.basic.sierraNetworkCode1, c.searchOrder);

    press("sbBasicSave");

    EXPECT_EQ(host.lastMessage(), L(66));
    EXPECT_EQ(host.reg("G103"), c.written);
}

// The last two items choose the entry. Mode 14 means only 3G; with mode 2 or 7 the search order
// decides, 2 for entry 3 and 1 for entry 4. The 7 is not kept: it goes back as 2. If either item
// is missing or no number, both are replaced by 2 and 0, even when the other could be read, as
// with "0,2,1,13". The first three items return unchanged.
const SierraCase kSierraCases[] = {
    {"Only3g", "0,2,1,14,2", 1, 14, 2, "0,2,1,14,2"},
    {"ThreeGThenGsm", "0,3,4,2,2", 3, 2, 2, "0,3,4,2,2"},
    {"GsmThenThreeG", "0,1,2,7,1", 4, 2, 1, "0,1,2,2,1"},
    {"ModeNoNumberIsAutomatic", "0,2,1,x,2", 0, 2, 0, "0,2,1,2,0"},
    {"EmptyModeIsAutomatic", "0,2,1,,1", 0, 2, 0, "0,2,1,2,0"},
    {"SearchNoNumberIsAutomatic", "0,2,1,14,y", 0, 2, 0, "0,2,1,2,0"},
    {"SearchMissingIsAutomatic", "0,2,1,13", 0, 2, 0, "0,2,1,2,0"},
};

INSTANTIATE_TEST_SUITE_P(Listed, SierraNetworks, ::testing::ValuesIn(kSierraCases), CaseName());

// Sets the controls to known values and compares the registers with literal text, so the save is
// checked without help from the load.
TEST_F(BasicPageTest, SaveToGateWritesEveryRegister)
{
    ASSERT_TRUE(host.connectTelnet());
    spin("seBasicCall")->setValue(3);
    spin("seBasicMin")->setValue(4);
    spin("seBasicMax")->setValue(12);
    spin("seBasicWait")->setValue(5);
    spin("seBasicTimeoutToGsm")->setValue(60);
    combo("cbBasicSim")->setCurrentIndex(1);
    check("cbBasicDisable")->setChecked(true);
    combo("cbBasicRecSms")->setCurrentIndex(1);
    combo("cbBasicDial")->setCurrentIndex(2);
    combo("cbBasicRing")->setCurrentIndex(4);
    // The sixth entry is the one for no tone and is written as 255, not as its position.
    combo("cbBasicGenerate")->setCurrentIndex(5);
    track("tbBasicTran")->setValue(0);
    track("tbBasicRec")->setValue(3);
    combo("cbBasicVoice")->setCurrentIndex(1);
    track("tbBasicTran2")->setValue(1);
    track("tbBasicRec2")->setValue(6);
    combo("cbBasicVoiceWavecomBand")->setCurrentIndex(1);
    track("tbBasicTran3")->setValue(4);
    track("tbBasicRec3")->setValue(1);
    track("tbBasicTran4")->setValue(2);
    track("tbBasicRec4")->setValue(0);
    combo("cbBasicUse")->setCurrentIndex(2);
    spin("seBasicDelay")->setValue(20);
    spin("seBasicDuration")->setValue(6);
    spin("seBasicTimeout")->setValue(8);
    spin("seBasicDtmf")->setValue(33);
    child<QLineEdit>("edBasicSms")->setText("Busy, call later");
    page.setBasicFrequencies(900, 0, 0, 2100);
    // The slots and the sequence list are filled by separate calls and have to be given the same
    // four frequencies. In "RUR" the R stands for 900 and the U for 2100.
    page.showBasicFqSeq(900, 0, 0, 2100, "RUR");
    list("lbBasicHolidays")->addItems({"24.12", "1.5"});

    press("sbBasicSave");

    EXPECT_EQ(host.lastMessage(), L(66)) << host.state.sectionErrors.constData();
    EXPECT_EQ(host.reg("G08"), "3,4,12,5,60");
    // The three options set above give 32 + 4 + 1 = 37.
    EXPECT_EQ(host.reg("G09"), "37,2,4,255");
    EXPECT_EQ(host.reg("G02"), "2,4,1");
    EXPECT_EQ(host.reg("G04"), "1,4,5,5");
    // The typed "1.5" is filled up to 0501, day and month changing places. Two holidays fit into
    // G06, so G07 is written empty.
    EXPECT_EQ(host.reg("G06"), "1224,0501");
    EXPECT_EQ(host.reg("G07"), "");
    EXPECT_EQ(host.reg("G01"), "2,3,2");
    EXPECT_EQ(host.reg("G03"), "20,6,8");
    EXPECT_EQ(host.reg("S85"), "Busy, call later");
    EXPECT_EQ(host.reg("G05"), "33");
    // Entry 2 of the network box, only GSM, is written as mode 13 with search order 2.
    EXPECT_EQ(host.reg("G103"), "0,0,4,13,2");
    EXPECT_EQ(host.reg("I40"), "900,0,0,2100");
    EXPECT_EQ(host.reg("I41"), "RUR");
}

// The text may have 118 characters at most and no line break, which would end the command early.
// The button checks this before it sends anything, so a refused text leaves the other registers
// alone too.
TEST_F(BasicPageTest, SmsTextThatCannotBeSentIsRefused)
{
    ASSERT_TRUE(host.connectTelnet());
    const struct {
        QString text;
        QByteArray problem;
    } cases[] = {{QString(119, 'x'), L(1060)}, {QStringLiteral("two\rlines"), L(1071)}};
    for (const auto& c : cases) {
        host.messages.clear();
        host.gateway.emulator.clearReceived();
        child<QLineEdit>("edBasicSms")->setText(c.text);
        press("sbBasicSave");
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.lastMessage(), L(204) + "\n" + c.problem);
        EXPECT_TRUE(isPaintedRed(child<QLineEdit>("edBasicSms")));
        // The refusal comes before the first register is written; a check made later would leave
        // the gateway half changed.
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_EQ(host.reg("S85"), "");
    }
    // Whatever the check says, the save itself never sends a broken command.
    child<QLineEdit>("edBasicSms")->setText(QString(119, 'x'));
    // Cleared so that the line looked for below can only come from this save. Calling basicSave
    // directly goes round the check behind the button.
    host.state.sectionErrors.clear();
    page.basicSave();
    EXPECT_TRUE(host.state.sectionErrors.contains("Basic settings - text for SMS at no answer\n"));
    for (const QByteArray& line : sent())
        EXPECT_FALSE(line.startsWith("AT%S85")) << line.constData();

    // The longest text allowed, one character below the refused one, has to arrive complete.
    child<QLineEdit>("edBasicSms")->setText(QString(118, 'y'));
    press("sbBasicSave");
    EXPECT_EQ(host.reg("S85"), QByteArray(118, 'y'));
}

// Both faulty fields are painted in one pass, so the check does not stop at the first. The field
// left untouched keeps its colour.
TEST_F(BasicPageTest, ChecksPaintEmptyAndNonNumericFieldsRed)
{
    spin("seBasicMin")->setText("");
    spin("seBasicDtmf")->setText("1x");
    EXPECT_FALSE(page.basicValid());
    EXPECT_TRUE(isPaintedRed(spin("seBasicMin")->lineEdit()));
    EXPECT_TRUE(isPaintedRed(spin("seBasicDtmf")->lineEdit()));
    EXPECT_FALSE(isPaintedRed(spin("seBasicWait")->lineEdit()));
}

// The operator's digit counts follow each other; what the program puts in
// is left for the load to finish.
TEST_F(BasicPageTest, TypedDigitLimitsFollowEachOther)
{
    // Selecting the old text first makes the typed digits replace it; otherwise they would be
    // added to it.
    auto typeInto = [](SpinEdit* spin, const char* text) {
        spin->lineEdit()->selectAll();
        QTest::keyClicks(spin->lineEdit(), QString::fromLatin1(text));
    };
    spin("seBasicMax")->setValue(6);
    // The lower limit may not pass the upper one, and the field being edited wins. Typing 9 into
    // the minimum lifts the maximum from 6 to 9; typing 3 into the maximum then pulls the minimum
    // down to 3.
    typeInto(spin("seBasicMin"), "9");
    EXPECT_EQ(spin("seBasicMax")->text(), "9");
    typeInto(spin("seBasicMax"), "3");
    EXPECT_EQ(spin("seBasicMin")->text(), "3");

    spin("seBasicMax")->findChild<QToolButton*>("down")->click();
    EXPECT_EQ(spin("seBasicMin")->text(), "2") << "a step is the operator's too";
    // Leaves the minimum at 11 above a maximum of 2 for the moment. This has to be possible, since
    // a load sets the two fields one after the other. The next step by button takes the minimum to
    // 12 and the maximum follows.
    spin("seBasicMin")->setValue(11);
    EXPECT_EQ(spin("seBasicMax")->text(), "2") << "a value the program sets waits for the load";
    spin("seBasicMin")->findChild<QToolButton*>("up")->click();
    EXPECT_EQ(spin("seBasicMax")->text(), "12");
}

TEST_F(BasicPageTest, HolidayEditsMarkThisPageChanged)
{
    auto* edit = page.holidayDialog()->findChild<QLineEdit*>("edBasicHoliday");
    ASSERT_NE(edit, nullptr);
    // The dialog is not shown while prompts are scripted: the text is typed
    // into its edit when the page opens it (the page presets "00.00").
    QString typed;
    // Replaces the preset as soon as the page puts it in. The inner setText raises the signal
    // again, but the new text is not the preset, so it goes no further.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, &typed](const QString& text) {
        if (text == "00.00" && !typed.isEmpty())
            edit->setText(typed);
    });
    auto add = [&](const QString& text) {
        typed = text;
        // A result of 1 accepts the dialog and 2, used further down, cancels it. It has to be
        // queued before the button opens the dialog.
        prompts->queueModalResult(1);
        press("sbBasicAdd");
    };

    add("24.12");
    add("1.5");
    EXPECT_EQ(listTexts("lbBasicHolidays"), (QStringList{"24.12", "1.5"}));
    EXPECT_TRUE(host.state.sectionDirty[DirtyBasic]);
    // The mark must go to this page's section and not to that of the LCR page.
    EXPECT_FALSE(host.state.sectionDirty[DirtyLcr]);

    // The list holds a day and a month out of range, zeros, letters and an entry with a comma,
    // which is the separator between holidays in the registers. They share one message and add
    // nothing.
    for (const char* bad : {"32.01", "00.00", "15.13", "abc", "1.5,7"}) {
        host.messages.clear();
        add(bad);
        ASSERT_EQ(host.messages.size(), 1) << bad;
        EXPECT_EQ(host.lastMessage(), L(74)) << bad;
    }
    EXPECT_EQ(list("lbBasicHolidays")->count(), 2);

    prompts->queueModalResult(2);
    press("sbBasicAdd");
    EXPECT_EQ(list("lbBasicHolidays")->count(), 2) << "cancelled";

    // The list takes 24 holidays. It is filled directly to that number, and the next add is
    // refused with a message of its own.
    while (list("lbBasicHolidays")->count() < 24)
        list("lbBasicHolidays")->addItem("2.2");
    host.state.sectionDirty[DirtyBasic] = false;
    host.messages.clear();
    add("3.3");
    EXPECT_EQ(host.lastMessage(), L(73));
    EXPECT_EQ(list("lbBasicHolidays")->count(), 24);

    // Cleared first, so that the mark checked below can only come from removing the entries.
    host.state.sectionDirty[DirtyBasic] = false;
    press("sbBasicRemoveAll");
    EXPECT_EQ(list("lbBasicHolidays")->count(), 0);
    EXPECT_TRUE(host.state.sectionDirty[DirtyBasic]);
}

// With nothing selected the button removes nothing and selects the first entry, so a second press
// is needed to delete it. After a removal the selection moves to the entry before, or stays at the
// top when the first one went.
TEST_F(BasicPageTest, RemoveSelectsThePreviousEntry)
{
    QListWidget* holidays = list("lbBasicHolidays");
    holidays->addItems({"1.1", "2.2", "3.3"});
    press("sbBasicRemove");
    EXPECT_EQ(holidays->count(), 3) << "nothing selected";
    EXPECT_EQ(holidays->currentRow(), 0);
    press("sbBasicRemove");
    EXPECT_EQ(listTexts("lbBasicHolidays"), (QStringList{"2.2", "3.3"}));
    EXPECT_EQ(holidays->currentRow(), 0);
    holidays->setCurrentRow(1);
    press("sbBasicRemove");
    EXPECT_EQ(listTexts("lbBasicHolidays"), (QStringList{"2.2"}));
    EXPECT_EQ(holidays->currentRow(), 0);
}

// Entries of the sequence live as long as some enabled slot has their frequency. They are matched
// by frequency and not by slot letter, which matters here because slots 0 and 2 both start at
// 1000.
TEST_F(BasicPageTest, ToneSlotsKeepTheSequenceInStep)
{
    page.setBasicFrequencies(1000, 1200, 1000, 0);
    page.showBasicFqSeq(1000, 1200, 1000, 0, "SRSTU");
    // From "SRSTU" the U is dropped because slot 3 is 0, and the T shows 1000 just as the R does.
    EXPECT_EQ(listTexts("lbBasicFqSeq"), (QStringList{"1200", "1000", "1200", "1000"}));

    // Switching slot 1 off takes both 1200 entries with it and sets its value to 0. Switching it
    // on again starts at 1 and does not bring the old frequency or the entries back.
    check("cbBasicFq1")->setChecked(false);
    EXPECT_EQ(listTexts("lbBasicFqSeq"), (QStringList{"1000", "1000"}));
    EXPECT_EQ(spin("seBasicFq1")->value(), 0);
    EXPECT_FALSE(spin("seBasicFq1")->isEnabled());
    check("cbBasicFq1")->setChecked(true);
    EXPECT_EQ(spin("seBasicFq1")->value(), 1);

    // Slot 2 still has 1000: its entries stay.
    spin("seBasicFq0")->setValue(1100);
    EXPECT_EQ(listTexts("lbBasicFqSeq"), (QStringList{"1000", "1000"}));
    // Now no slot has 1000 any more, so the two remaining entries go.
    spin("seBasicFq2")->setValue(1300);
    EXPECT_EQ(list("lbBasicFqSeq")->count(), 0);
}

// The picker offers the slots that are on, so its positions are not slot numbers: its first entry,
// 1200, belongs to slot 1 and is stored as S.
TEST_F(BasicPageTest, AddPicksFromTheEnabledSlots)
{
    page.setBasicFrequencies(0, 1200, 0, 2500);
    host.state.sectionDirty[DirtyBasic] = false;
    prompts->queueModalResult(1);
    press("sbBasicFAdd");
    // The picker lists the enabled slots in order; OK takes its first entry.
    ASSERT_EQ(host.picker.frequencyBox()->count(), 2);
    EXPECT_EQ(host.picker.frequencyBox()->itemText(1), "2500");
    EXPECT_EQ(listTexts("lbBasicFqSeq"), (QStringList{"1200"}));
    EXPECT_TRUE(host.state.sectionDirty[DirtyBasic]);
    page.basicSaveFile();
    EXPECT_EQ(host.state.parametres.basic.toneSequence, "S");

    prompts->queueModalResult(2);
    press("sbBasicFAdd");
    EXPECT_EQ(list("lbBasicFqSeq")->count(), 1) << "cancelled";

    // Fifteen entries are the most a sequence can hold. Accepting the picker then adds nothing,
    // and the stored sequence stays as it was.
    page.showBasicFqSeq(0, 1200, 0, 2500, QByteArray(15, 'U'));
    prompts->queueModalResult(1);
    press("sbBasicFAdd");
    EXPECT_EQ(list("lbBasicFqSeq")->count(), 15) << "the sequence is full";
    page.basicSaveFile();
    EXPECT_EQ(host.state.parametres.basic.toneSequence, QByteArray(15, 'U'));
}

TEST_F(BasicPageTest, RecordRoundTripKeepsEveryField)
{
    // A reference to the host's own record, so emptying it below empties what the page saves into.
    BasicRecord& b = host.state.parametres.basic;
    b.callDelay = 7;
    b.minDigits = 3;
    b.maxDigits = 14;
    b.digitWait = 8;
    // The options add up to 261, a mixture of set and unset bits, so a lost or an added one would
    // show in the comparison.
    b.gsmOptions = 1 | 4 | 256;
    b.dialTone = 1;
    b.ringToneGsm = 2;
    b.ringTimeoutToGsm = 45;
    b.holidayCount = 2;
    b.holidays[0] = "6.1";
    b.holidays[1] = "28.10";
    b.siemensTransmitVolume = 1;
    b.siemensReceiveVolume = 3;
    b.wavecomTransmitVolume = 5;
    b.wavecomReceiveVolume = 2;
    b.wavecomEcho = 1;
    b.wavecomBand = 5;
    b.ericssonTransmitVolume = 4;
    b.ericssonReceiveVolume = 0;
    b.sierraTransmitVolume = 2;
    b.sierraReceiveVolume = 1;
    b.sierraNetworkCode2 = 13;
    b.sierraNetworkCode1 = 2;
    b.dtmfDelay = 17;
    b.noAnswerSmsText = "Not now";
    b.motorolaHangupDelay = 12;
    b.motorolaKeyDuration = 4;
    b.motorolaDigitTimeout = 9;
    b.disconnectToneToGsm = 3;
    // The sequence may use just the slots that are on, here R and U; a letter of an empty slot
    // would be dropped and the records would differ.
    b.toneFrequencies = {700, 0, 0, 1900};
    b.toneSequence = "URU";
    const BasicRecord expected = b;

    page.basicLoadFile();
    EXPECT_EQ(combo("cbBasicGenerate")->currentText(), "Hungarian");
    EXPECT_EQ(combo("cbBasicUse")->currentText(), "only GSM");
    EXPECT_EQ(combo("cbBasicVoiceWavecomBand")->currentIndex(), 1);
    // The record is emptied after the page has read it, so the fields compared at the end can only
    // come back from the controls.
    b = BasicRecord{};
    page.basicSaveFile();
    EXPECT_EQ(b, expected);
}

// The second set of labels is entirely empty. Captions that had a text keep it and the search
// caption, never given one, keeps its built-in text. Entries of the box behave differently: "Auto"
// is replaced by the built-in "Automatically".
TEST_F(BasicPageTest, SierraCaptionsKeepTheLastLanguagesText)
{
    std::vector<QByteArray> texts(1000);
    texts[694] = "Moduly Sierra :";
    texts[695] = "Site :";
    texts[697] = "Init po hovoru";
    texts[701] = "Auto";
    page.applyLabels(Labels(texts));
    page.applyLabels(Labels(std::vector<QByteArray>(1000)));
    EXPECT_EQ(child<QGroupBox>("gbBasic4")->title(), "Moduly Sierra :");
    EXPECT_EQ(child<QLabel>("lbBasicUse")->text(), "Site :");
    EXPECT_EQ(child<QLabel>("lbBasicSearch")->text(), "Searching priority :");
    EXPECT_EQ(check("cbBasicInit")->text(), "Init po hovoru");
    EXPECT_EQ(combo("cbBasicUse")->itemText(0), "Automatically") << "an item takes its built-in text";
}

TEST_F(BasicPageTest, SaveToFileAndDefaults)
{
    child<QLineEdit>("edBasicSms")->setText("From file");
    spin("seBasicDtmf")->setValue(55);
    press("sbBasicSaveFile");
    EXPECT_EQ(host.lastMessage(), L(75));
    EXPECT_FALSE(host.state.sectionDirty[DirtyBasic]);
    // The file is read into a fresh set of parameters by a separate reader, so the values are
    // those on disk and not those still in the host's record.
    Parametres stored;
    ParamFile(host.identity, nullptr).loadFromFile(stored, host.parameterFile(), MaskBasic);
    EXPECT_EQ(stored.basic.noAnswerSmsText, "From file");
    EXPECT_EQ(stored.basic.dtmfDelay, 55);

    // The defaults replace the values on the page, 55 becoming 1, and mark the section changed
    // again, since they no longer match the file just saved.
    press("sbBasicDefault");
    EXPECT_TRUE(host.state.sectionDirty[DirtyBasic]);
    EXPECT_EQ(spin("seBasicMin")->value(), 9) << "the built-in default of G08";
    EXPECT_EQ(spin("seBasicDtmf")->value(), 1);
}

} // namespace
