/*
 * Checks the masked date and time edits on two levels: the key filters as plain functions from a
 * text, a caret and one key to a new text and caret, and the line edits that run them on real key
 * events. The tables feed a sequence key by key, each result being the start for the next key, and
 * compare only the final text and caret. The later tests build widgets, so they need a running
 * QApplication.
 */
#include "widgets/keyfilters.h"
#include "widgets/typinglimit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

const QChar backspace(8);

// Carets count characters from 0 with the separator included, so in "15.1_" caret 4 stands before
// the last slot.
struct KeyCase {
    const char* name;
    QString start;
    int caret;
    QString keys; // "\b" is Backspace
    QString text;
    int endCaret;
};

using KeyFilter = MaskedText (*)(const MaskedText&, QChar);

MaskedText typeKeys(KeyFilter filter, MaskedText edit, const QString& keys)
{
    // A refused key hands back the edit unchanged and the next key acts on that. Typing "32" into
    // "__.__" gives "3_.__" with caret 1, and the 2 leaves it so.
    for (QChar key : keys)
        edit = filter(edit, key);
    return edit;
}

// Types each case's keys into its start text and caret through the filter.
template <size_t N> void expectKeyCases(KeyFilter filter, const KeyCase (&cases)[N])
{
    for (const KeyCase& c : cases) {
        QString keys = c.keys;
        keys.replace(QLatin1Char('\b'), backspace);
        const MaskedText result = typeKeys(filter, {c.start, c.caret}, keys);
        EXPECT_EQ(result.text, c.text) << c.name;
        EXPECT_EQ(result.caret, c.endCaret) << c.name;
    }
}

TEST(DayMonthKeyFilter, TableOfKeySequences)
{
    // In "1513" the third key finds the caret at the dot and lands behind it, giving "15.1_"; the
    // 3 would make month 13 and is refused.
    const KeyCase cases[] = {
        {"day 32 refused", "__.__", 0, "32", "3_.__", 1},
        {"day 31", "__.__", 0, "31", "31.__", 2},
        {"first day digit above 3", "__.__", 0, "4", "__.__", 0},
        {"caret steps over the dot", "__.__", 0, "1513", "15.1_", 4},
        {"month 12", "__.__", 0, "0112", "01.12", 5},
        {"month digit above 1", "__.__", 3, "2", "__.__", 3},
        {"full edit takes nothing", "01.12", 5, "5", "01.12", 5},
        {"backspace after the dot", "15.10", 3, "\b", "1_.10", 1},
        {"backspace at the end", "15.10", 5, "\b", "15.1_", 4},
        {"backspace at the start", "15.10", 0, "\b", "15.10", 0},
        {"other keys change nothing", "15.10", 2, "a.-", "15.10", 2},
        {"typing over a digit", "15.10", 0, "2", "25.10", 1},
        {"second day digit after 3 refused, after 2 free", "2_.__", 1, "9", "29.__", 2},
        {"short text is read slot by slot", "1", 1, "2", "12.__", 2},
    };
    expectKeyCases(dayMonthKey, cases);
}

TEST(HourMinuteKeyFilter, TableOfKeySequences)
{
    const KeyCase cases[] = {
        {"24:00 can be typed", "__:__", 0, "2400", "24:00", 5},
        {"hour 25 refused", "__:__", 0, "25", "2_:__", 1},
        {"first hour digit above 2", "__:__", 0, "3", "__:__", 0},
        {"hour 19", "__:__", 0, "19", "19:__", 2},
        {"minute 59", "12:__", 2, "59", "12:59", 5},
        {"minute digit above 5", "12:__", 3, "6", "12:__", 3},
        {"last digit is free", "12:5_", 4, "9", "12:59", 5},
        {"backspace walks back over the colon", "12:34", 5, "\b\b\b", "1_:__", 1},
    };
    expectKeyCases(hourMinuteKey, cases);
}

TEST(MaskedEdits, FilterWritesTheEditAndSwallowsTheKey)
{
    QLineEdit edit("__.__");
    edit.setCursorPosition(0);
    QChar key('3');
    dayMonthKeyFilter(&edit, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(edit.text(), "3_.__");
    EXPECT_EQ(edit.cursorPosition(), 1);
}

TEST(MaskedEdits, TypedKeysGoThroughTheFilter)
{
    QLineEdit edit("__:__");
    installHourMinuteEdit(&edit);
    edit.setCursorPosition(0);
    // The x changes nothing, so "24:__" stands with caret 2, and the 0 goes in behind the colon.
    // Delete and Home must then leave both text and caret alone, hence caret 4 at the end.
    QTest::keyClicks(&edit, "2x4");
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClicks(&edit, "0");
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Home);
    EXPECT_EQ(edit.text(), "24:0_");
    EXPECT_EQ(typingLimit(&edit), 5);
    EXPECT_EQ(edit.cursorPosition(), 4);
}

TEST(MaskedEdits, TabStillMovesTheFocusOn)
{
    QWidget window;
    auto* date = new QLineEdit("__.__", &window);
    auto* next = new QLineEdit(&window);
    installDayMonthEdit(date);
    window.show();
    date->setFocus();
    // A widget has the focus only while its window is active, so the window is activated before
    // Tab is sent.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(date->text(), "__.__");
}

} // namespace
