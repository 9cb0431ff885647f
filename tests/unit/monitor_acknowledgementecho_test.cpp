// How a call data Load & delete tells the echo of its "#" from the gateway's
// answer: by what the gateway has shown of its echo so far in the load.

#include "monitor/core/acknowledgementecho.h"

#include <gtest/gtest.h>

#include <QList>

namespace
{

struct EchoCase {
    const char* name;
    bool commandEchoed;        // the first answer held "AT&CR"
    QList<QByteArray> earlier; // answers to the "#"s before
    QByteArray answer;         // the answer to the last "#"
    QByteArray lessEcho;       // that answer, its echo taken off
    bool echoes;               // the gateway has shown its echo then
};

const EchoCase kEchoCases[] = {
    {"the command echoed, a hash alone", true, {}, "#", "", true},
    {"the command echoed, a hash and a line end", true, {}, "#\r\n", "\r\n", true},
    {"the command echoed, the hash glued to a record",
     true,
     {},
     "#07.06.26 one\r\n",
     "07.06.26 one\r\n",
     true},
    {"the command echoed, the hash glued to the end", true, {}, "##", "#", true},
    {"the command echoed, the hash and an OK line", true, {}, "#\r\nOK\r\n", "\r\nOK\r\n", true},
    {"the command echoed, a record without the hash",
     true,
     {},
     "07.06.26 two\r\n",
     "07.06.26 two\r\n",
     false},
    {"nothing echoed, a hash alone", false, {}, "#", "#", false},
    {"nothing echoed, a hash and its line end", false, {}, "#\r\n", "#\r\n", false},
    {"nothing echoed, the hash glued to a record", false, {}, "#07.06.26 one\r\n", "07.06.26 one\r\n", true},
    {"nothing echoed, the hash glued to the end", false, {}, "##", "#", true},
    {"an earlier hash echoed, a hash alone", false, {"#07.06.26 two\r\n"}, "#", "", true},
    {"an earlier hash not echoed, a hash alone", true, {"07.06.26 two\r\n"}, "#", "#", false},
    {"an earlier hash not echoed, the hash glued to a record",
     true,
     {"07.06.26 two\r\n"},
     "#07.06.26 three\r\n",
     "07.06.26 three\r\n",
     true},
    {"an empty read shows nothing", true, {}, "", "", true},
};

} // namespace

TEST(AcknowledgementEcho, TheEchoOfAHashIsToldByWhatTheGatewayHasShown)
{
    for (const EchoCase& c : kEchoCases) {
        SCOPED_TRACE(c.name);
        rz::AcknowledgementEcho echo;
        echo.takeCommandAnswer(c.commandEchoed ? "AT&CR\r\n07.06.26 one\r\n" : "07.06.26 one\r\n");
        for (const QByteArray& earlier : c.earlier)
            echo.lessEcho(earlier);
        EXPECT_EQ(echo.lessEcho(c.answer), c.lessEcho);
        EXPECT_EQ(echo.echoes(), c.echoes);
    }
}

TEST(AcknowledgementEcho, TheListingEndsAtAHashAndAtMostItsLineEnd)
{
    for (const QByteArray& end : {QByteArray("#"), QByteArray("#\r"), QByteArray("#\r\n")})
        EXPECT_TRUE(rz::isListingEndHash(end)) << end.constData();
    for (const QByteArray& other :
         {QByteArray(), QByteArray("\r\n"), QByteArray("##"), QByteArray("#07.06.26 one\r\n")})
        EXPECT_FALSE(rz::isListingEndHash(other)) << other.constData();
}
