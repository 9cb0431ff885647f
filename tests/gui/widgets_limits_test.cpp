// The limits of the shared edits: an edit's length binds what the operator
// puts in, never what the program sets; a spin edit's range binds the
// values set and, once the field is left, the number typed.

#include "edit_roads.h"
#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

const QString kGrin = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units

// The operator's road into an edit.
// KeyText is one key whose text is the whole input (a character outside
// the basic plane comes as two UTF-16 units); InputMethod commits it.
enum class Road { Typing, KeyText, InputMethod, PasteKey, PasteFromTheMenu, TypingOverSelection };

struct TypingCase {
    const char* name;
    int limit;
    QString set; // put in by the program
    Road road;
    QString input; // typed or pasted
    QString shown;
};
void PrintTo(const TypingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypingLimitCases : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(TypingLimitCases, OnlyTheOperatorIsLimited)
{
    const TypingCase& c = GetParam();
    QLineEdit edit;
    limitTyping(&edit, c.limit);
    QStringList changes;
    QObject::connect(&edit, &QLineEdit::textChanged, [&changes](const QString& t) { changes << t; });
    edit.setText(c.set);
    EXPECT_EQ(edit.text(), c.set) << "the program's text stays whole";
    edit.end(false);
    switch (c.road) {
    case Road::Typing:
        QTest::keyClicks(&edit, c.input);
        break;
    case Road::KeyText: {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c.input);
        QCoreApplication::sendEvent(&edit, &key);
        break;
    }
    case Road::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(c.input);
        QCoreApplication::sendEvent(&edit, &commit);
        break;
    }
    case Road::PasteKey:
        QGuiApplication::clipboard()->setText(c.input);
        QTest::keySequence(&edit, QKeySequence::Paste);
        break;
    case Road::PasteFromTheMenu:
        QGuiApplication::clipboard()->setText(c.input);
        pasteFromTheMenu(edit);
        break;
    case Road::TypingOverSelection:
        edit.home(false);
        edit.cursorForward(true, 2);
        QTest::keyClicks(&edit, c.input);
        break;
    }
    EXPECT_EQ(edit.text(), c.shown);
    auto characters = [](const QString& t) { return t.toUcs4().size(); };
    const qsizetype longest =
        c.limit > 0 ? qMax<qsizetype>(c.limit, characters(c.set)) : characters(c.set) + characters(c.input);
    for (const QString& t : changes)
        EXPECT_LE(characters(t), longest) << "not even for a moment: " << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, TypingLimitCases,
    ::testing::Values(
        TypingCase{"TypingStopsAtTheLimit", 5, "", Road::Typing, "3102609", "31026"},
        TypingCase{"TypingUpToTheLimit", 5, "31", Road::Typing, "026", "31026"},
        TypingCase{"LongTextTakesNoMoreKeys", 5, "310260", Road::Typing, "7", "310260"},
        TypingCase{"PasteKeepsWhatFits", 5, "31", Road::PasteKey, "02699", "31026"},
        TypingCase{"PasteThatFitsWhole", 15, "nat.", Road::PasteKey, "example", "nat.example"},
        TypingCase{"MenuPasteKeepsWhatFits", 5, "31", Road::PasteFromTheMenu, "02699", "31026"},
        TypingCase{"TypingOverASelectionOfALongText", 5, "3102601", Road::TypingOverSelection, "9", "02601"},
        TypingCase{"TypingOverASelectionWithRoom", 5, "3102", Road::TypingOverSelection, "9", "902"},
        TypingCase{"NoLimit", 0, "", Road::Typing, "1234567", "1234567"},
        // A character outside the basic plane counts as one and is never cut in two.
        TypingCase{"KeyOutsideTheBasicPlaneOnAFullEdit", 5, "31026", Road::KeyText, kGrin, "31026"},
        TypingCase{"KeyOutsideTheBasicPlaneFillsTheLastPlace", 5, "3102", Road::KeyText, kGrin,
                   "3102" + kGrin},
        TypingCase{"PasteKeepsWholeCharacters", 5, "3102", Road::PasteKey, kGrin + kGrin, "3102" + kGrin},
        TypingCase{"PasteCountsWholeCharacters", 3, kGrin + kGrin, Road::PasteKey, "ab", kGrin + kGrin + "a"},
        TypingCase{"InputMethodKeepsWholeCharacters", 5, "3102", Road::InputMethod, kGrin + "9",
                   "3102" + kGrin},
        // A key text the edit inserts is typing, whatever its first character.
        TypingCase{"KeyStartingWithAJoinerStopsAtTheLimit", 5, "31", Road::KeyText,
                   QStringLiteral("\u200Dabcdef"), QStringLiteral("31\u200Dab")},
        TypingCase{"KeyStartingWithAPrivateUseCharacterStopsAtTheLimit", 5, "31", Road::KeyText,
                   QStringLiteral("\uE000abcdef"), QStringLiteral("31\uE000ab")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypingLimit, ASecondLimitReplacesTheFirst)
{
    QLineEdit edit;
    limitTyping(&edit, 15);
    limitTyping(&edit, 2);
    QTest::keyClicks(&edit, "1234");
    EXPECT_EQ(edit.text(), "12");
    edit.setText("123");
    limitTyping(&edit, 15);
    QTest::keyClicks(&edit, "4");
    EXPECT_EQ(edit.text(), "1234");
}

// Destroying an edit that has the focus sends it focus events while only
// its QWidget part is left; the limit must not treat it as a line edit then
// (the sanitizer build reports any such call).
TEST(TypingLimit, AFocusedLimitedEditIsDestroyedCleanly)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    limitTyping(edit, 5);
    limitTyping(other, 5);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    delete edit;

    EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    other->setFocus();
    QTest::keyClicks(other, "1234567");
    EXPECT_EQ(other->text(), "12345") << "the other edit keeps its limit";
}

