// The roads into and out of a digits-only spin edit: only the digits 0 to 9
// go in, by whatever road the operator puts text in; every key the field
// does not own does what it does in any other field; and a typed number is
// brought into range before an act that leaves the focus in the field (a
// tab or a tool button clicked, a shortcut) is handled, as leaving would.

#include "edit_roads.h"
#include "widgets/spinedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

// Holds a digit that QChar counts as a digit and a plain letter, so a check built on
// QChar::isDigit alone would let the first character through.
const QString kOtherScriptsDigitAndLetter = QStringLiteral("\u0663x"); // ARABIC-INDIC DIGIT THREE

// --- what goes in -----------------------------------------------------------------------------

enum class Road { Typing, PasteKey, PasteFromTheMenu, InputMethod, Drop };

// One row of the table. A row whose shown equals its set describes a refused insertion, and the
// test then expects no change signal either.
struct InsertCase {
    const char* name;
    QString set; // put in by the program
    Road road;
    QString input;
    QString shown;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InsertCase. Without it a failing row is printed as raw bytes.
void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.name;
}

// Plays a drag by hand, with no drag session: an enter event first, then the drop. Both are sent
// synchronously, so the mime data on the stack outlives every use of it.
void drop(QLineEdit& edit, const QString& text)
{
    QMimeData data;
    data.setText(text);
    // Two pixels from the right edge at half height, which is behind a short text. The enter event
    // takes whole pixels, the drop event takes the QPointF itself.
    const QPointF at(edit.width() - 2, edit.height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &dropped);
}

class SpinEditInsertions : public ::testing::TestWithParam<InsertCase>
{
};

TEST_P(SpinEditInsertions, OnlyTheDigitsZeroToNineGoIn)
{
    const InsertCase& c = GetParam();
    SpinEdit spin;
    // Wide enough for the largest number in the table, 142. Nothing here leaves the field, so the
    // range plays no part and "07" is expected just as it was put in.
    spin.setRange(0, 999);
    spin.setDigitsOnly(true);
    // Set after the digits-only switch on purpose: "Monday" has to get in by this road although
    // the operator could not type it.
    spin.setText(c.set);
    // The cursor goes behind the text with nothing selected, so the input is appended: "1" and a
    // pasted "42" give "142".
    spin.lineEdit()->end(false);
    QStringList changes;
    // Connected only after the program's text is in, so the list holds nothing but what the
    // operator's input caused.
    QObject::connect(&spin, &SpinEdit::textChanged, [&changes](const QString& t) { changes << t; });
    switch (c.road) {
    case Road::Typing:
        QTest::keyClicks(spin.lineEdit(), c.input);
        break;
    case Road::PasteKey:
        // The clipboard is shared by the whole process, so each paste road fills it right before
        // use and does not rely on what an earlier test left.
        QGuiApplication::clipboard()->setText(c.input);
        QTest::keySequence(spin.lineEdit(), QKeySequence::Paste);
        break;
    case Road::PasteFromTheMenu:
        QGuiApplication::clipboard()->setText(c.input);
        pasteFromTheMenu(*spin.lineEdit());
        break;
    case Road::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(c.input);
        QCoreApplication::sendEvent(spin.lineEdit(), &commit);
        break;
    }
    case Road::Drop:
        drop(*spin.lineEdit(), c.input);
        break;
    }
    EXPECT_EQ(spin.text(), c.shown);
    // An accepted input must arrive as exactly one change. Pasting "42" after "1" has to report
    // "142" alone, without "14" on the way.
    EXPECT_EQ(changes, c.shown == c.set ? QStringList() : QStringList{c.shown})
        << "a refused insertion changes nothing, not even for a moment";
}

// An insertion is taken or refused as a whole: "4x2" pasted after "0" leaves "0", the digits are
// not picked out to make "042". The names become part of the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Spins, SpinEditInsertions,
    ::testing::Values(InsertCase{"TypedLetter", "7", Road::Typing, "x", "7"},
                      InsertCase{"PastedOtherScriptsDigit", "0", Road::PasteKey, kOtherScriptsDigitAndLetter,
                                 "0"},
                      InsertCase{"PastedDigitsAroundALetter", "0", Road::PasteKey, "4x2", "0"},
                      InsertCase{"PastedDigits", "1", Road::PasteKey, "42", "142"},
                      InsertCase{"MenuPasteOfAnotherScriptsDigit", "0", Road::PasteFromTheMenu,
                                 kOtherScriptsDigitAndLetter, "0"},
                      InsertCase{"MenuPasteOfDigits", "1", Road::PasteFromTheMenu, "5", "15"},
                      InsertCase{"InputMethodCommitOfAnotherScriptsDigit", "0", Road::InputMethod,
                                 QStringLiteral("\u0663"), "0"},
                      InsertCase{"InputMethodCommitOfADigit", "0", Road::InputMethod, "7", "07"},
                      InsertCase{"DroppedLetters", "0", Road::Drop, "x", "0"},
                      // A text the program listed stays typeable: only what goes in is judged.
                      InsertCase{"DigitsPastedAfterAListedText", "Monday", Road::PasteKey, "7", "Monday7"},
                      InsertCase{"LetterPastedAfterAListedText", "Monday", Road::PasteKey, "y", "Monday"}),
    [](const auto& info) { return std::string(info.param.name); });

