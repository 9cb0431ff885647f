/*
 * Pins down how the `rz` parsers cut values, words, lists, lines and table cells out of a
 * gateway's answer, and how the small text checks judge a string. Most tests walk a local table of
 * inputs and expected results, and print the input with a failure so the row can be found. The
 * tests share no state, only the row type and the list alias below. Many rows fix edge results: a
 * missing key, a missing line end, text over the length limit.
 */
#include "link/parsers.h"

#include <gtest/gtest.h>

namespace
{

using List = QList<QByteArray>;

// Rows are filled by position and all three members have one type, so a swapped key and answer
// still compiles.
struct KeyCase {
    QByteArray key;
    QByteArray answer;
    QByteArray expected;
};

TEST(Parsers, ValueAfterKey)
{
    // Leading spaces are skipped, but a tab and trailing blanks stay in the value. The first of
    // two equal keys wins, and 150 characters are cut to 99. A missing key and an empty value both
    // give an empty result, so a caller can't tell them apart.
    const KeyCase cases[] = {
        {"S70=", "\r\nS70=  12,0\r\nOK\r\n", "12,0"},
        {"S71=", "\r\nS70=  12,0\r\nOK\r\n", ""},
        {"S70=", "S70=12", "12"},
        {"S70=", "S70=a b  \r\n", "a b  "},
        {"S70=", "S70=\r\n", ""},
        {"S70=", "S70=", ""},
        {"S70=", "S70=1\r\nS70=2\r\n", "1"},
        {"Ver:", "Ver:\tx\r\n", "\tx"},
        {"S70=", "S70=" + QByteArray(150, 'v') + "\r\n", QByteArray(99, 'v')},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(rz::valueAfterKey(c.key, c.answer), c.expected) << c.answer.constData();
}

TEST(Parsers, WordAfterKey)
{
    // Unlike the whole value, a word ends at the first blank: " 12 0" gives "12".
    const KeyCase cases[] = {
        {"S70=", "S70= 12 0\r\n", "12"}, {"S70=", "S70=12\r\n", "12"},
        {"S70=", "S70=12", "12"},        {"S70=", "S70=   \r\n", ""},
        {"S70=", "nothing", ""},         {"S70=", "S70=" + QByteArray(120, 'w'), QByteArray(99, 'w')},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(rz::wordAfterKey(c.key, c.answer), c.expected) << c.answer.constData();
}

TEST(Parsers, ListAfterKey)
{
    struct Case {
        QByteArray answer;
        char separator;
        List expected;
    };
    // An item counts only once a separator or line end closes it, so "1,2,,3" without a line end
    // loses the 3 but keeps the empty item. Leading blanks are dropped before the first item only.
    // An item of 100 characters is cut to 99, and the next one still starts after its separator.
    const Case cases[] = {
        {"S70=1,2,,3\r\n", ',', {"1", "2", "", "3"}},
        {"S70=1,2,,3", ',', {"1", "2", ""}},
        {"S70=\r\n", ',', {""}},
        {"S70=", ',', {}},
        {"S70=  a, b,c \r\nS71=x\r\n", ',', {"a", " b", "c "}},
        {"x\r\nS70=00:00/24:00\r\n", '/', {"00:00", "24:00"}},
        {"S71=1\r\n", ',', {}},
        {"S70=" + QByteArray(100, 'i') + ",j\r\n", ',', {QByteArray(99, 'i'), "j"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rz::listAfterKey("S70=", c.answer, c.separator), c.expected) << c.answer.constData();
}

TEST(Parsers, WordsAfterKey)
{
    struct Case {
        QByteArray answer;
        List expected;
    };
    // Here too an unclosed last word is dropped. A bare key with a line end gives one empty word,
    // while blanks before the line end give none.
    const Case cases[] = {
        {"Key  a   b c\r\n", {"a", "b", "c"}},
        {"Key a b c", {"a", "b"}},
        {"Key\r\n", {""}},
        {"Key   \r\n", {}},
        {"Key a \r\nnext line\r\n", {"a"}},
        {"nothing\r\n", {}},
        {"Key " + QByteArray(101, 'z') + "\r\n", {QByteArray(99, 'z')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rz::wordsAfterKey("Key", c.answer), c.expected) << c.answer.constData();
}

TEST(Parsers, LineWithKey)
{
    // The line comes back with its line end, and the key may stand in the middle of it. The limit
    // is 255 characters, key included: 4 + 251, which leaves no room for the line end.
    const KeyCase cases[] = {
        {"S70=", "AT\r\nS70=1\r\nOK\r\n", "S70=1\r\n"},
        {"S70=", "S70=1\r\nOK\r\n", "S70=1\r\n"},
        {"S70=", "AT\r\nS70=1", "S70=1"},
        {"S70=", "AT\r\nS70=1\r", "S70=1\r"},
        {"=1", "AT\r\nS70=1\r\n", "S70=1\r\n"},
        {"S71=", "AT\r\nS70=1\r\n", ""},
        {"S70=", "S70=" + QByteArray(300, 'l') + "\r\n", "S70=" + QByteArray(251, 'l')},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(rz::lineWithKey(c.key, c.answer), c.expected) << c.answer.constData();
}

TEST(Parsers, FirstWordAndBlanksToZeros)
{
    EXPECT_EQ(rz::firstWord("abc def"), "abc");
    EXPECT_EQ(rz::firstWord("abc\r\ndef"), "abc");
    EXPECT_EQ(rz::firstWord("abc"), "abc");
    EXPECT_EQ(rz::firstWord(""), "");
    // A leading blank ends the word at once; it is not skipped as it is after a key.
    EXPECT_EQ(rz::firstWord(" abc"), "");
    EXPECT_EQ(rz::firstWord(QByteArray(150, 'f')), QByteArray(99, 'f'));

    // Each blank becomes one zero, so the length stays the same and padded octets keep three
    // digits.
    EXPECT_EQ(rz::blanksToZeros("192.168.  1. 10"), "192.168.001.010");
    EXPECT_EQ(rz::blanksToZeros(""), "");
}

TEST(Parsers, TableCell)
{
    // Cells stand exactly under their headings, at offsets 0, 3, 9 and 15; changing the spacing
    // changes the expected cells.
    const QByteArray table = "AT&V\r\n"
                             "ix name  state speed\r\n"
                             "0  PRI1  up    2048\r\n"
                             "1  PRI2  down  0\r\n";
    struct Case {
        int column;
        int row;
        // Moves the start of the cell to the left: column 1 starts at offset 3, so a shift of 1
        // lands on a blank and a shift of 3 on the row's "1".
        int shift;
        QByteArray expected;
    };
    const Case cases[] = {
        {0, 0, 0, "0"},    {1, 0, 0, "PRI1"}, {2, 0, 0, "up"}, {3, 0, 0, "2048"},
        {2, 1, 0, "down"}, {3, 1, 0, "0"},    {1, 1, 1, ""},   {1, 1, 3, "1"},
        {1, 2, 0, ""},     {1, 5, 0, ""},     {4, 0, 0, ""},   {-1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rz::tableCell(table, c.column, c.row, "ix", c.shift), c.expected)
            << c.column << "/" << c.row << "/" << c.shift;
    }
    // A missing heading gives "ERROR", whereas a column or row out of range gives an empty cell.
    EXPECT_EQ(rz::tableCell(table, 0, 0, "nohead"), "ERROR");

    // Only ten column starts count.
    QByteArray wide = "h0";
    QByteArray line = "v0";
    // Heading and value grow by the same width, which keeps the columns aligned past the tenth.
    for (int i = 1; i < 12; ++i) {
        wide += " h" + QByteArray::number(i);
        line += (i < 10 ? " v" : " w") + QByteArray::number(i);
    }
    const QByteArray wideTable = wide + "\r\n" + line + "\r\n";
    EXPECT_EQ(rz::tableCell(wideTable, 9, 0, "h0"), "v9");
    EXPECT_EQ(rz::tableCell(wideTable, 10, 0, "h0"), "");
}

TEST(Parsers, StripOk)
{
    struct Case {
        QByteArray answer;
        QByteArray expected;
    };
    // The cut falls four characters before the first "OK", the room of two line ends. With only
    // one line end, two characters of the text go too: "abc" leaves "a", and "ab" leaves nothing.
    // Without "OK" the result is empty.
    const Case cases[] = {
        {"value\r\n\r\nOK\r\n", "value"},
        {"\r\nOK\r\n", ""},
        {"value\r\n", ""},
        {"a\r\nOK\r\n", ""},
        {"ab\r\nOK\r\n", ""},
        {"abc\r\nOK\r\n", "a"},
        {"l1\r\nl2\r\n\r\nOK\r\nmore\r\nOK\r\n", "l1\r\nl2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rz::stripOk(QByteArrayView(c.answer)), c.expected) << c.answer.constData();
        QByteArray buffer = c.answer;
        // This overload changes the buffer in place and returns that same buffer, hence the copy
        // of the row's answer.
        EXPECT_EQ(&rz::stripOk(buffer), &buffer);
        EXPECT_EQ(buffer, c.expected);
    }
}

TEST(Parsers, DottedToMmdd)
{
    struct Case {
        QByteArray text;
        QByteArray expected;
    };
    // Day and month swap places, each as two digits. Nothing checks the calendar, so "99.99"
    // passes; a part that doesn't fit two digits, such as 100 or -5, becomes "00". A blank before
    // the dot loses the month, and a year is ignored.
    const Case cases[] = {
        {"24.12", "1224"}, {"1.2", "0201"},  {"5.3", "0305"},  {"abc", "0000"},        {"", "0000"},
        {" 7. 9", "0907"}, {"15", "0015"},   {"15.x", "0015"}, {"0.0", "0000"},        {"99.99", "9999"},
        {"1.100", "0001"}, {"-5.3", "0300"}, {"1 .2", "0001"}, {"31.12.2024", "1231"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rz::dottedToMmdd(c.text), c.expected) << c.text.constData();
}

TEST(Parsers, TextChecks)
{
    struct Case {
        QByteArray text;
        bool expected;
    };
    const Case blank[] = {{"", true}, {"   ", true}, {" \t ", true}, {" a", false}, {"\r\n", false}};
    for (const Case& c : blank)
        EXPECT_EQ(rz::isBlank(c.text), c.expected) << c.text.constData();

    // Empty text passes, so a caller that needs a number must check for emptiness itself.
    const Case digits[] = {{"", true}, {"0123", true}, {"12a", false}, {" 1", false}, {"-1", false}};
    for (const Case& c : digits)
        EXPECT_EQ(rz::isAllDigits(c.text), c.expected) << c.text.constData();

    // Empty text passes here as well. Blanks may pad an octet in front, but not follow the last
    // one; the eleven-digit octet must be refused even though it overflows a 32-bit integer.
    const Case ips[] = {
        {"", true},
        {"192.168.1.10", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"010.1.1.001", true},
        {"192.168.  1. 10", true},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1..2.3", false},
        {"a.b.c.d", false},
        {"1.2.3.", false},
        {".1.2.3", false},
        {"1.2.3.4 ", false},
        {"-1.2.3.4", false},
        {"+1.2.3.4", false},
        {"1.2.3.99999999999", false},
        {"0x1.2.3.4", false},
    };
    for (const Case& c : ips)
        EXPECT_EQ(rz::isValidIpv4(c.text), c.expected) << c.text.constData();
}

} // namespace
