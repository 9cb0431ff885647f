// An edit's leave rule on every road that leaves it: moving the focus,
// Return, and the acts that leave the focus in it (a tab or a tool button
// clicked, a shortcut, the window closed). A text the operator typed meets
// the rule before the act, a refused one keeps the focus and drops the act,
// unless the act takes no value (the window's close, a control marked so):
// then the field gets back its earlier text and the act goes ahead. A text
// the program put in and nobody typed never meets the rule.

#include "widgets/leavewatch.h"
#include "widgets/spinedit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace rz;

namespace
{

// A main window that notes its close.
class Window : public QWidget
{
  public:
    bool closeAccepted = false;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        closeAccepted = true;
        event->accept();
    }
};

enum class Act {
    TabClick,
    ToolButton,
    Shortcut,
    WindowClose,
    TabKey,
    ClickElsewhere,
    Return,
    FreeToolButton
};
enum class Text { TypedOverLimit, TypedRefused, Listed };

const char* actName(Act a)
{
    const char* names[] = {"TabClick", "ToolButton",     "Shortcut", "WindowClose",
                           "TabKey",   "ClickElsewhere", "Return",   "FreeToolButton"};
    return names[int(a)];
}
const char* textName(Text t)
{
    const char* names[] = {"TypedOverLimit", "TypedRefused", "Listed"};
    return names[int(t)];
}

struct RoadCase {
    Act act;
    Text text;
};
void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << actName(c.act) << textName(c.text);
}

std::vector<RoadCase> everyRoad()
{
    std::vector<RoadCase> cases;
    for (Act act : {Act::TabClick, Act::ToolButton, Act::Shortcut, Act::WindowClose, Act::TabKey,
                    Act::ClickElsewhere, Act::Return, Act::FreeToolButton})
        for (Text text : {Text::TypedOverLimit, Text::TypedRefused, Text::Listed})
            cases.push_back({act, text});
    return cases;
}

// The rule of the edit: a number above 99 becomes 99, "x" is refused.
class LeaveRoads : public ::testing::TestWithParam<RoadCase>
{
  protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("One"));
        tabs->addTab(QStringLiteral("Two"));
        edit = new QLineEdit(&window);
        other = new QLineEdit(&window);
        tool = new QToolButton(&window);
        freeTool = new QToolButton(&window);
        takesNoValue(freeTool);
        for (QWidget* w : QList<QWidget*>{tabs, edit, other, tool, freeTool})
            layout->addWidget(w);
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(action);
        QObject::connect(tabs, &QTabBar::currentChanged, &window, [this] { note("tab"); });
        QObject::connect(tool, &QToolButton::clicked, &window, [this] { note("tool"); });
        QObject::connect(freeTool, &QToolButton::clicked, &window, [this] { note("free"); });
        QObject::connect(action, &QAction::triggered, &window, [this] { note("shortcut"); });
        QObject::connect(edit, &QLineEdit::returnPressed, &window, [this] { note("return"); });
        watchLeaving(edit, [this] {
            ++ruleRuns;
            if (edit->text() == "x")
                return false;
            if (edit->text().toInt() > 99)
                edit->setText(QStringLiteral("99"));
            return true;
        });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void note(const char* what) { acts += std::string(what) + "=" + edit->text().toStdString() + " "; }

    Window window;
    QTabBar* tabs = nullptr;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QToolButton* tool = nullptr;
    QToolButton* freeTool = nullptr;
    int ruleRuns = 0;
    std::string acts;
};

