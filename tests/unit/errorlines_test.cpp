#include "link/errorlines.h"

#include <gtest/gtest.h>

TEST(ErrorLines, ALineIsAppendedOnceHoweverOftenItFails)
{
    QByteArray errors = "Basic GSM\n";
    rz::appendOnce(errors, "LCR table\n");
    rz::appendOnce(errors, "LCR table\n");
    rz::appendOnce(errors, "Basic GSM\n");
    EXPECT_EQ(errors, "Basic GSM\nLCR table\n");

    QList<QByteArray> lines{"LCR table\n"};
    rz::appendOnce(lines, "Autorouting table\n");
    rz::appendOnce(lines, "LCR table\n");
    EXPECT_EQ(lines, (QList<QByteArray>{"LCR table\n", "Autorouting table\n"}));
}

TEST(ErrorLines, AnotherTextCanStandForTheLine)
{
    // The line without its closing break already stands at the start of a
    // longer line: nothing is appended.
    QByteArray errors = "Outgoing groups - Free minutes settings \n";
    rz::appendOnce(errors, "Outgoing groups - Free minutes\n", "Outgoing groups - Free minutes");
    EXPECT_EQ(errors, "Outgoing groups - Free minutes settings \n");
    // Judged by the whole line, the shorter line goes in.
    rz::appendOnce(errors, "Outgoing groups - Free minutes\n");
    EXPECT_EQ(errors, "Outgoing groups - Free minutes settings \nOutgoing groups - Free minutes\n");
}
