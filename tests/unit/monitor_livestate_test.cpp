/*
 * Checks the text work behind the live-state views: the command and key for each call arrangement,
 * the cut made in an answer about calls, one port's cells picked from a table, and the module
 * query. No link is opened here. The answers are literal texts, except the port table, which the
 * emulator's own store renders, so the parser is held against the format the emulator sends.
 */
#include "monitor/core/livestate.h"

#include "emulator/emulatorstate.h"
#include "support/emulatorlink.h"

#include <gtest/gtest.h>

using rz::CallArrangement;

TEST(ActualCalls, EachArrangementHasItsCommandAndItsKey)
{
    const struct {
        CallArrangement arrangement;
        QByteArray command, key;
    } cases[] = {
        {CallArrangement::ByChannel, "AT&XP\r\n", "cha-layer3"},
        {CallArrangement::ConnectingLayer, "AT&XC\r\n", "status"},
        {CallArrangement::ByModule, "AT&XG\r\n", "cha-layer3"},
        {CallArrangement::PriToPri, "AT&XE\r\n", "cha-layer3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rz::arrangementQuery(c.arrangement).command, c.command);
        EXPECT_EQ(rz::arrangementQuery(c.arrangement).key, c.key);
    }
}

TEST(ActualCalls, TheAnswerIsShownFromTheKeyUpToItsOkLine)
{
    // A missing key keeps the text from its start, while a missing OK line or an ERROR gives an
    // empty text even though the key was found.
    const struct {
        const char* name;
        QByteArray answer, shown;
    } cases[] = {
        {"echo cut", "AT&XP\r\nxx cha-layer3  B1\r\n 1  busy\r\n\r\nOK\r\n", "cha-layer3  B1\r\n 1  busy"},
        {"no key", "calls: none\r\n\r\nOK\r\n", "calls: none"},
        {"no OK line", "cha-layer3  B1\r\n 1  busy\r\n", ""},
        {"error", "cha-layer3\r\nERROR\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::actualCallsText(c.answer, "cha-layer3"), c.shown) << c.name;
}

TEST(ConnectionStates, APortsCellsComeFromItsRowOfTheGatewaysTable)
{
    rz::emu::LiveStateStore store;
    // The store counts rows from 1 and portStates counts ports from 0, so row 8 is read back as
    // port 7 and row 1 as port 0.
    store.setPortRow(8, {"TCP3", "Idle", "logout", "ESTAB", "admin", "10.0.0.7"});
    store.setPortRow(1, {"COM1", "busy", "idle", "-", "-", "no"});
    const QByteArray answer = "AT&U\r\n" + store.portTable() + "\r\nOK\r\n";
    const int tcp3 =
        int(std::find(rz::connectionPorts.begin(), rz::connectionPorts.end(), std::string_view("TCP3")) -
            rz::connectionPorts.begin());
    ASSERT_EQ(tcp3, 7);
    const rz::PortStates states = rz::portStates(answer, tcp3);
    EXPECT_EQ(states.shell, "Idle");
    EXPECT_EQ(states.telnet, "logout");
    EXPECT_EQ(states.tunnel, "ESTAB");
    EXPECT_EQ(states.user, "admin");
    EXPECT_EQ(states.connected, "10.0.0.7");
    EXPECT_EQ(rz::portStates(answer, 0).shell, "busy");
    // Without the header every cell reads "ERROR".
    EXPECT_EQ(rz::portStates("garbage\r\nOK\r\n", 0).tunnel, "ERROR");
}

TEST(ModuleInfo, TheModuleNumberIsWrittenInDecimal)
{
    EXPECT_EQ(rz::moduleInfoCommand(12), "AT&I12\r\n");
    EXPECT_EQ(rz::moduleInfoCommand(0), "AT&I0\r\n");
}