TEST_P(LeaveRoads, RunTheRuleOnTypedTextsOnly)
{
    const auto [act, text] = GetParam();
    edit->setText(text == Text::Listed ? QStringLiteral("300") : QStringLiteral("12"));
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    if (text != Text::Listed) {
        edit->selectAll();
        QTest::keyClicks(edit, text == Text::TypedRefused ? "x" : "150");
    }
    switch (act) {
    case Act::TabClick:
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        break;
    case Act::ToolButton:
        QTest::mouseClick(tool, Qt::LeftButton);
        break;
    case Act::Shortcut:
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
        break;
    case Act::WindowClose:
        window.close();
        break;
    case Act::TabKey:
        QTest::keyClick(edit, Qt::Key_Tab);
        break;
    case Act::ClickElsewhere:
        QTest::mouseClick(other, Qt::LeftButton);
        break;
    case Act::Return:
        QTest::keyClick(edit, Qt::Key_Return);
        break;
    case Act::FreeToolButton:
        QTest::mouseClick(freeTool, Qt::LeftButton);
        break;
    }
    QCoreApplication::processEvents(); // a refused move gets the focus back

    const bool valueFree = act == Act::WindowClose || act == Act::FreeToolButton;
    const std::string shown = text == Text::Listed         ? "300"
                              : text != Text::TypedRefused ? "99"
                              : valueFree                  ? "12"
                                                           : "x";
    EXPECT_EQ(edit->text().toStdString(), shown);
    EXPECT_EQ(ruleRuns, text == Text::Listed ? 0 : 1);
    const bool refused = text == Text::TypedRefused && !valueFree;
    // What the act saw, when it ran.
    std::string seen;
    switch (act) {
    case Act::TabClick:
        seen = "tab=" + shown + " ";
        break;
    case Act::ToolButton:
        seen = "tool=" + shown + " ";
        break;
    case Act::Shortcut:
        seen = "shortcut=" + shown + " ";
        break;
    case Act::Return:
        seen = "return=" + shown + " ";
        break;
    case Act::FreeToolButton:
        seen = "free=" + shown + " ";
        break;
    default:
        break;
    }
    EXPECT_EQ(acts, refused ? "" : seen);
    if (act == Act::WindowClose) {
        EXPECT_EQ(window.closeAccepted, !refused);
    } else {
        const bool moves = !refused && (act == Act::TabKey || act == Act::ClickElsewhere);
        EXPECT_EQ(QApplication::focusWidget(), moves ? other : edit);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, LeaveRoads, ::testing::ValuesIn(everyRoad()), [](const auto& info) {
    return std::string(actName(info.param.act)) + textName(info.param.text);
});

// Undoing back to the program's text makes it the program's again; a text
// the rule put back while the operator typed stays the operator's.
TEST(TypedByOperator, FollowsTheOperatorsChangesOnly)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("300"));
    EXPECT_FALSE(typedByOperator(&edit));
    edit.end(false);
    QTest::keyClicks(&edit, "1");
    EXPECT_TRUE(typedByOperator(&edit));
    QTest::keySequence(&edit, QKeySequence::Undo);
    EXPECT_EQ(edit.text(), "300");
    EXPECT_FALSE(typedByOperator(&edit));

    QTest::keyClicks(&edit, "5");
    const HeldText typed = heldText(&edit);
    edit.setText(QStringLiteral("7"));
    putBack(&edit, typed);
    EXPECT_EQ(edit.text(), "3005");
    EXPECT_TRUE(typedByOperator(&edit));
}

// A dialog's leave rule does not stand in the way of Escape, and closing
// the dialog does not run it.
TEST(LeaveRuleInADialog, EscapeStillRejects)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    layout->addWidget(new QLineEdit(&dialog));
    int runs = 0;
    watchLeaving(edit, [&runs] {
        ++runs;
        return false;
    });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, "1.2");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

// The menu bar taken by the keyboard opens a menu, which takes no value: a
// refused text goes back to the earlier one and the menu bar gets the focus.
TEST(LeaveRuleBeforeTheMenuBar, PutsTheEarlierTextBack)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("File"));
    takesNoValue(bar);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(bar);
    layout->addWidget(edit);
    int runs = 0;
    watchLeaving(edit, [&runs, edit] {
        ++runs;
        return edit->text() != "x";
    });
    edit->setText(QStringLiteral("12"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, "x");
    bar->setFocus(Qt::MenuBarFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(QApplication::focusWidget(), bar);
}

// A field that goes away with a typed text and the focus is not left.
TEST(LeaveRuleOfAFieldDestroyed, DoesNotRun)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QPointer<SpinEdit> spin = new SpinEdit(&window);
    spin->setRange(0, 20);
    layout->addWidget(spin);
    layout->addWidget(new QLineEdit(&window));
    int edits = 0;
    QObject::connect(spin, &SpinEdit::edited, &window, [&edits] { ++edits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    spin->setFocus(Qt::MouseFocusReason);
    spin->lineEdit()->selectAll();
    QTest::keyClicks(spin->lineEdit(), "99");
    ASSERT_EQ(edits, 2);
    delete spin;
    EXPECT_EQ(edits, 2);
}

} // namespace
