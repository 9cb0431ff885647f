/*
 * Checks how diagnostic panels turn button codes into gateway commands and gateway answers into
 * label values. The tests feed literal answer texts to the readers and compare the results, so no
 * gateway or window takes part. Two kinds of "nothing" are kept apart throughout: an empty reader
 * result means the answer was unusable, while an empty optional inside a result means that one
 * label gets no new value. The GSM reader needs five answers at once; boardFour() supplies a
 * complete set, and the tests for odd input replace single answers in it.
 */
#include "monitor/core/diagpanels.h"

#include <gtest/gtest.h>

namespace
{

using namespace rz::diag;

TEST(DiagTabs, VisibleTabsFollowTheGatewayKind)
{
    // Types 3 and -1 both end at tab 2, the smallest range among these cases.
    const struct {
        int gatewayType;
        int last;
    } cases[] = {{0, 17}, {1, 5}, {2, 9}, {3, 2}, {-1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(lastVisibleTab(c.gatewayType), c.last) << c.gatewayType;
}

TEST(DiagButtons, EachCodeTargetsTheBoardOrModuleOfItsTab)
{
    // A board's number is its tab less 2, so tab 5 gives B3. Each board has two modules: codes 3
    // to 7 address module 2 * (tab - 2), codes 8 to 12 the one after it. Tab 8 with code 9 thus
    // gives 2 * 6 + 1 = 13. Only the AT&T commands, codes 5 and 10, ask for the larger answer
    // size.
    const struct {
        int code;
        int tab;
        QByteArray text;
        int size;
    } cases[] = {
        {1, priTab, "AT&BPR=DOWN\r\n", 1024}, {2, priTab, "AT&BPR=RESET\r\n", 1024},
        {1, 5, "AT&B3=DOWN\r\n", 1024},       {2, 17, "AT&B15=RESET\r\n", 1024},
        {3, 2, "AT&G0=BLOCK\r\n", 1024},      {4, 3, "AT&G2=RESET\r\n", 1024},
        {5, 4, "AT&T4=0,0\r\n", 2048},        {6, 6, "AT&G8=DOWN\r\n", 1024},
        {7, 7, "AT&G10=ON\r\n", 1024},        {8, 2, "AT&G1=BLOCK\r\n", 1024},
        {9, 8, "AT&G13=RESET\r\n", 1024},     {10, 17, "AT&T31=0,0\r\n", 2048},
        {11, 11, "AT&G19=DOWN\r\n", 1024},    {12, 16, "AT&G29=ON\r\n", 1024},
    };
    for (const auto& c : cases) {
        const auto command = buttonCommand(c.code, c.tab);
        // Must be fatal, because the lines below dereference the command.
        ASSERT_TRUE(command) << c.code << " " << c.tab;
        EXPECT_EQ(command->text, c.text);
        EXPECT_EQ(command->answerSize, c.size) << c.text.constData();
    }
}

TEST(DiagButtons, NothingIsSentWhereTheButtonHasNoTarget)
{
    // Three reasons for no command: the tab lacks the target (a board button on voipTab, a module
    // button on priTab or voipTab), the code is outside 1 to 12, or the tab is outside the range
    // that ends at 17.
    const struct {
        int code;
        int tab;
    } cases[] = {{1, voipTab}, {2, voipTab}, {3, priTab}, {10, voipTab}, {0, 2}, {13, 2}, {1, 18}, {4, -1}};
    for (const auto& c : cases)
        EXPECT_FALSE(buttonCommand(c.code, c.tab)) << c.code << " " << c.tab;
}

// A PRI board answer with both interfaces filled.
const QByteArray kPriAnswer = "AT&SPR\r\n"
                              "#pr E1X2 RUNNING\r\n"
                              "Layer1: UP DOWN\r\n"
                              "Layer2: MFE AWAIT\r\n"
                              "Layer3: ACT IDLE3\r\n"
                              "Mode: TE NT\r\n"
                              "#01..03: a1 a2 a3 b1 b2 b3\r\n"
                              "#10..12: c10 c11 c12\r\n"
                              "#17..19: a b c d e f g\r\n"
                              "\r\nOK\r\n";

TEST(DiagPri, BoardLayersAndChannelsOfBothInterfaces)
{
    const auto panel = readPriAnswer(kPriAnswer);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->board, QByteArray("E1X2"));
    EXPECT_EQ(panel->status, QByteArray("RUNNING"));
    EXPECT_EQ(panel->boardWord, "E1X2");
    // The entries stand for Layer1, Layer2, Layer3 and Mode, in that order. The first word of each
    // answer line goes to interface 1, the second to interface 2.
    const std::array<Update, 4> pri1{"UP", "MFE", "ACT", "TE"};
    const std::array<Update, 4> pri2{"DOWN", "AWAIT", "IDLE3", "NT"};
    EXPECT_EQ(panel->pri1, pri1);
    EXPECT_EQ(panel->pri2, pri2);

    // Position p is channels[p - 1]; words beyond the sixth are not used.
    const struct {
        int position;
        Update first, second;
    } cells[] = {{1, "a1", "b1"}, {3, "a3", "b3"}, {4, {}, {}},    {10, "c10", {}}, {12, "c12", {}},
                 {16, "a", "d"},  {17, "b", "e"},  {18, "c", "f"}, {19, {}, {}},    {30, {}, {}}};
    // Up to three words of a row belong to interface 1 and the next three to interface 2. Row
    // #10..12 fills positions 10 to 12, but row #17..19 fills 16 to 18, one below its numbers. Its
    // seventh word, g, appears nowhere, and position 19 stays unset.
    for (const auto& c : cells) {
        EXPECT_EQ(panel->channels1[c.position - 1], c.first) << c.position;
        EXPECT_EQ(panel->channels2[c.position - 1], c.second) << c.position;
    }
}

TEST(DiagPri, ChannelPositionsSpreadOverRowsOfTen)
{
    // Positions count from 1, rows and cells from 0: row is (position - 1) / 10 and cell the
    // remainder. Position 16 gives 15, so row 1, cell 5; position 10 is still the last cell of row
    // 0.
    const struct {
        int position, row, cell;
    } cases[] = {{1, 0, 0}, {10, 0, 9}, {11, 1, 0}, {12, 1, 1}, {16, 1, 5}, {18, 1, 7}, {30, 2, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(priRow(c.position), c.row) << c.position;
        EXPECT_EQ(priCell(c.position), c.cell) << c.position;
    }
}

TEST(DiagPri, EdgesOfTheAnswer)
{
    // Good lines do not help if the answer ends in ERROR: there is no panel at all.
    EXPECT_FALSE(readPriAnswer("#pr E1 UP\r\nLayer1: UP\r\nERROR\r\n"));

    const auto none = readPriAnswer("#pr NONE\r\nOK\r\n");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->boardWord, "NONE");

    // Layer1 directly followed by CR empties lbl1; Layer2 so leaves lbl2.
    const auto bare = readPriAnswer("#pr E1 UP\r\nLayer1:\r\nLayer2:\r\nLayer3: L3a L3b\r\nMode: M1\r\n"
                                    "#04..06: x\r\nOK\r\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->pri1[0], QByteArray(""));
    EXPECT_EQ(bare->pri2[0], std::nullopt);
    EXPECT_EQ(bare->pri1[1], std::nullopt);
    EXPECT_EQ(bare->pri1[2], QByteArray("L3a"));
    EXPECT_EQ(bare->pri2[2], QByteArray("L3b"));
    EXPECT_EQ(bare->pri1[3], QByteArray("M1"));
    // Mode has a single word here, so interface 2 gets no value rather than an empty one.
    EXPECT_EQ(bare->pri2[3], std::nullopt);
    // The row label decides the place: the first word of #04..06 is position 4, index 3.
    EXPECT_EQ(bare->channels1[3], QByteArray("x"));

    // Without Layer3 the panel stops there: no mode, no channels.
    const auto partial = readPriAnswer("#pr E1 UP\r\nLayer1: A B\r\nLayer2: C D\r\nMode: E F\r\n"
                                       "#01..03: x y z\r\nOK\r\n");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->board, QByteArray("E1"));
    // Lines read before the gap keep their values; the result is partial, not rejected.
    EXPECT_EQ(partial->pri1[1], QByteArray("C"));
    EXPECT_EQ(partial->pri2[1], QByteArray("D"));
    EXPECT_EQ(partial->pri1[2], std::nullopt);
    EXPECT_EQ(partial->pri1[3], std::nullopt);
    EXPECT_EQ(partial->channels1[0], std::nullopt);

    // An empty board word sets no board labels.
    const auto noBoard = readPriAnswer("Layer1: A\r\nOK\r\n");
    ASSERT_TRUE(noBoard);
    EXPECT_EQ(noBoard->board, std::nullopt);
    EXPECT_EQ(noBoard->boardWord, "");
}

TEST(DiagVoip, BoardValuesAndChannelsInUpperCase)
{
    const auto panel = readVoipAnswer("AT&SVI\r\n#vi VIP4 ACTIVE\r\nStatus: running fine\r\nDSP-FW: 2.17\r\n"
                                      "Calls: 3\r\n#00..07: idle busy idle idle idle idle idle ring extra\r\n"
                                      "#08..15: idle busy\r\n\r\nOK\r\n");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->boardWord, "VIP4");
    EXPECT_EQ(panel->status, "ACTIVE");
    // The status text is the whole rest of the line, blanks included, and unlike the channel words
    // it keeps its case.
    EXPECT_EQ(panel->statusText, "running fine");
    EXPECT_EQ(panel->dspFirmware, "2.17");
    EXPECT_EQ(panel->calls, "3");
    // Channels count from 0 here, so the index equals the number in the row label. A row holds
    // eight; the ninth word, "extra", is dropped and does not spill into index 8, which comes from
    // the next row.
    EXPECT_EQ(panel->channels[1], QByteArray("BUSY"));
    EXPECT_EQ(panel->channels[7], QByteArray("RING"));
    EXPECT_EQ(panel->channels[8], QByteArray("IDLE"));
    EXPECT_EQ(panel->channels[9], QByteArray("BUSY"));
    // 10 and 15 lie in a row that ran out of words, 16 and 31 in rows the answer does not have.
    for (int c : {10, 15, 16, 31})
        EXPECT_EQ(panel->channels[c], std::nullopt) << c;

    // OK counts only with its line end; without it the answer is taken as unfinished.
    EXPECT_FALSE(readVoipAnswer("#vi VIP4 ACTIVE\r\nOK"));
    const auto empty = readVoipAnswer("\r\nOK\r\n");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->boardWord, "");
    EXPECT_EQ(empty->statusText, "");
}

