// Text put into the Terminal by any road but a key (a drop, the context
// menu's Paste, Shift+Insert, an input method, the middle button) goes to
// the gateway as typed keys do, in order; the screen shows only what the
// gateway echoes, so the screen and the gateway agree. A pasted line ends
// at the gateway as a typed one does, with the CR of the Return key. A
// letter, typed or put in, goes as the byte of the chosen language's code
// page, or not at all with label 1160 when that code page has none.

#include "edit_roads.h"
#include "platform/textcodec.h"
#include "terminal_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <string>

using namespace rz;

namespace
{

enum class Insertion { Drop, MenuPaste, ShiftInsert, InputMethod, MiddleButton, CtrlV, Key };

struct PasteCase {
    const char* name;
    Road road;
    Insertion insertion;
};
void PrintTo(const PasteCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalInsertion : public ShownTerminalTest
{
  protected:
    QByteArray screen() { return terminal().text(); }
    void drop(const QString& text)
    {
        QWidget* target = terminal().viewport();
        QMimeData data;
        data.setText(text);
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
    }
    void pasteFromTheMenu()
    {
        QMenu* menu = openContextMenu(terminal().viewport(), QPoint(10, 10));
        ASSERT_NE(menu, nullptr);
        bool pasted = false;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QLatin1String("&Paste")) && action->isEnabled()) {
                action->trigger();
                pasted = true;
            }
        menu->close();
        EXPECT_TRUE(pasted) << "the menu offers Paste";
    }
    // Puts `text` in by keys, an input method, the clipboard or a drop.
    void paste(Insertion insertion, const QString& text)
    {
        switch (insertion) {
        case Insertion::Key:
            typeText(&terminal(), text);
            break;
        case Insertion::InputMethod: {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(&terminal(), &commit);
            break;
        }
        case Insertion::Drop:
            drop(text);
            break;
        case Insertion::MenuPaste:
            QGuiApplication::clipboard()->setText(text);
            pasteFromTheMenu();
            break;
        case Insertion::ShiftInsert:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&terminal(), Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Insertion::CtrlV:
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&terminal(), Qt::Key_V, Qt::ControlModifier);
            break;
        case Insertion::MiddleButton:
            FAIL() << "the selection has tests of its own";
        }
    }
};

class TerminalPaste : public TerminalInsertion, public ::testing::WithParamInterface<PasteCase>
{
};

TEST_P(TerminalPaste, GoesToTheGatewayAsTypedKeys)
{
    const PasteCase& c = GetParam();
    openTerminalOver(c.road);
    const QByteArray before = screen();
    const QString text = QStringLiteral("ATI");
    switch (c.insertion) {
    case Insertion::Drop:
    case Insertion::MenuPaste:
    case Insertion::ShiftInsert:
    case Insertion::CtrlV:
    case Insertion::InputMethod:
    case Insertion::Key:
        paste(c.insertion, text);
        break;
    case Insertion::MiddleButton:
        // Without a selection on this platform the button pastes nothing,
        // and nothing changes anywhere.
        if (!QGuiApplication::clipboard()->supportsSelection()) {
            QTest::mouseClick(terminal().viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
            QTest::qWait(300);
            EXPECT_EQ(emulator.receivedBytes(), QByteArray());
            EXPECT_EQ(screen(), before);
            return;
        }
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(terminal().viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
        break;
    }
    ASSERT_TRUE(emulator.waitForBytes("ATI")) << emulator.receivedBytes().constData();
    EXPECT_EQ(emulator.receivedBytes(), "ATI") << "the text, in order, nothing else";
    // The screen shows the gateway's echo once, as for typed keys.
    EXPECT_TRUE(waitUntil([&] { return lastLine().endsWith("ATI"); })) << lastLine().constData();
    QTest::qWait(200);
    EXPECT_FALSE(lastLine().contains("ATIATI")) << lastLine().constData();
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("ATI"); }));
}

const PasteCase kPasteCases[] = {
    {"TelnetDrop", Road::Telnet, Insertion::Drop},
    {"TelnetMenuPaste", Road::Telnet, Insertion::MenuPaste},
    {"TelnetShiftInsert", Road::Telnet, Insertion::ShiftInsert},
    {"TelnetInputMethod", Road::Telnet, Insertion::InputMethod},
    {"TelnetMiddleButton", Road::Telnet, Insertion::MiddleButton},
    {"SerialDrop", Road::Serial, Insertion::Drop},
    {"SerialMenuPaste", Road::Serial, Insertion::MenuPaste},
};

