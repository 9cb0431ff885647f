// The display rule of received Telnet text, the memo that keeps the lines
// and the dial commands of the Test calls page.

#include "monitor/displayrule.h"
#include "monitor/listingmemo.h"
#include "monitor/monitormemo.h"
#include "monitor/testcallcommand.h"
#include "platform/textcodec.h"

#include <gtest/gtest.h>

using namespace rz;

namespace
{

// A chunk continues the last line, which stays open until a line feed. Two line feeds side by side
// within one chunk make a single break, but split over two chunks they make two. So "a\n\n\nb" is
// a pair and a single: two breaks with one empty line between.
TEST(DisplayRule, ChunksBecomeLines)
{
    struct Case {
        QList<QByteArray> before;
        QList<QByteArray> chunks;
        QList<QByteArray> after;
    };
    // A carriage return stays at the end of its line and keeps the line feeds around it from
    // forming a pair. Even an empty chunk on an empty list creates one line.
    const Case cases[] = {
        {{}, {"ab\ncd"}, {"ab", "cd"}},
        {{"xy"}, {"z"}, {"xyz"}},
        {{}, {"a\n\nb"}, {"a", "b"}},
        {{}, {"a\n", "\nb"}, {"a", "", "b"}},
        {{}, {"OK\r\n"}, {"OK\r", ""}},
        {{"1"}, {"2\r\n\r\n3"}, {"12\r", "\r", "3"}},
        {{}, {"\n"}, {"", ""}},
        {{}, {""}, {""}},
        {{}, {"a\n\n\nb"}, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        QList<QByteArray> lines = c.before;
        for (const QByteArray& chunk : c.chunks)
            appendByDisplayRule(lines, chunk);
        // Percent encoding makes the control characters readable in a failure message.
        EXPECT_EQ(lines, c.after) << c.chunks.join('|').toPercentEncoding().constData();
    }
}

// One erased echo is the three bytes backspace, blank, backspace. Counting stops at the first
// bytes that do not match, and no byte is used twice: in "\b \b \b" the middle backspace closes
// the first echo, so the rest is " \b".
TEST(DisplayRule, ErasedEchoesAreCountedAtTheStartOnly)
{
    struct Case {
        QByteArray text;
        int echoes;
        QByteArray after;
    };
    const Case cases[] = {
        {"\b \b", 1, ""},
        {"\b \bX", 1, "X"},
        {"\b \b\b \b\r\n\r\nOK\r\n", 2, "\r\n\r\nOK\r\n"},
        {"X\b \b", 0, "X\b \b"},
        {"\b \b \b", 1, " \b"},
        {"\b ", 0, "\b "},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingErasedEchoes(c.text), c.echoes) << c.text.toPercentEncoding().constData();
        EXPECT_EQ(afterErasedEchoes(c.text), c.after) << c.text.toPercentEncoding().constData();
    }
}

TEST(MonitorMemo, ShowsTheLinesWithoutTheirCrAndKeepsTheTextWithIt)
{
    MonitorMemo memo("m");
    memo.appendChunk("at&g5=ATI\r\n\r\nMC35i\r\n");
    memo.appendChunk("\r\nOK\r\n");
    // The first chunk ends in a line feed and leaves an empty line open; the carriage return that
    // starts the second chunk goes into that line.
    EXPECT_EQ(memo.lines(), (QList<QByteArray>{"at&g5=ATI\r", "\r", "MC35i\r", "\r", "OK\r", ""}));
    EXPECT_TRUE(memo.text().contains("OK\r\n"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("at&g5=ATI\n\nMC35i\n\nOK\n"));
    // addLine starts a line of its own instead of filling the open empty one, so a blank line
    // remains above BUSY.
    memo.addLine("BUSY");
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("at&g5=ATI\n\nMC35i\n\nOK\n\nBUSY"));
}

// The limit counts the bytes of the lines without their line feeds. Fifty lines of seven digits
// come to 350 bytes, of which at most 100 may stay, and the oldest go first.
TEST(MonitorMemo, HistoryIsBoundedAndTheNewestTextStays)
{
    MonitorMemo memo("m");
    memo.setLimit(100);
    for (int i = 0; i < 50; ++i)
        memo.appendChunk(QByteArray::number(1000000 + i) + "\n");
    qsizetype bytes = 0;
    for (const QByteArray& line : memo.lines())
        bytes += line.size();
    EXPECT_LE(bytes, 100);
    // The newest number is the last but one entry, as its line feed has already opened an empty
    // line after it.
    EXPECT_EQ(memo.lines().at(memo.lines().size() - 2), "1000049");
    // The shown document must lose its old blocks together with the stored lines, or the two would
    // drift apart.
    EXPECT_EQ(memo.document()->blockCount(), memo.lines().size());
    EXPECT_TRUE(memo.toPlainText().endsWith(QStringLiteral("1000048\n1000049\n")));

    // One endless line keeps its newest part.
    MonitorMemo endless("e");
    endless.setLimit(10);
    // This fills the limit of 10 exactly; the next five bytes push out the first five, inside a
    // line that never ended.
    endless.appendChunk("abcdefghij");
    endless.appendChunk("KLMNO");
    EXPECT_EQ(endless.lines(), (QList<QByteArray>{"fghijKLMNO"}));
}

// Unlike appendChunk, terminal text drops the carriage return from the stored lines. A return
// ending one piece and a line feed starting the next still make a single break.
TEST(MonitorMemo, TerminalTextAndErase)
{
    MonitorMemo memo("t");
    memo.appendTerminalText("AT\r\nOK\r\nx");
    memo.appendTerminalText("y\r");
    memo.appendTerminalText("\nz");
    EXPECT_EQ(memo.lines(), (QList<QByteArray>{"AT", "OK", "xy", "z"}));
    // The first removal takes the "z" and leaves an empty line; the second takes that line away,
    // and "xy" keeps both its letters.
    memo.removeLastCharacter();
    memo.removeLastCharacter();
    EXPECT_EQ(memo.lines(), (QList<QByteArray>{"AT", "OK", "xy"}));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("AT\nOK\nxy"));
}

