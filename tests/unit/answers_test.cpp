#include "link/link.h"

#include <gtest/gtest.h>

using rz::Link;

struct CompletenessCase {
    const char* answer;
    bool complete;
};

TEST(AnswerCompleteness, ResultWordsBeforeTheLastTwoCharactersAndLoginPrompts)
{
    const CompletenessCase cases[] = {
        {"OK\r\n", true},
        {"\r\nOK\r\n", true},
        {"BUSY\r\n", true},
        {"ERROR\r\n", true},
        {"<SPACE>\r\n", true},
        {"\r\n\r\nZX login:", true},
        {"ZQ login: ", true},
        {"ZW login:", true},
        {"OK", false},
        {"ERROR", false},
        {"OK\r", false},
        {"OK\r\n\r\n", false},
        {"\r\nNO CARRIER\r\n", false},
        {"S70=1\r\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Link::isAnswerComplete(c.answer), c.complete) << c.answer;
}

TEST(AnswerSuccess, OnlyAFinalOkLineIsSuccess)
{
    const CompletenessCase cases[] = {
        {"\r\nOK\r\n", true},
        {"AT\r\n\r\nOK\r\n", true},
        {"S70=1\r\nOK\r\n\r\n", true},
        {"OK", true},
        {"AT%S00=BOOK\r\n\r\nERROR\r\n", false},
        {"BOOK\r\n", false},
        {"\r\nOK\r\nERROR\r\n", false},
        {"NOK\r\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Link::isOkAnswer(c.answer), c.complete) << c.answer;
}

TEST(TelnetReceiveBuffer, TakeEmptiesAndPutBackKeepsTheRestFirst)
{
    rz::TelnetReceiveBuffer buffer;
    buffer.append("abc");
    buffer.append("def");
    EXPECT_TRUE(buffer.dataReceived());
    EXPECT_EQ(buffer.take(), "abcdef");
    EXPECT_FALSE(buffer.dataReceived());
    buffer.append("ghi");
    buffer.putBack("def");
    EXPECT_TRUE(buffer.dataReceived());
    EXPECT_EQ(buffer.take(), "defghi");
}

TEST(LinkWithoutType, WritesAndReadsNothing)
{
    Link link;
    link.comm.linkType = 0;
    EXPECT_EQ(link.commWrite(link.comm, "AT\r\n"), 0);
    EXPECT_TRUE(link.commRead(128).isEmpty());
    QByteArray answer = "untouched";
    bool error = false;
    EXPECT_TRUE(link.sendAndReadAnswer("AT\r\n", answer, 128, error).isEmpty());
    EXPECT_TRUE(error);
    EXPECT_EQ(answer, "untouched");
}

TEST(SendWithRetry, ShortWriteAppendsItsErrorEveryTimeWithoutRetry)
{
    Link link; // no link open: every write is short
    QByteArray answer, errors;
    EXPECT_FALSE(link.sendWithRetry("AT%S70=1\r\n", answer, 1024, errors, "System settings - IP address\n"));
    EXPECT_FALSE(link.sendWithRetry("AT%S70=1\r\n", answer, 1024, errors, "System settings - IP address\n"));
    EXPECT_EQ(errors, "System settings - IP address\nSystem settings - IP address\n");
}
