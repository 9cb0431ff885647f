// What a "#" alone means in a call data Load & delete: told by what the
// gateway has shown of "#" itself in this load; the command's echo alone
// leaves it open.

#include "monitor/core/acknowledgementecho.h"

#include <gtest/gtest.h>

#include <QList>
#include <optional>

namespace
{

using LoneHash = rz::AcknowledgementEcho::LoneHash;

struct EchoCase {
    const char* name;
    bool commandEchoed;
    // How the answers to the "#"s before came: with the echo ahead or not.
    QList<bool> hashesEchoed;
    LoneHash loneHash;
};

const EchoCase kEchoCases[] = {
    {"nothing echoed yet", false, {}, LoneHash::End},
    {"only the command echoed", true, {}, LoneHash::Either},
    {"a hash came back ahead of a record", true, {true}, LoneHash::Echo},
    {"a hash came back ahead of a record, the command not echoed", false, {true}, LoneHash::Echo},
    {"a record came without the hash", true, {false}, LoneHash::End},
    {"the last answer decides", true, {true, false}, LoneHash::End},
};

} // namespace

TEST(AcknowledgementEcho, ALoneHashIsToldByWhatTheGatewayShowedOfTheHash)
{
    for (const EchoCase& c : kEchoCases) {
        SCOPED_TRACE(c.name);
        rz::AcknowledgementEcho echo;
        if (c.commandEchoed)
            echo.commandEchoed();
        for (const bool echoed : c.hashesEchoed)
            echo.hashAnswered(echoed);
        EXPECT_EQ(echo.loneHash(), c.loneHash);
        EXPECT_EQ(echo.echoes(), c.loneHash == LoneHash::Echo);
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