// A listing memo gives back the gateway's bytes of every line, also bytes
// that its shown text would not give back by itself, and whatever code page
// the language has switched to since.
TEST(ListingMemo, GivesBackEveryLineAsSentAcrossALanguageSwitch)
{
    setUiCodePage(CodePage::Windows1250);
    // The length of 11 takes in the NUL in the middle and the one closing the literal; without a
    // length the array would end at the first. Some literals are split because a hex escape would
    // otherwise swallow a following letter such as a or e.
    const QList<QByteArray> lines{
        "plain record 0001",
        QByteArray("nul\0inside", 11),
        "nbsp\xA0"
        "and C1 \x81\x83\x98 bytes",
        "tab\there, form\x0C feed, vt\x0B",
        "\xE8"
        "esk\xE9 \x9A",
        "",
        "last",
    };
    ListingMemo memo("mTest", true);
    // The closing line break leaves an empty line open, which the first line added after the
    // switch then fills.
    memo.addText(lines.mid(0, 4).join("\r\n") + "\r\n");
    setUiCodePage(CodePage::Windows1252);
    memo.addText(lines.mid(4).join("\r\n"));
    EXPECT_EQ(memo.lines(), lines);
    setUiCodePage(CodePage::Windows1250);
    EXPECT_EQ(memo.lines(), lines);
    // Tabs, form feeds and the like must not split a line into further blocks of the document.
    EXPECT_EQ(memo.document()->blockCount(), lines.size());
    memo.clearLines();
    EXPECT_TRUE(memo.lines().isEmpty());
    // The code page outlives the test, so it is set back for those that follow.
    setUiCodePage(CodePage::Windows1252);
}