TEST(DiagGsm, QueriesAndModuleNames)
{
    EXPECT_EQ(boardQuery(4), "AT&S4\r\n");
    // Five characters plus CR LF make 7; a two-digit board adds one.
    EXPECT_EQ(boardQuery(4).size(), 7);
    EXPECT_EQ(boardQuery(12).size(), 8);
    EXPECT_EQ(moduleQuery(9), "at&q9\r\n");
    // Module numbers are padded to two digits, the form in which the names head the columns of a
    // board answer.
    const struct {
        int module;
        QByteArray name;
    } names[] = {
        {8, "gsm module g08"}, {7, "gsm module g07"}, {10, "gsm module g10"}, {25, "gsm module g25"}};
    for (const auto& n : names)
        EXPECT_EQ(moduleName(n.module), n.name);
}

TEST(DiagGsm, SubstringAndActiveSim)
{
    // The start counts from 1. A start below 1 acts as 1 without shortening the count, so (-5, 2)
    // still gives "ab". A count past the end is clipped, and a count of zero or less gives an
    // empty text.
    const struct {
        qsizetype i, n;
        QByteArray expected;
    } cuts[] = {{1, 3, "abc"}, {4, 10, "def"}, {7, 1, ""}, {0, 2, "ab"},
                {-5, 2, "ab"}, {2, 0, ""},     {2, -1, ""}};
    for (const auto& c : cuts)
        EXPECT_EQ(substring("abcdef", c.i, c.n), c.expected) << c.i << " " << c.n;
    // The active SIM is the third part between slashes; a missing or empty third part gives "",
    // and a fourth is ignored.
    const struct {
        QByteArray id, sim;
    } sims[] = {{"230/01/2", "2"}, {"230/01", ""}, {"230/01/", ""}, {"", ""}, {"1/2/3/4", "3"}};
    for (const auto& s : sims)
        EXPECT_EQ(activeSimOf(s.id), s.sim) << s.id.constData();
}

