/*
 * Checks the small value dialogs and the spin edit without starting a shell. A case puts a value
 * or a list into a dialog, presses buttons or types keys, and reads the result from the dialog or
 * from the list it handed over. Label texts come from a table the case builds itself, and a script
 * answers message boxes and modal dialogs, so nothing waits for a user.
 */
#include "label_table.h"

#include "pages/valuedialogs/causedialog.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "pages/valuedialogs/sipaddressdialog.h"
#include "widgets/spinedit.h"
#include "windows/prompts.h"
#include "windows/shellstate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

class DayCodeTest : public ::testing::Test
{
  protected:
    // The dialog is built on state, so state has to be declared before it. Cases replace
    // state.labels later and the dialog uses the new table.
    ShellState state;
    DayCodeDialog dialog{state};
};

TEST_F(DayCodeTest, CodesGoRoundTheDialog)
{
    // A day code packs a choice and a number. 1 to 31 go to spin 1 as they are, 41 to 47 to spin 2
    // less 40, 51 to 99 to spin 3 less 50; 0 and 32 carry no number. So 43 checks button 4 with a
    // 3, and 99 button 5 with a 49.
    const struct {
        int code;
        int checked; // RadioButtonN
        int spin;    // CSpinEditN holding the value, 0 for none
        int spinValue;
    } cases[] = {{0, 1, 0, 0},  {15, 2, 1, 15}, {1, 2, 1, 1},  {31, 2, 1, 31}, {32, 3, 0, 0},
                 {43, 4, 2, 3}, {41, 4, 2, 1},  {47, 4, 2, 7}, {57, 5, 3, 7},  {99, 5, 3, 49}};
    for (const auto& c : cases) {
        dialog.setDayCode(c.code);
        EXPECT_TRUE(dialog.radioButton(c.checked)->isChecked()) << c.code;
        EXPECT_EQ(dialog.getDayCode(), c.code);
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(dialog.spinEdit(s)->isEnabled(), s == c.spin) << c.code << " spin " << s;
            if (s != c.spin) {
                EXPECT_EQ(dialog.spinEdit(s)->value(), 1) << c.code << " spin " << s;
            }
        }
        if (c.spin) {
            EXPECT_EQ(dialog.spinEdit(c.spin)->value(), c.spinValue) << c.code;
        }
    }
}

TEST_F(DayCodeTest, CodeWithoutMeaningKeepsTheChoiceAndResetsTheSpins)
{
    // 57 checks button 5 with a 7. A code outside the ranges keeps the button but puts the spin
    // back to 1, so the dialog then gives 50 + 1 = 51.
    dialog.setDayCode(57);
    for (int meaningless : {40, 33, 48, 100, -3}) {
        dialog.setDayCode(meaningless);
        EXPECT_TRUE(dialog.radioButton(5)->isChecked());
        EXPECT_EQ(dialog.spinEdit(3)->value(), 1);
        EXPECT_EQ(dialog.getDayCode(), 51) << meaningless;
    }
}

TEST_F(DayCodeTest, NothingCheckedGivesZeroAndClickingEnablesTheSpin)
{
    // With no button checked the code is 0, the same as for button 1.
    EXPECT_EQ(dialog.getDayCode(), 0);
    dialog.radioButton(4)->click();
    EXPECT_TRUE(dialog.spinEdit(2)->isEnabled());
    EXPECT_FALSE(dialog.spinEdit(1)->isEnabled());
    dialog.spinEdit(2)->setValue(6);
    EXPECT_EQ(dialog.getDayCode(), 46);
}