INSTANTIATE_TEST_SUITE_P(Roads, TerminalPaste, ::testing::ValuesIn(kPasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The platform's text ends its lines with LF; the gateway ends a command at
// CR, as the Return key sends it.
struct LineEndCase {
    const char* name;
    Road road;
    Insertion insertion;
    const char* pasted;
};
void PrintTo(const LineEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalPastedLines : public TerminalInsertion, public ::testing::WithParamInterface<LineEndCase>
{
};

// Each pasted line reaches the gateway as its own command, ended by the one
// CR of the Return key, whatever ended it in the pasted text.
TEST_P(TerminalPastedLines, EndAsTheReturnKeyEndsThem)
{
    const LineEndCase& c = GetParam();
    openTerminalOver(c.road);
    paste(c.insertion, QString::fromLatin1(c.pasted));
    ASSERT_TRUE(emulator.waitForCommandCount(3)) << emulator.receivedBytes().constData();
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"ATI", "ATI3", "AT"}));
    EXPECT_EQ(emulator.receivedBytes(), "ATI\rATI3\rAT\r");
}

const LineEndCase kLineEndCases[] = {
    {"TelnetCtrlV", Road::Telnet, Insertion::CtrlV, "ATI\nATI3\nAT\n"},
    {"TelnetMenuPaste", Road::Telnet, Insertion::MenuPaste, "ATI\nATI3\nAT\n"},
    {"TelnetShiftInsert", Road::Telnet, Insertion::ShiftInsert, "ATI\nATI3\nAT\n"},
    {"TelnetDrop", Road::Telnet, Insertion::Drop, "ATI\nATI3\nAT\n"},
    {"SerialCtrlV", Road::Serial, Insertion::CtrlV, "ATI\nATI3\nAT\n"},
    {"SerialMenuPaste", Road::Serial, Insertion::MenuPaste, "ATI\nATI3\nAT\n"},
    {"SerialShiftInsert", Road::Serial, Insertion::ShiftInsert, "ATI\nATI3\nAT\n"},
    {"SerialDrop", Road::Serial, Insertion::Drop, "ATI\nATI3\nAT\n"},
    // CR LF and a lone CR are one line end each, as LF is.
    {"TelnetCtrlVMixedLineEnds", Road::Telnet, Insertion::CtrlV, "ATI\r\nATI3\rAT\n"},
    {"SerialDropMixedLineEnds", Road::Serial, Insertion::Drop, "ATI\r\nATI3\rAT\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Roads, TerminalPastedLines, ::testing::ValuesIn(kLineEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the chosen language's code page -------------------------------------------------------------

struct CodePageCase {
    const char* name;
    Road road;
    Insertion insertion;
};
void PrintTo(const CodePageCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalCodePage : public TerminalInsertion, public ::testing::WithParamInterface<CodePageCase>
{
  protected:
    void put(const QString& text) { paste(GetParam().insertion, text); }
};

// "ř" is 0xF8 in Czech (Windows-1250) and has no byte in English
// (Windows-1252); "ø" is 0xF8 in English and has none in Czech. What a
// code page lacks is not sent, the operator is told why, and the text put
// in next goes out right after what went before.
TEST_P(TerminalCodePage, SendsTheLanguagesByteOrNothingWithItsMessage)
{
    openTerminalOver(GetParam().road);
    struct Step {
        int language;
        QString text;
        QByteArray sent; // empty: refused
    };
    const Step steps[] = {
        {0, QString::fromUtf8("Ahoj ř"), "Ahoj \xf8"},
        {0, QString::fromUtf8("ø"), {}},
        {1, QString::fromUtf8("Hej ø è"), "Hej \xf8 \xe8"},
        {1, QString::fromUtf8("ř"), {}},
        {0, QString::fromUtf8("č"), "\xe8"},
    };
    QByteArray expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        program->mainWindow().switchLanguage(step.language);
        const qsizetype promptsBefore = prompts->prompts().size();
        put(step.text);
        QCoreApplication::processEvents();
        if (step.sent.isEmpty()) {
            ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
            EXPECT_EQ(prompts->lastText(), toUi(program->label(1160)));
            // Whatever comes next follows what went before directly.
            put(QStringLiteral("Q"));
            expected += "Q";
        } else {
            EXPECT_EQ(prompts->prompts().size(), promptsBefore);
            expected += step.sent;
        }
        ASSERT_TRUE(waitUntil([&] { return emulator.receivedBytes().size() >= expected.size(); }))
            << emulator.receivedBytes().toHex(' ').constData();
        EXPECT_EQ(emulator.receivedBytes(), expected) << emulator.receivedBytes().toHex(' ').constData();
    }
}

const CodePageCase kCodePageCases[] = {
    {"TelnetKeys", Road::Telnet, Insertion::Key},
    {"TelnetCtrlV", Road::Telnet, Insertion::CtrlV},
    {"TelnetShiftInsert", Road::Telnet, Insertion::ShiftInsert},
    {"TelnetMenuPaste", Road::Telnet, Insertion::MenuPaste},
    {"TelnetDrop", Road::Telnet, Insertion::Drop},
    {"TelnetInputMethod", Road::Telnet, Insertion::InputMethod},
    {"SerialKeys", Road::Serial, Insertion::Key},
    {"SerialCtrlV", Road::Serial, Insertion::CtrlV},
    {"SerialShiftInsert", Road::Serial, Insertion::ShiftInsert},
    {"SerialMenuPaste", Road::Serial, Insertion::MenuPaste},
    {"SerialDrop", Road::Serial, Insertion::Drop},
    {"SerialInputMethod", Road::Serial, Insertion::InputMethod},
};

INSTANTIATE_TEST_SUITE_P(Roads, TerminalCodePage, ::testing::ValuesIn(kCodePageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key's whole text goes out as its bytes, or nothing of it with label
// 1160, as a paste does: a key of one character outside the basic plane (an
// emoji) is two UTF-16 units, a key of two characters is both. A paste cut
// at its 511 characters inside such a character is refused the same way.
struct KeyTextCase {
    const char* name;
    Road road;
    Insertion insertion;
    int language;
    QString text;
    QByteArray sent; // empty: refused
};
void PrintTo(const KeyTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalWholeText : public TerminalInsertion, public ::testing::WithParamInterface<KeyTextCase>
{
  protected:
    // One key whose text is all of `text`, as a keyboard layout or an
    // emoji keysym gives it.
    void pressKey(const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&terminal(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&terminal(), &release);
    }
};

TEST_P(TerminalWholeText, GoesOutWholeOrIsRefusedWithItsMessage)
{
    const KeyTextCase& c = GetParam();
    openTerminalOver(c.road);
    program->mainWindow().switchLanguage(c.language);
    const qsizetype promptsBefore = prompts->prompts().size();
    if (c.insertion == Insertion::Key)
        pressKey(c.text);
    else
        paste(c.insertion, c.text);
    QCoreApplication::processEvents();

    QByteArray expected = c.sent;
    if (c.sent.isEmpty()) {
        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
        EXPECT_EQ(prompts->lastText(), toUi(program->label(1160)));
    } else {
        EXPECT_EQ(prompts->prompts().size(), promptsBefore) << prompts->lastText().toStdString();
    }
    // The next key follows what went before directly.
    pressKey(QStringLiteral("Q"));
    expected += "Q";
    ASSERT_TRUE(emulator.waitForBytes(expected)) << emulator.receivedBytes().toHex(' ').constData();
    QTest::qWait(100);
    EXPECT_EQ(emulator.receivedBytes().toHex(' '), expected.toHex(' '));
}

const QString kEmoji = QString::fromUtf8("\xf0\x9f\x98\x80"); // U+1F600
const QString kCutInTheEmoji = QString(510, u'A') + kEmoji + QStringLiteral("BB");

const KeyTextCase kKeyTextCases[] = {
    {"TelnetEmojiKey", Road::Telnet, Insertion::Key, 1, kEmoji, {}},
    {"SerialEmojiKey", Road::Serial, Insertion::Key, 0, kEmoji, {}},
    {"TelnetTwoCharacterKeyCzech", Road::Telnet, Insertion::Key, 0, QString::fromUtf8("čř"), "\xe8\xf8"},
    {"SerialTwoCharacterKeyEnglish", Road::Serial, Insertion::Key, 1, QString::fromUtf8("øè"), "\xf8\xe8"},
    {"TelnetTwoCharacterKeyOneLacking", Road::Telnet, Insertion::Key, 0, QString::fromUtf8("čø"), {}},
    {"SerialTwoCharacterKeyOneLacking", Road::Serial, Insertion::Key, 1, QString::fromUtf8("øř"), {}},
    {"TelnetPasteCutInAnEmoji", Road::Telnet, Insertion::CtrlV, 1, kCutInTheEmoji, {}},
    {"SerialPasteCutInAnEmoji", Road::Serial, Insertion::CtrlV, 0, kCutInTheEmoji, {}},
};

INSTANTIATE_TEST_SUITE_P(Roads, TerminalWholeText, ::testing::ValuesIn(kKeyTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TerminalMenu : public ProgramTest
{
};

// The menu's Cut, Delete and Undo take nothing from the screen: it holds
// what the gateway sent.
TEST_F(TerminalMenu, EditsNothing)
{
    connectOverTelnet();
    program->mainWindow().jumpToTopic(topicTerminal);
    TerminalPage& terminal = *program->monitor.terminal;
    QTest::keyClicks(&terminal, QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return terminal.lines().value(terminal.lines().size() - 1) == "ATI"; }));
    terminal.selectAll();
    QMenu* menu = openContextMenu(terminal.viewport(), QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->isEnabled() && (action->text().startsWith(QLatin1String("Cu&t")) ||
                                    action->text().startsWith(QLatin1String("Delete")) ||
                                    action->text().startsWith(QLatin1String("&Undo"))))
            action->trigger();
    menu->close();
    EXPECT_TRUE(terminal.toPlainText().endsWith(QStringLiteral("ATI")))
        << terminal.toPlainText().toStdString();
}

} // namespace