QByteArray padded(const QByteArray& text, int width)
{
    // Pads only: a text longer than width is returned uncut and would push the second column out
    // of place.
    return text.leftJustified(width, ' ');
}

// Board 4: its names at columns 10 and 40 of the line after the command.
rz::diag::GsmAnswers boardFour()
{
    // Nine blanks put the first name at column 10, and padding to 39 puts the second at 40. The
    // value lines below match this with a nine-character key and a 30-character first value, so a
    // change to one width must be made in all of them.
    const QByteArray names = padded(QByteArray(9, ' ') + "gsm module g08", 39) + "gsm module g09\r\n";
    GsmAnswers a;
    a.v0 = "AT&V0\r\nG00=1,1,2,2,3,3,4,4,5,6,7,7,8,8,8,8\r\n\r\nOK\r\n";
    a.v9 = "AT&V9\r\nG90=1111222234556677\r\n\r\nOK\r\n";
    a.board = "AT&S4\r\n" + names + "#04 GSMQ2 ACTIVE\r\n" + "Layer2:  " + padded("READY", 30) +
              "WAITING\r\n" + "Layer3:  " + padded("IDLE", 30) + "CALL\r\n" +
              "Network: " + padded("Net Alpha", 30) + "Net Beta\r\n" + "Netid:   " + padded("230/01/2", 30) +
              "230/03\r\n" + "Netcell: " + padded("C1", 30) + "C2\r\n" + "Modid:   " + padded("MA", 30) +
              "MB\r\n" + "Revid:   " + padded("R1", 30) + "R2\r\n" + "Sernum:  " + padded("S1", 30) +
              "S2\r\n" + "Simid-1: " + padded("ID11", 30) + "ID21\r\n" + "Simid-8: " + padded("ID18", 30) +
              "ID28\r\n" + "\r\nOK\r\n";
    a.moduleA = "at&q8\r\nSignal: 21 -73\r\nOK\r\n";
    a.moduleB = "at&q9\r\nSignal: 0 xUnknownx\r\nOK\r\n";
    return a;
}