// Undo gives back what the field held, a listed text too; a letter pasted
// after that is still refused.
TEST(SpinEditInsertion, UndoGivesBackAListedTextAndLettersStayOut)
{
    SpinEdit spin;
    spin.setRange(0, 99);
    spin.setDigitsOnly(true);
    spin.setText("Monday");
    spin.lineEdit()->selectAll();
    // The whole text is selected, so this one key both removes "Monday" and inserts "5". A single
    // undo has to reverse both.
    QTest::keyClicks(spin.lineEdit(), "5");
    ASSERT_EQ(spin.text(), "5");
    QTest::keySequence(spin.lineEdit(), QKeySequence::Undo);
    EXPECT_EQ(spin.text(), "Monday");
    // Drops any selection, so that the paste and the keys below would add to "Monday" and not
    // replace it.
    spin.lineEdit()->end(false);
    QGuiApplication::clipboard()->setText("x");
    QTest::keySequence(spin.lineEdit(), QKeySequence::Paste);
    EXPECT_EQ(spin.text(), "Monday");
    // Two separate keys, each judged by itself: "x" is refused and "1" still goes in. As one paste
    // the same text would be refused whole.
    QTest::keyClicks(spin.lineEdit(), "x1");
    EXPECT_EQ(spin.text(), "Monday1");
}

// --- keys the field does not own -------------------------------------------------------------

// A dialog with the spin edit between two edits and an OK button that
// notes the number the spin edit gives when OK runs.
class SpinEditInADialog : public ::testing::Test
{
  protected:
    // The widgets are created in the order before, spin, after, ok, and Qt takes the tab order
    // from that. The Tab test depends on it. Each test starts with "12" selected, so the first key
    // replaces it.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&dialog);
        before = new QLineEdit(&dialog);
        spin = new SpinEdit(&dialog);
        spin->setRange(0, 99);
        spin->setDigitsOnly(true);
        spin->setValue(12);
        after = new QLineEdit(&dialog);
        ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        for (QWidget* w : QList<QWidget*>{before, spin, after, ok})
            layout->addWidget(w);
        QObject::connect(ok, &QPushButton::clicked, &dialog, [this] {
            // Read before accept() hides the dialog, so the number must already be in range when
            // the click arrives. A correction made only as the dialog closes would come too late.
            readOnOk = spin->value();
            dialog.accept();
        });
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        spin->setFocus(Qt::MouseFocusReason);
        // The focus is given to the spin edit but has to land on its inner line edit, where the
        // tests send their keys.
        ASSERT_EQ(QApplication::focusWidget(), spin->lineEdit());
        spin->lineEdit()->selectAll();
    }

    // Owns the widgets below as their parent, so the plain pointers need no delete.
    QDialog dialog;
    QLineEdit* before = nullptr;
    SpinEdit* spin = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* ok = nullptr;
    // Lies outside the range 0 to 99, so it can only mean that OK has not run.
    int readOnOk = -1;
};

