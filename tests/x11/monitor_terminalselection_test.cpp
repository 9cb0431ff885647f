// The middle button pastes the X selection into the Terminal: the text goes
// to the gateway as typed keys, in order, and the screen shows the
// gateway's echo of it, once; each of its lines ends at the gateway with the
// CR of the Return key.

#include "gui/terminal_fixture.h"
#include "platform/textcodec.h"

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

// A selected letter goes as the byte of the chosen language's code page
// ("ř" is 0xF8 in Czech); one the code page lacks is not sent, and label
// 1160 says why.
TEST_P(TerminalSelection, ALetterGoesAsTheLanguagesByteOrNotAtAll)
{
    openTerminalOver(GetParam());
    auto middleClick = [this](const QString& text) {
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(terminal().viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
    };
    program->mainWindow().switchLanguage(0);
    middleClick(QString::fromUtf8("ř"));
    ASSERT_TRUE(emulator.waitForBytes("\xf8")) << emulator.receivedBytes().toHex(' ').constData();

    program->mainWindow().switchLanguage(1);
    const qsizetype promptsBefore = prompts->prompts().size();
    middleClick(QString::fromUtf8("ř"));
    ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
    EXPECT_EQ(prompts->lastText(), toUi(program->label(1160)));
    middleClick(QStringLiteral("Q"));
    ASSERT_TRUE(waitUntil([&] { return emulator.receivedBytes().size() >= 2; }))
        << emulator.receivedBytes().toHex(' ').constData();
    EXPECT_EQ(emulator.receivedBytes(), "\xf8Q");
}

INSTANTIATE_TEST_SUITE_P(Roads, TerminalSelection, ::testing::Values(Road::Telnet, Road::Serial), roadName);

} // namespace