TEST_F(DayCodeTest, DisplayTexts)
{
    state.labels = labelsWith({{890, "Off"},
                               {891, "Daily"},
                               {892, "day of month"},
                               {893, "day of week"},
                               {894, "Every"},
                               {895, "days"}});
    const struct {
        int code;
        QByteArray text;
    } cases[] = {{0, "Off"},
                 {5, "5. day of month"},
                 {32, "Daily"},
                 {43, "3. day of week"},
                 {62, "Every 12. days"},
                 {40, "unchanged"},
                 {100, "unchanged"}};
    for (const auto& c : cases) {
        // The text is set beforehand because dayCodeText() leaves it alone for a code without
        // meaning. 62 gives 62 - 50 = 12, set between labels 894 and 895.
        QByteArray text = "unchanged";
        dialog.dayCodeText(c.code, text);
        EXPECT_EQ(text, c.text) << c.code;
    }
}

TEST_F(DayCodeTest, TextsComeFromTheLabelsWithoutFallback)
{
    state.labels = labelsWith({{896, "Deleting day"}, {890, "Off"}, {89, "Fine"}});
    dialog.applyOwnLabels();
    EXPECT_EQ(dialog.windowTitle(), "Deleting day");
    EXPECT_EQ(dialog.radioButton(1)->text(), "Off");
    EXPECT_EQ(dialog.radioButton(3)->text(), "");
    EXPECT_EQ(dialog.findChild<QPushButton*>("sbOk")->text(), "Fine");
}

class SipAddressTest : public ::testing::Test
{
  protected:
    ShellState state;
    SipAddressDialog dialog{state};
    ScriptedPrompts prompts;
    // Eight addresses and a ninth item that writing back must not touch.
    QList<QByteArray> list = QList<QByteArray>(8, "0.0.0.0") << "extra";
};

TEST_F(SipAddressTest, AllValidAddressesAreWrittenBack)
{
    list[2] = "10.0.0.2";
    // OK writes into this very list, so it has to stay alive until then.
    dialog.loadAddresses(list);
    EXPECT_EQ(dialog.addressEdits()[2]->text(), "10.0.0.2");
    dialog.addressEdits()[7]->setText("192.168.1.10");
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(list[7], "192.168.1.10");
    EXPECT_EQ(list[0], "0.0.0.0");
    EXPECT_EQ(list[8], "extra");
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), 0);
}

TEST_F(SipAddressTest, AnInvalidAddressIsRedAndKeepsTheDialogOpen)
{
    state.labels = labelsWith({{480, "Bad address"}, {47, "Error"}});
    dialog.loadAddresses(list);
    for (const char* bad : {"", "256.1.1.1", "1.2.3", "1..2.3", "a.b.c.d", "1.2.3.4.5", "-1.2.3.4"}) {
        dialog.addressEdits()[3]->setText(bad);
        EXPECT_FALSE(dialog.addressEdits()[3]->styleSheet().isEmpty()) << bad;
        // Accepted is 1, so a result that is still 0 after the press shows that the dialog was not
        // accepted.
        dialog.setResult(0);
        dialog.okButton()->click();
        EXPECT_EQ(dialog.result(), 0) << bad;
        EXPECT_EQ(prompts->lastText(), "Bad address");
        EXPECT_EQ(list[3], "0.0.0.0") << bad;
    }
    dialog.addressEdits()[3]->setText("1.2.3.4");
    EXPECT_TRUE(dialog.addressEdits()[3]->styleSheet().isEmpty());
}

TEST(Frequencies, NoListOrEmptyListIsCancelWithoutShowing)
{
    ScriptedPrompts prompts;
    FrequenciesDialog dialog;
    const QList<FrequenciesDialog::Entry> empty;
    // Cancel is 2 and comes back without a dialog being opened, so no result has to be queued.
    EXPECT_EQ(dialog.pickFrequency(nullptr), 2);
    EXPECT_EQ(dialog.pickFrequency(&empty), 2);
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Dialog), 0);
}