TEST_F(SpinEditInADialog, TabAndShiftTabMoveTheFocusAndTypeNothing)
{
    QTest::keyClicks(spin->lineEdit(), "3");
    QTest::keyClick(spin->lineEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClicks(after, "5");
    EXPECT_EQ(spin->text(), "3");
    EXPECT_EQ(after->text(), "5");

    spin->setFocus(Qt::MouseFocusReason);
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, not as Tab.
    QTest::keyClick(spin->lineEdit(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(spin->text(), "3");
}

TEST_F(SpinEditInADialog, ReturnAndEnterRunTheDefaultButtonWithTheNumberShown)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Replaces the selected text. All three digits go in although the maximum is 99, since the
        // range is applied only when Return or Enter is handled.
        QTest::keyClicks(spin->lineEdit(), "150");
        QTest::keyClick(spin->lineEdit(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << key;
        EXPECT_FALSE(dialog.isVisible()) << key;
        EXPECT_EQ(readOnOk, 99) << "OK reads the number brought into range";
        EXPECT_EQ(spin->text(), "99");

        // Clears the Accepted of this round, so that the next key has to earn its own. The lines
        // after it restore the state SetUp left: shown, active, focused and all selected.
        dialog.setResult(0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        spin->setFocus(Qt::MouseFocusReason);
        spin->lineEdit()->selectAll();
    }
}

TEST_F(SpinEditInADialog, EscapeRejects)
{
    QTest::keyClicks(spin->lineEdit(), "7");
    QTest::keyClick(spin->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The typed 7 is in range, so only the untouched -1 shows that Escape did not go through OK.
    EXPECT_EQ(readOnOk, -1);
}

TEST_F(SpinEditInADialog, ShortcutsDoWhatTheyDoInAnEdit)
{
    // SetUp left everything selected. Without this, the check of SelectAll would pass even if the
    // shortcut did nothing.
    spin->lineEdit()->deselect();
    QTest::keySequence(spin->lineEdit(), QKeySequence::SelectAll);
    EXPECT_EQ(spin->lineEdit()->selectedText(), "12");
    QTest::keySequence(spin->lineEdit(), QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    // Works on the selection that SelectAll made and Copy left alone. Taking everything out is
    // allowed in a digits-only field, which ends up empty.
    QTest::keySequence(spin->lineEdit(), QKeySequence::Cut);
    EXPECT_EQ(spin->text(), "");
}

// --- acts that leave the focus in the field -----------------------------------------------------

// A window with the spin edit, a tab bar, a tool button and an action with
// a shortcut; each notes the number the spin edit gives when it runs.
class SpinEditLeftInPlace : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("Group 1"));
        tabs->addTab(QStringLiteral("Group 2"));
        spin = new SpinEdit(&window);
        spin->setRange(0, 20);
        spin->setDigitsOnly(true);
        listed = new SpinEdit(&window);
        listed->setRange(0, 20);
        listed->setDigitsOnly(true);
        // Goes in as text after the range is set, so it is not held to 20. It serves as the
        // control: no act on the window may correct it.
        listed->setText("300"); // a listed number nobody typed
        tool = new QToolButton(&window);
        tool->setText(QStringLiteral("Save"));
        other = new SpinEdit(&window);
        other->setRange(0, 50);
        other->setValue(30);
        for (QWidget* w : QList<QWidget*>{tabs, spin, listed, tool, other})
            layout->addWidget(w);
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(action);
        // Adding the first tab already made it current and emitted currentChanged. Connecting only
        // now keeps that out of readBy.
        QObject::connect(tabs, &QTabBar::currentChanged, &window, [this] { readBy << spin->value(); });
        QObject::connect(tool, &QToolButton::clicked, &window, [this] { readBy << spin->value(); });
        QObject::connect(action, &QAction::triggered, &window, [this] { readBy << spin->value(); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(spin->lineEdit(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), spin->lineEdit());
        spin->lineEdit()->selectAll();
        // Far above the maximum of 20, so a number read too early (99) cannot be mistaken for one
        // brought into range (20).
        QTest::keyClicks(spin->lineEdit(), "99");
        ASSERT_EQ(spin->value(), 99) << "read as typed while the field holds it";
    }
    void expectBroughtIntoRange()
    {
        // Exactly one entry: the act ran once and saw 20. An entry of 99 would mean it ran before
        // the range was applied, an empty list that it was dropped.
        EXPECT_EQ(readBy, QList<int>{20}) << "the act finds the number the field shows once left";
        EXPECT_EQ(spin->text(), "20");
        EXPECT_EQ(QApplication::focusWidget(), spin->lineEdit()) << "the act took no focus";
        EXPECT_EQ(listed->text(), "300") << "a listed number nobody typed stays";
    }

    QWidget window;
    QTabBar* tabs = nullptr;
    SpinEdit* spin = nullptr;
    SpinEdit* listed = nullptr;
    QToolButton* tool = nullptr;
    SpinEdit* other = nullptr;
    QList<int> readBy;
};

TEST_F(SpinEditLeftInPlace, AClickOnATab)
{
    // The second tab, because a click on the current one changes nothing and emits no
    // currentChanged. tabRect is in the tab bar's own coordinates, as mouseClick expects.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    expectBroughtIntoRange();
}

TEST_F(SpinEditLeftInPlace, AClickOnAToolButton)
{
    // A QToolButton takes no focus from a click by default, so the field gets no focus-out event
    // to bring its number into range.
    QTest::mouseClick(tool, Qt::LeftButton);
    expectBroughtIntoRange();
}

TEST_F(SpinEditLeftInPlace, AShortcut)
{
    // The key is sent to the field, yet it belongs to the window's action, which must find the
    // number already corrected.
    QTest::keyClick(spin->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    expectBroughtIntoRange();
}

// Its own buttons step the number; another spin edit's buttons leave it.
TEST_F(SpinEditLeftInPlace, StepButtons)
{
    // The step has to start from 99 as typed: 98, then held to 20. Applying the range before the
    // step would give 19.
    QTest::mouseClick(spin->findChild<QToolButton*>("down"), Qt::LeftButton);
    EXPECT_EQ(spin->text(), "20") << "98, a step from the number typed, held to the range";
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), "77");
    // A click on a foreign button counts as leaving the field: 77 becomes 20, while the other spin
    // edit goes from 30 to 31.
    QTest::mouseClick(other->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(spin->text(), "20");
    EXPECT_EQ(other->text(), "31");
}

} // namespace