// --- the spin edit ------------------------------------------------------------------------

void leave(SpinEdit& spin)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(spin.lineEdit(), &out);
}

struct SpinCase {
    const char* name;
    int minimum, maximum;
    QString text; // typed (a page may also write list items)
    int typed;    // read before leaving: the number the text holds
    QString left; // shown after leaving
    int kept;     // read after leaving
};
void PrintTo(const SpinCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpinEditCases : public ::testing::TestWithParam<SpinCase>
{
};

TEST_P(SpinEditCases, ReadAsShownAndBroughtIntoRangeWhenLeft)
{
    const SpinCase& c = GetParam();
    SpinEdit spin;
    spin.setRange(c.minimum, c.maximum);
    spin.setText(QString());
    QTest::keyClicks(spin.lineEdit(), c.text);
    EXPECT_EQ(spin.value(), c.typed) << "read before the field is left";
    QStringList changes;
    QObject::connect(&spin, &SpinEdit::textChanged, [&changes](const QString& t) { changes << t; });
    leave(spin);
    EXPECT_EQ(spin.text(), c.left);
    EXPECT_EQ(spin.value(), c.kept);
    EXPECT_EQ(changes, c.left == c.text ? QStringList() : QStringList{c.left})
        << "a change on leaving reaches the page's changed flag";
}

INSTANTIATE_TEST_SUITE_P(
    Spins, SpinEditCases,
    ::testing::Values(SpinCase{"AboveTheMaximum", 0, 63, "99", 99, "63", 63},
                      SpinCase{"AtTheMaximum", 0, 63, "63", 63, "63", 63},
                      SpinCase{"BelowTheMinimum", 2, 20, "1", 1, "2", 2},
                      SpinCase{"AtTheMinimum", 2, 20, "2", 2, "2", 2},
                      SpinCase{"NegativeBelowTheMinimum", 0, 31, "-5", -5, "0", 0},
                      SpinCase{"BeyondTheIntegerRange", 7, 63, "99999999999", 7, "7", 7},
                      SpinCase{"NegativeBeyondTheIntegerRange", 7, 63, "-99999999999", 7, "7", 7},
                      SpinCase{"BeyondTheIntegerRangeWithoutARange", 4, 4, "99999999999", 4, "4", 4},
                      SpinCase{"ListItemStays", 1, 49, "Monday", 1, "Monday", 1},
                      SpinCase{"EmptyStays", 1, 49, "", 1, "", 1},
                      SpinCase{"NoRangeWhenMinimumEqualsMaximum", 7, 7, "25", 25, "25", 25}),
    [](const auto& info) { return std::string(info.param.name); });

// Digits of other scripts are digits to QChar, but no number to the spin edit.
struct DigitKeyCase {
    const char* name;
    QString key; // one key's text
    QString shown;
};
void PrintTo(const DigitKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpinEditDigitKeys : public ::testing::TestWithParam<DigitKeyCase>
{
};

TEST_P(SpinEditDigitKeys, TakeTheDigitsZeroToNineOnly)
{
    const DigitKeyCase& c = GetParam();
    SpinEdit spin;
    spin.setRange(2, 20);
    spin.setDigitsOnly(true);
    spin.setText("1");
    spin.lineEdit()->end(false);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, c.key);
    QCoreApplication::sendEvent(spin.lineEdit(), &key);
    EXPECT_EQ(spin.text(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Spins, SpinEditDigitKeys,
    ::testing::Values(DigitKeyCase{"AsciiDigit", "7", "17"}, DigitKeyCase{"Letter", "x", "1"},
                      DigitKeyCase{"ArabicIndicDigit", QStringLiteral("\u0663"), "1"},
                      DigitKeyCase{"DevanagariDigit", QStringLiteral("\u0969"), "1"},
                      DigitKeyCase{"FullwidthDigit", QStringLiteral("\uFF13"), "1"},
                      DigitKeyCase{"DigitFollowedByAnotherScriptsDigit", QStringLiteral("7\u0663"), "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpinEdit, ValueSetIsHeldToTheRangeTextSetIsNot)
{
    SpinEdit spin;
    spin.setRange(2, 20);
    spin.setValue(25);
    EXPECT_EQ(spin.text(), "20");
    spin.setText("25");
    EXPECT_EQ(spin.text(), "25");
    EXPECT_EQ(spin.value(), 25) << "a number put in as text goes back as it is";
    spin.setText("1");
    EXPECT_EQ(spin.value(), 1);
    spin.stepUp();
    EXPECT_EQ(spin.text(), "2") << "a step sets a value";
}

} // namespace