// Lines that come after a switch of language are shown in the code page of
// the lines before them, so the memo reads as one text (0xF8 is "ø" in
// English, "ř" in Czech).
TEST(ListingMemo, ShowsLinesAddedAfterASwitchInTheCodePageOfTheFirst)
{
    struct Case {
        const char* what;
        CodePage first;
        CodePage later;
        QString shown;
    };
    const Case cases[] = {
        {"EnglishThenCzech", CodePage::Windows1252, CodePage::Windows1250, QString::fromUtf8("ø")},
        {"CzechThenEnglish", CodePage::Windows1250, CodePage::Windows1252, QString::fromUtf8("ř")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUiCodePage(c.first);
        ListingMemo memo("mTest", false);
        memo.addText("a\xf8\r\n");
        setUiCodePage(c.later);
        memo.addText("b\xf8");
        EXPECT_EQ(memo.toPlainText(), "a" + c.shown + "\nb" + c.shown);
        // Only the display follows the first code page; the stored bytes stay as they came.
        EXPECT_EQ(memo.lines(), (QList<QByteArray>{"a\xf8", "b\xf8"}));
    }
    setUiCodePage(CodePage::Windows1252);
}

TEST(TestCallCommand, EveryChoiceAndTheNumbersItTakes)
{
    // The fields hold different values, so a command built from the wrong one cannot pass.
    TestCallRequest r;
    r.number1 = "+420*5#";
    r.number2 = "77";
    r.via = 7;
    r.viaGsm = 9;
    r.connect1 = 3;
    r.connect2 = 12;
    r.incoming = 21;
    r.from = 30;
    struct Case {
        TestCallChoice choice;
        int limit;
        QByteArray command;
    };
    // The choices without a number of their own use 32 in its place. A limit of 0 leaves out the
    // last argument of the two-module call, and 99 adds it.
    const Case cases[] = {
        {TestCallChoice::Rotating, 0, "AT!SP32=+420*5#\r"},
        {TestCallChoice::Via, 0, "AT!SP7=+420*5#\r"},
        {TestCallChoice::ViaGsm, 0, "AT!SG9=+420*5#\r"},
        {TestCallChoice::Connect, 0, "AT!ST3,12=+420*5#,77\r"},
        {TestCallChoice::Connect, 99, "AT!ST3,12=+420*5#,77,99\r"},
        {TestCallChoice::ToGsm, 0, "AT!SG32=+420*5#\r"},
        {TestCallChoice::FirstIsd, 0, "AT!WP32\r"},
        {TestCallChoice::Incoming, 0, "AT!WP21\r"},
        {TestCallChoice::From, 0, "AT!WG30\r"},
        {TestCallChoice::FirstGsm, 0, "AT!WG32\r"},
    };
    for (const Case& c : cases) {
        r.choice = c.choice;
        r.limit = c.limit;
        EXPECT_EQ(testCallCommand(r), std::optional<QByteArray>(c.command)) << c.command.constData();
    }
    // Control characters, a semicolon and a number of 41 characters are refused; 40 is the longest
    // accepted, as checked below.
    for (const QByteArray& bad : {QByteArray("1\r"), QByteArray("1\n2"), QByteArray("1\t"),
                                  QByteArray("1;ATH"), QByteArray(41, '1')}) {
        r.choice = TestCallChoice::Rotating;
        r.number1 = bad;
        EXPECT_FALSE(testCallCommand(r)) << bad.constData();
        // The first number is made valid again, so only the second can cause the next refusal.
        r.number1 = "1";
        r.number2 = bad;
        r.choice = TestCallChoice::Connect;
        EXPECT_FALSE(testCallCommand(r)) << bad.constData();
        r.number2 = "2";
    }
    r.number1 = QByteArray(40, '9');
    r.choice = TestCallChoice::Rotating;
    EXPECT_TRUE(testCallCommand(r));
    // Dial modifiers and letters are the gateway's; a "," only splits the
    // arguments of the two-module call.
    for (const QByteArray& taken : {QByteArray("12a"), QByteArray("1 2"), QByteArray("1,,P2W3")}) {
        r.number1 = taken;
        r.choice = TestCallChoice::Rotating;
        EXPECT_EQ(testCallCommand(r), std::optional<QByteArray>("AT!SP32=" + taken + "\r"))
            << taken.constData();
        // The same number is tried in the two-module call, where a comma inside it would read as
        // one more argument.
        r.choice = TestCallChoice::Connect;
        EXPECT_EQ(testCallCommand(r).has_value(), !taken.contains(',')) << taken.constData();
    }
}

} // namespace
