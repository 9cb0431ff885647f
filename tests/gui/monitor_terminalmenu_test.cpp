// The Terminal's context menu names only keys that do in the Terminal what
// the entry does: Ctrl+A goes to the gateway, so Select All shows no key.

#include "edit_roads.h"
#include "terminal_fixture.h"

#include <QMenu>
#include <QTest>

using namespace rz;

namespace
{

class TerminalMenuKeys : public ShownTerminalTest
{
};

TEST_F(TerminalMenuKeys, SelectAllNamesNoKeyThatGoesToTheGateway)
{
    openTerminalOver(Road::Telnet);
    QTest::keyClicks(&terminal(), QStringLiteral("ATI"));
    ASSERT_TRUE(waitUntil([&] { return lastLine() == "ATI"; }));

    QMenu* menu = openContextMenu(terminal().viewport(), QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        const QString key = QKeySequence(Qt::CTRL | Qt::Key_A).toString(QKeySequence::NativeText);
        EXPECT_FALSE(action->text().contains(key)) << action->text().toStdString();
        EXPECT_NE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A)) << action->text().toStdString();
        if (action->text().remove(u'&').startsWith(QLatin1String("Select All")))
            selectAll = action;
    }
    // The entry itself still selects the whole screen.
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    menu->close();
    EXPECT_EQ(terminal().textCursor().selectedText(), terminal().toPlainText());

    // The key is the gateway's: it goes out, the screen keeps its text.
    terminal().moveCursor(QTextCursor::End);
    QTest::keyClick(&terminal(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&terminal(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !emulator.receivedCommands().isEmpty(); }));
    EXPECT_EQ(emulator.receivedCommands().value(0), QByteArray("ATI\x01"));
    EXPECT_FALSE(terminal().textCursor().hasSelection());
}

} // namespace
