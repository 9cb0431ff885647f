// Controls of a gateway's or a file's 8-bit text: a change of the code page
// shows the same bytes in the new page and counts as no edit; an edit takes
// no character the code page of the moment has no byte for, by any road.

#include "edit_roads.h"
#include "platform/textcodec.h"
#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

// Bytes whose letters differ between the two code pages: "Hovřr později" in
// Windows-1250, "Hovør pozdìji" in Windows-1252.
const QByteArray kBytes = "\x48\x6f\x76\xf8\x72\x20\x70\x6f\x7a\x64\xec\x6a\x69";

// The code page of the moment for one test, English again after it.
class CodePageScope
{
  public:
    explicit CodePageScope(CodePage page) { setUiCodePage(page); }
    ~CodePageScope() { setUiCodePage(CodePage::Windows1252); }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;
};

struct PagePair {
    const char* name;
    CodePage from;
    CodePage to;
};
void PrintTo(const PagePair& c, std::ostream* os)
{
    *os << c.name;
}

class ReshowCases : public ::testing::TestWithParam<PagePair>
{
};

TEST_P(ReshowCases, MarkedControlsShowTheSameBytesInTheNewPageWithoutAnEdit)
{
    const PagePair& c = GetParam();
    CodePageScope scope(c.from);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(toUi(kBytes), &window);
    holdEightBitText(edit, [] {});
    auto* spin = new SpinEdit(&window);
    spin->setDigitsOnly(true);
    spin->setText(toUi(kBytes));
    holdEightBitText(spin);
    // A path or a label text is not the gateway's: it stays as it is.
    auto* path = new QLineEdit(QString::fromUtf8("/home/jiří/přehled.ini"), &window);
    auto* list = new QListWidget(&window);
    list->addItem(toUi(kBytes));
    holdEightBitText(list);
    auto* tree = new QTreeWidget(&window);
    tree->setColumnCount(2);
    auto* row = new QTreeWidgetItem(tree, {toUi(kBytes), toUi(kBytes)});
    holdEightBitText(tree, {0});
    for (QWidget* w : QList<QWidget*>{edit, spin, path, list, tree})
        layout->addWidget(w);
    int changes = 0;
    QObject::connect(edit, &QLineEdit::textChanged, [&changes] { ++changes; });
    QObject::connect(spin, &SpinEdit::textChanged, [&changes] { ++changes; });
    QObject::connect(list, &QListWidget::itemChanged, [&changes] { ++changes; });
    QObject::connect(tree, &QTreeWidget::itemChanged, [&changes] { ++changes; });
    const QString oldShown = toUi(kBytes, c.from);

    setUiCodePage(c.to);
    reshowEightBitTexts(&window, c.from, c.to);

    const QString shown = toUi(kBytes, c.to);
    EXPECT_NE(shown, oldShown);
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(spin->text(), shown);
    EXPECT_EQ(list->item(0)->text(), shown);
    EXPECT_EQ(row->text(0), shown);
    EXPECT_EQ(row->text(1), oldShown) << "a column of the program's own texts stays";
    EXPECT_EQ(path->text(), QString::fromUtf8("/home/jiří/přehled.ini"));
    EXPECT_EQ(changes, 0) << "a switch is no edit";
    for (const QString& text : {edit->text(), spin->text(), list->item(0)->text(), row->text(0)})
        EXPECT_EQ(fromUi(text), kBytes);
}