TEST(DiagGsm, ModulesCutAtTheirColumns)
{
    const auto panel = readGsmAnswers(4, boardFour());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->board, "GSMQ2");
    EXPECT_EQ(panel->status, "ACTIVE");
    // Board 4 has modules 8 and 9. Counting from 0 and skipping commas, G00 holds 5 and 6 at these
    // places and G90 holds 3 and 4, which gives "5/3" and "6/4".
    EXPECT_EQ(panel->groupA, "5/3");
    EXPECT_EQ(panel->groupB, "6/4");
    EXPECT_EQ(panel->moduleA, 8);
    EXPECT_EQ(panel->moduleB, 9);
    ASSERT_TRUE(panel->modules);
    const ModuleFields& a = (*panel->modules)[0];
    const ModuleFields& b = (*panel->modules)[1];
    // The first module's value is cut at the second name's column and keeps its padding; the
    // second runs to the end of the line.
    EXPECT_EQ(a.layer2, padded("READY", 30));
    EXPECT_EQ(b.layer2, "WAITING");
    EXPECT_EQ(a.layer3, padded("IDLE", 30));
    EXPECT_EQ(b.layer3, "CALL");
    EXPECT_EQ(a.network, padded("Net Alpha", 30));
    EXPECT_EQ(b.network, "Net Beta");
    EXPECT_FALSE(a.notConnected);
    EXPECT_EQ(a.networkId, padded("230/01/2", 30));
    EXPECT_EQ(b.networkId, "230/03");
    // Taken from the padded "230/01/2" without its trailing blanks. The second module's id has
    // only two parts, so it has no active SIM.
    EXPECT_EQ(a.activeSim, "2");
    EXPECT_EQ(b.activeSim, "");
    EXPECT_EQ(a.cell, padded("C1", 30));
    EXPECT_EQ(b.cell, "C2");
    EXPECT_EQ(a.moduleId, padded("MA", 30));
    EXPECT_EQ(b.revision, "R2");
    EXPECT_EQ(b.serial, "S2");
    EXPECT_EQ(a.simIds[0], padded("ID11", 30));
    EXPECT_EQ(b.simIds[0], "ID21");
    EXPECT_EQ(b.simIds[7], "ID28");
    // Simid-n lands at index n - 1. Only Simid-1 and Simid-8 are in the answer, so the others are
    // empty.
    EXPECT_EQ(a.simIds[3], "");
    EXPECT_EQ(a.signal, "-73");
    EXPECT_FALSE(a.signalUnknown);
    // Only the second module takes a word that merely holds UNKNOWN as unknown.
    EXPECT_TRUE(b.signalUnknown);
}