TEST(Frequencies, ListFillsTheChoiceWithItsValues)
{
    ScriptedPrompts prompts;
    // The queued result answers the modal dialog and is what pickFrequency() returns. The stale
    // entry shows that the box is emptied before it is filled.
    prompts->queueModalResult(1);
    FrequenciesDialog dialog;
    dialog.frequencyBox()->addItem("stale");
    const QList<FrequenciesDialog::Entry> list = {{"425", QVariant('R')}, {"1100", QVariant('S')}};
    EXPECT_EQ(dialog.pickFrequency(&list), 1);
    ASSERT_EQ(dialog.frequencyBox()->count(), 2);
    EXPECT_EQ(dialog.frequencyBox()->currentIndex(), 0);
    EXPECT_EQ(dialog.frequencyBox()->itemText(1), "1100");
    EXPECT_EQ(dialog.frequencyBox()->itemData(1), QVariant('S'));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Dialog), 1);
}

TEST(Cause, HelpButtonTogglesTheListAndHeight)
{
    CauseDialog dialog;
    auto* help = dialog.findChild<QPushButton*>("BitBtn1");
    help->click();
    // The dialog is never shown, so isVisible() would be false for the memo in both states;
    // isHidden() tells them apart.
    EXPECT_FALSE(dialog.helpMemo()->isHidden());
    EXPECT_EQ(dialog.height(), CauseDialog::heightWithHelp);
    help->click();
    EXPECT_TRUE(dialog.helpMemo()->isHidden());
    EXPECT_EQ(dialog.height(), CauseDialog::heightWithoutHelp);
}

TEST(Cause, LabelsReplaceOnlyTheHeadingOfTheHelp)
{
    CauseDialog dialog;
    const QStringList before = dialog.helpMemo()->toPlainText().split('\n');
    EXPECT_EQ(before[0].size(), 75);
    EXPECT_TRUE(before.last().startsWith("All others up to 127"));
    // lb2 has no label in this table and keeps its built-in text, unlike the day code dialog,
    // which shows an empty one. An empty table brings the built-in heading back.
    dialog.applyLabels(labelsWith({{850, "Heading"}, {466, "Cause :"}}));
    const QStringList after = dialog.helpMemo()->toPlainText().split('\n');
    EXPECT_EQ(after[0], "Heading");
    EXPECT_EQ(after.mid(1), before.mid(1));
    EXPECT_EQ(dialog.findChild<QLabel*>("lb1")->text(), "Cause :");
    EXPECT_EQ(dialog.findChild<QLabel*>("lb2")->text(), "Tranfer to cause :");
    dialog.applyLabels(Labels());
    EXPECT_EQ(dialog.helpMemo()->toPlainText().split('\n')[0], before[0]);
}

TEST(Cause, SpinsTakeDigitsAndBackspaceOnly)
{
    CauseDialog dialog;
    dialog.isdnCause()->setText("");
    // The letter and the minus sign are dropped, so 12 remains; Backspace makes it 1 and the 7
    // makes it 17.
    QTest::keyClicks(dialog.isdnCause()->lineEdit(), "1a-2");
    QTest::keyClick(dialog.isdnCause()->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(dialog.isdnCause()->lineEdit(), "7");
    EXPECT_EQ(dialog.isdnCause()->text(), "17");
    EXPECT_EQ(dialog.isdnCause()->value(), 17);
}

TEST(SpinEditWidget, TextThatIsNoNumberReadsAsMinimum)
{
    SpinEdit spin;
    spin.setRange(1, 49);
    spin.setText("list item");
    EXPECT_EQ(spin.value(), 1);
    // Values are held within the range: 80 becomes 49, a step up stays there, and a step down by 5
    // gives 44.
    spin.setValue(80);
    EXPECT_EQ(spin.text(), "49");
    spin.stepUp();
    EXPECT_EQ(spin.value(), 49);
    spin.setIncrement(5);
    spin.stepDown();
    EXPECT_EQ(spin.value(), 44);
    int changes = 0;
    QObject::connect(&spin, &SpinEdit::textChanged, [&changes] { ++changes; });
    spin.setText("3");
    EXPECT_EQ(changes, 1);
}

} // namespace
