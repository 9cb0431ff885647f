// The middle button pastes the X selection into the Terminal: the text goes
// to the gateway as typed keys, in order, and the screen shows the
// gateway's echo of it, once; each of its lines ends at the gateway with the
// CR of the Return key.

#include "gui/terminal_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace rz;

namespace
{

class TerminalSelection : public ShownTerminalTest, public ::testing::WithParamInterface<Road>
{
  protected:
    void SetUp() override
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            GTEST_SKIP() << "no X selection here (Xvfb is missing)";
        ShownTerminalTest::SetUp();
    }
};

TEST_P(TerminalSelection, AMiddleClickSendsTheSelection)
{
    openTerminalOver(GetParam());

    QGuiApplication::clipboard()->setText(QStringLiteral("ATI"), QClipboard::Selection);
    QTest::mouseClick(terminal().viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
    ASSERT_TRUE(emulator.waitForBytes("ATI")) << emulator.receivedBytes().constData();
    EXPECT_EQ(emulator.receivedBytes(), "ATI");
    EXPECT_TRUE(waitUntil([&] { return lastLine().endsWith("ATI"); })) << lastLine().constData();
    QTest::qWait(200);
    EXPECT_FALSE(lastLine().contains("ATIATI")) << lastLine().constData();
    QTest::keyClick(&terminal(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return emulator.receivedCommands().contains("ATI"); }));
}

// The selection's lines end with LF; the gateway ends a command at CR.
TEST_P(TerminalSelection, EachSelectedLineEndsAsReturnEndsIt)
{
    openTerminalOver(GetParam());

    QGuiApplication::clipboard()->setText(QStringLiteral("ATI\nATI3\nAT\n"), QClipboard::Selection);
    QTest::mouseClick(terminal().viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
    ASSERT_TRUE(emulator.waitForCommandCount(3)) << emulator.receivedBytes().constData();
    EXPECT_EQ(emulator.receivedCommands(), (QList<QByteArray>{"ATI", "ATI3", "AT"}));
    EXPECT_EQ(emulator.receivedBytes(), "ATI\rATI3\rAT\r");
}

INSTANTIATE_TEST_SUITE_P(Roads, TerminalSelection, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