TEST(DiagGsm, SignalWords)
{
    const struct {
        QByteArray answer;
        QByteArray word;
        bool unknownFirst, unknownSecond;
    } cases[] = {
        {"Signal: 0 unknown\r\nOK\r\n", "unknown", true, true},
        {"Signal: 0 xUNKNOWN\r\nOK\r\n", "xUNKNOWN", false, true},
        {"Signal: 5\r\nOK\r\n", "", false, false},
        {"OK\r\n", "", false, false},
    };
    // Both modules get the same answer, so a difference between the flags comes from the module's
    // place alone. The signal is the second word after the key, which is why "Signal: 5" gives an
    // empty one, and UNKNOWN is matched in either case.
    for (const auto& c : cases) {
        GsmAnswers a = boardFour();
        a.moduleA = c.answer;
        a.moduleB = c.answer;
        const auto panel = readGsmAnswers(4, a);
        ASSERT_TRUE(panel && panel->modules) << c.answer.constData();
        EXPECT_EQ((*panel->modules)[0].signal, c.word);
        EXPECT_EQ((*panel->modules)[0].signalUnknown, c.unknownFirst) << c.answer.constData();
        EXPECT_EQ((*panel->modules)[1].signalUnknown, c.unknownSecond) << c.answer.constData();
    }
}

TEST(DiagGsm, MissingNamesAndSwappedNames)
{
    // Neither name: w = 0, the second module takes the whole value and both
    // networks (line split of an absent key) read as not connected.
    GsmAnswers a = boardFour();
    a.board = "AT&S4\r\n#04 GSMQ2 ACTIVE\r\nLayer2: READY WAITING\r\nOK\r\n";
    auto panel = readGsmAnswers(4, a);
    ASSERT_TRUE(panel && panel->modules);
    EXPECT_EQ((*panel->modules)[0].layer2, "");
    EXPECT_EQ((*panel->modules)[1].layer2, "READY WAITING");
    EXPECT_TRUE((*panel->modules)[0].notConnected);
    EXPECT_TRUE((*panel->modules)[1].notConnected);

    // The second name before the first: board and groups, no module fields.
    a.board = "AT&S4\r\n  gsm module g09   gsm module g08\r\n#04 GSMQ2 ACTIVE\r\nOK\r\n";
    panel = readGsmAnswers(4, a);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->board, "GSMQ2");
    // The group registers still come from boardFour(), so the groups do not depend on the name
    // line.
    EXPECT_EQ(panel->groupA, "5/3");
    EXPECT_FALSE(panel->modules);
}

TEST(DiagGsm, GroupsWithAndWithoutCommasAndOutOfRange)
{
    GsmAnswers a = boardFour();
    a.v0 = "G00=11223344\r\n\r\nOK\r\n";
    a.v9 = "G90=1,1,1,1,2,2,2,2\r\nOK\r\n";
    // Board 2 has modules 4 and 5. Without commas both registers have eight digits; G00 holds 3
    // and 3 at these places, G90 holds 2 and 2.
    auto panel = readGsmAnswers(2, a);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->groupA, "3/2");
    EXPECT_EQ(panel->groupB, "3/2");
    // Board 12: modules 24 and 25 have no characters; the labels do not grow.
    panel = readGsmAnswers(12, a);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->groupA, "/");
    EXPECT_EQ(panel->groupB, "/");
}

TEST(DiagGsm, UnusableAnswersEndTheBlock)
{
    // Each case spoils one of the five answers and leaves the rest good, so any single failure is
    // shown to discard the whole result, even when only the second module's answer is missing.
    const struct {
        const char* what;
        QByteArray GsmAnswers::*answer;
        QByteArray text;
    } cases[] = {
        {"V0 without its OK line", &GsmAnswers::v0, "G00=1111\r\nOK"},
        {"V9 without OK", &GsmAnswers::v9, "G90=1111\r\nERROR\r\n"},
        {"no board answer", &GsmAnswers::board, ""},
        {"first module without OK", &GsmAnswers::moduleA, "Signal: 1 2\r\nERROR\r\n"},
        {"second module without OK", &GsmAnswers::moduleB, ""},
    };
    for (const auto& c : cases) {
        GsmAnswers a = boardFour();
        // Reads as a.*(c.answer): the member pointer selects which answer of this fresh copy is
        // replaced.
        a.*c.answer = c.text;
        EXPECT_FALSE(readGsmAnswers(4, a)) << c.what;
    }
}

} // namespace