// A switch while the operator types: the caret and the selection stay
// where they were, the next letter lands at the caret, and each undo and
// redo step gives the text it gave, shown in the new page.
TEST_P(ReshowCases, LeavesTheCaretTheSelectionAndUndoWhereTheyWere)
{
    const PagePair& c = GetParam();
    CodePageScope scope(c.from);
    QWidget window;
    auto* edit = new QLineEdit(toUi(kBytes, c.from), &window);
    int refused = 0;
    holdEightBitText(edit, [&refused] { ++refused; });
    auto* spin = new SpinEdit(&window);
    spin->setText(toUi(kBytes, c.from));
    holdEightBitText(spin);
    // Two steps typed ("x" after "Hov" and its letter, "!" at the end), then
    // a selection made backwards over "ov".
    const QByteArray typedOnce = "\x48\x6f\x76\xf8x\x72\x20\x70\x6f\x7a\x64\xec\x6a\x69";
    const QByteArray typedTwice = typedOnce + "!";
    for (QLineEdit* target : {edit, spin->lineEdit()}) {
        target->setCursorPosition(4);
        typeText(target, QStringLiteral("x"));
        target->end(false);
        typeText(target, QStringLiteral("!"));
        ASSERT_EQ(fromUi(target->text(), c.from), typedTwice);
        target->setSelection(3, -2);
    }

    setUiCodePage(c.to);
    reshowEightBitTexts(&window, c.from, c.to);
    QCoreApplication::processEvents();
    EXPECT_EQ(refused, 0) << "the old texts of the undo steps are no refusal";

    for (QLineEdit* target : {edit, spin->lineEdit()}) {
        SCOPED_TRACE(target == edit ? "edit" : "spin edit");
        EXPECT_EQ(target->text(), toUi(typedTwice, c.to));
        EXPECT_EQ(target->selectionStart(), 1);
        EXPECT_EQ(target->selectedText(), "ov");
        EXPECT_EQ(target->cursorPosition(), 1) << "the caret stays at the selection's start";
        EXPECT_TRUE(target->isModified());

        target->undo();
        EXPECT_EQ(target->text(), toUi(typedOnce, c.to));
        target->undo();
        EXPECT_EQ(target->text(), toUi(kBytes, c.to));
        EXPECT_FALSE(target->isUndoAvailable());
        target->redo();
        EXPECT_EQ(target->text(), toUi(typedOnce, c.to));
        target->redo();
        EXPECT_EQ(target->text(), toUi(typedTwice, c.to));

        target->setCursorPosition(2);
        typeText(target, QStringLiteral("y"));
        EXPECT_EQ(fromUi(target->text(), c.to), "Hoy" + typedTwice.mid(2)) << "the letter lands at the caret";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ReshowCases,
    ::testing::Values(PagePair{"EnglishToCzech", CodePage::Windows1252, CodePage::Windows1250},
                      PagePair{"CzechToEnglish", CodePage::Windows1250, CodePage::Windows1252}),
    [](const auto& info) { return std::string(info.param.name); });

// The operator's roads into a marked edit: each refuses a text with a
// character the code page lacks whole, tells once, and lets other text in.
enum class Road { Typing, PasteKey, PasteFromTheMenu };

struct GuardCase {
    const char* name;
    Road road;
    QString input;
    QString shown; // after "Busy"
    int refusals;
};
void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

class GuardCases : public ::testing::TestWithParam<GuardCase>
{
};

TEST_P(GuardCases, OnlyWhatTheCodePageHoldsGetsIn)
{
    const GuardCase& c = GetParam();
    CodePageScope scope(CodePage::Windows1252);
    QLineEdit edit(QStringLiteral("Busy"));
    int refused = 0;
    holdEightBitText(&edit, [&refused] { ++refused; });
    edit.end(false);
    switch (c.road) {
    case Road::Typing:
        typeText(&edit, c.input);
        break;
    case Road::PasteKey:
        QApplication::clipboard()->setText(c.input);
        {
            QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(&edit, &paste);
        }
        break;
    case Road::PasteFromTheMenu:
        QApplication::clipboard()->setText(c.input);
        pasteFromTheMenu(edit);
        break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "Busy" + c.shown);
    EXPECT_EQ(refused, c.refusals);
}

INSTANTIATE_TEST_SUITE_P(Roads, GuardCases,
                         ::testing::Values(GuardCase{"TypedLetterTheCodePageHas", Road::Typing,
                                                     QString::fromUtf8("ø"), QString::fromUtf8("ø"), 0},
                                           GuardCase{"TypedLetterTheCodePageLacks", Road::Typing,
                                                     QString::fromUtf8("ř"), QString(), 1},
                                           GuardCase{"TypedWordLosesOnlyTheLetterLacking", Road::Typing,
                                                     QString::fromUtf8("přes"), "pes", 1},
                                           GuardCase{"PastedTextTheCodePageHas", Road::PasteKey,
                                                     QString::fromUtf8(" è ì"), QString::fromUtf8(" è ì"), 0},
                                           GuardCase{"PastedTextWithALetterLackingIsRefusedWhole",
                                                     Road::PasteKey, QString::fromUtf8(" ě č"), QString(), 1},
                                           GuardCase{"PastedFromTheMenuLacking", Road::PasteFromTheMenu,
                                                     QString::fromUtf8("ž€ř"), QString(), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The edit's own validator still decides what it takes besides.
TEST(EightBitGuard, KeepsTheEditsOwnRule)
{
    CodePageScope scope(CodePage::Windows1250);
    QLineEdit edit;
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), &edit));
    int refused = 0;
    holdEightBitText(&edit, [&refused] { ++refused; });
    typeText(&edit, QString::fromUtf8("ř,ø"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString::fromUtf8("ř"));
    EXPECT_EQ(refused, 1);
}

// A text the program sets is not the operator's to be told about, also when
// the program sets another before the message would show; what the operator
// then types is.
TEST(EightBitGuard, TellsNothingOfTheProgramsOwnTexts)
{
    CodePageScope scope(CodePage::Windows1252);
    QLineEdit edit;
    int refused = 0;
    holdEightBitText(&edit, [&refused] { ++refused; });
    edit.setText(QString::fromUtf8("Zavolám později"));
    edit.setText(QString::fromUtf8("Hovør"));
    QCoreApplication::processEvents();
    EXPECT_EQ(refused, 0);
    typeText(&edit, QString::fromUtf8("ř"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QString::fromUtf8("Hovør"));
    EXPECT_EQ(refused, 1);
}

// The save roads' check looks at the marked edits of the page's own window,
// not at a dialog's or at an edit of other text.
TEST(EightBitCheck, FindsTheMarkedEditOfTheWindowThatTheCodePageCannotHold)
{
    QWidget page;
    auto* fine = new QLineEdit(QString::fromUtf8("Hovør"), &page);
    holdEightBitText(fine, {});
    new QLineEdit(QString::fromUtf8("přehled.ini"), &page); // a file name, not the gateway's text
    auto* dialog = new QDialog(&page);
    auto* inDialog = new QLineEdit(QString::fromUtf8("ř"), dialog);
    holdEightBitText(inDialog, {});
    EXPECT_EQ(editBeyondCodePage(&page, CodePage::Windows1252), nullptr);

    auto* typed = new QLineEdit(QString::fromUtf8("Zavolám později"), &page);
    holdEightBitText(typed, {});
    EXPECT_EQ(editBeyondCodePage(&page, CodePage::Windows1252), typed);
    EXPECT_EQ(editBeyondCodePage(&page, CodePage::Windows1250), fine) << "ø has no byte in Windows-1250";
}

} // namespace
