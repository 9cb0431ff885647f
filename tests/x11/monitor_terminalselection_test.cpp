// The middle button pastes the X selection into the Terminal: the text goes
// to the gateway as typed keys, in order, and the screen shows the
// gateway's echo of it, once.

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

INSTANTIATE_TEST_SUITE_P(Roads, TerminalSelection, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
