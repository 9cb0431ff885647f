// The outgoing groups' registers without a window: what a group listing
// gives each field (with the fallbacks and lines of values that are missing
// or unreadable) and the setting commands built from a group.

#include "pages/gsm/outgoingregisters.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

// Checks both directions of the register texts: readOutgoingGroup turns a listing into a record
// and a text of errors, and the command functions turn records back into setting lines. The
// constant here is a listing of group 1 that loads without an error. The table tests replace one
// register of it through withLine, so what changes in the record comes from that register alone.
// Free minutes filled in beforehand with marked() show which values a register overwrites and
// which it leaves. The last tests cover the checks for texts that fit into a command and the
// conversion of time windows for display.
const QByteArray kGroupOne = "G10=5,3\r\n"
                             "G19=2,0,1,33,4,10,#,5\r\n"
                             "G11=23001,1,100,50,51,10,10,7,30\r\n"
                             "G15=08:00/16:00,18:00/20:00\r\n"
                             "H11=100/0/60,0/20/0,0/0/0,0/0/0,32,0\r\n"
                             "G12=,0,0,0,0,1,1,0,\r\nG16=00:00/24:00\r\n"
                             "G13=,0,0,0,0,1,1,0,\r\nG17=00:00/24:00\r\n"
                             "G14=,0,0,0,0,1,1,0,\r\nG18=00:00/24:00\r\n"
                             "OK\r\n";

// A free-minute record with distinct values, to see which of them a
// register changes.
FreeMinutesRecord marked()
{
    FreeMinutesRecord m;
    m.minutes = {901, 902, 903, 904};
    m.transferred = {911, 912, 913, 914};
    m.aocInterval = {921, 922, 923, 924};
    m.restoreDay = 931;
    m.restoreWeek = 932;
    return m;
}

TEST(OutgoingRegisters, AGroupListingFillsEveryField)
{
    OutgoingRecord g;
    QByteArray errors;
    // The first digit of a key is the group and the second the register: G11 to G14 are the SIMs,
    // G15 to G18 their windows, G10 and G19 the group's own values. The listing has no H12 to H14,
    // and the empty error text shows that their absence is not reported.
    readOutgoingGroup(kGroupOne, 1, g, errors);
    EXPECT_EQ(errors, QByteArray());
    EXPECT_EQ(g.switchingMode, 5);
    EXPECT_EQ(g.lastSearchedSim, 3);
    EXPECT_EQ(g.alertingDelay, 2);
    EXPECT_EQ(g.connectDelay, 0);
    EXPECT_EQ(g.disconnectFlags, 1);
    EXPECT_EQ(g.statisticsDay, 33);
    EXPECT_EQ(g.simSettings, 4);
    EXPECT_EQ(g.smsTimeout, 10);
    EXPECT_EQ(g.clipSeparator, '#');
    EXPECT_EQ(g.tarifBlockMask, 5);
    const SimRecord& s = g.sims[0];
    EXPECT_EQ(s.roamingNetwork, "23001");
    EXPECT_EQ(s.clir, 1);
    EXPECT_EQ(s.maxCalls, 100);
    EXPECT_EQ(s.smsCount, 50);
    EXPECT_EQ(s.restoreDay, 51);
    EXPECT_EQ(s.firstCount, 10);
    EXPECT_EQ(s.nextCount, 10);
    EXPECT_EQ(s.extraValue, 7);
    EXPECT_EQ(s.dayLimit, 30);
    EXPECT_EQ(s.window1, "08:00/16:00");
    EXPECT_EQ(s.window2, "18:00/20:00");
    EXPECT_TRUE(s.secondWindow);
    const FreeMinutesRecord& m = g.freeMinutes[0];
    EXPECT_EQ(m.minutes[0], 100);
    // The transferred counts are not stored in tariff order, so the index goes through
    // transferredIndexOfTariff. The part 100/0/60 holds the minutes, the transferred count and the
    // AoC interval of tariff 0.
    EXPECT_EQ(m.transferred[transferredIndexOfTariff(0)], 0);
    EXPECT_EQ(m.aocInterval[0], 60);
    EXPECT_EQ(m.transferred[transferredIndexOfTariff(1)], 20);
    EXPECT_EQ(m.restoreDay, 32);
    EXPECT_EQ(m.restoreWeek, 0);
    // G12 ends in a comma, so its ninth value is present but empty, and that reads as -1, not as
    // 0.
    EXPECT_EQ(g.sims[1].dayLimit, -1);
}

// One register of group 1 replaced; the rest as in kGroupOne.
QByteArray withLine(const QByteArray& key, const QByteArray& line)
{
    // Splitting at LF leaves the CR on every line, which is why a replacement gets its own CR
    // before the lines are joined again.
    QList<QByteArray> lines = kGroupOne.split('\n');
    for (QByteArray& l : lines)
        if (l.startsWith(key + "="))
            l = line.isEmpty() ? QByteArray("X=\r") : line + '\r';
    return lines.join('\n');
}

// One changed register and its outcome. The errors member is the whole expected text in its order,
// so a line too many fails the case just as a missing one does.
struct SimCase {
    const char* name;
    QByteArray key;
    QByteArray line; // empty: the register is missing
    std::function<void(const OutgoingRecord&)> check;
    QByteArray errors;
};
// GoogleTest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const SimCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutgoingRegisterCases : public ::testing::TestWithParam<SimCase>
{
};

TEST_P(OutgoingRegisterCases, FallbacksAndLines)
{
    OutgoingRecord g;
    // Only the first SIM gets the marked values, as H11 is the register that the free minute cases
    // replace.
    g.freeMinutes[0] = marked();
    QByteArray errors;
    readOutgoingGroup(withLine(GetParam().key, GetParam().line), 1, g, errors);
    GetParam().check(g);
    EXPECT_EQ(errors, GetParam().errors);
}

// The free minute cases turn on the number of parts between commas. Five or seven parts leave the
// record untouched without any error line; six are read, also in the older form with two numbers
// in a part. A first item that is no number, or is 97 digits long, changes nothing but is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Listing, OutgoingRegisterCases,
    ::testing::Values(
        SimCase{"SixGroupValues", "G19", "G19=2,0,1,33,4,10",
                [](const OutgoingRecord& g) {
                    // The seventh and eighth values are optional: with six the separator and the
                    // mask become 0 and nothing is reported.
                    EXPECT_EQ(g.clipSeparator, 0);
                    EXPECT_EQ(g.tarifBlockMask, 0);
                },
                ""},
        SimCase{"EmptySeparator", "G19", "G19=2,0,1,33,4,10,,5",
                [](const OutgoingRecord& g) {
                    // The empty seventh value still holds its place, so the mask 5 is read from
                    // the eighth.
                    EXPECT_EQ(g.clipSeparator, 0);
                    EXPECT_EQ(g.tarifBlockMask, 5);
                },
                ""},
        SimCase{"BlockingNoNumber", "G19", "G19=2,0,1,33,4,10,;,x",
                [](const OutgoingRecord& g) {
                    EXPECT_EQ(g.clipSeparator, ';');
                    EXPECT_EQ(g.tarifBlockMask, 0);
                    EXPECT_EQ(g.sims[0].window1, "08:00/16:00"); // the load goes on
                },
                "Outgoing groups - SIM tariff blocking\n"},
        SimCase{"GroupValuesUnreadable", "G19", "G19=x,y,z,,q,-",
                [](const OutgoingRecord& g) {
                    // The fallbacks differ by field: an unreadable alerting delay becomes 1, while
                    // the connect delay and the statistics day become 0.
                    EXPECT_EQ(g.alertingDelay, 1);
                    EXPECT_EQ(g.connectDelay, 0);
                    EXPECT_EQ(g.statisticsDay, 0);
                },
                "Outgoing groups - Delay alerting\nOutgoing groups - Delay connect\n"
                "Outgoing groups - Disconnect call\nOutgoing groups - Day stats\n"
                "Outgoing groups - SIM settings\nOutgoing groups - Timeout for SMS at no answer\n"},
        SimCase{"SwitchingMissing", "G10", "",
                [](const OutgoingRecord& g) {
                    // One missing register gives an error line for each of the two fields it
                    // carries.
                    EXPECT_EQ(g.switchingMode, 0);
                    EXPECT_EQ(g.lastSearchedSim, 0);
                },
                "Outgoing groups - mode of switching SIM card\nOutgoing groups - last searched SIM\n"},
        SimCase{"EmptyDayLimit", "G11", "G11=23001,1,100,50,51,10,10,7,",
                [](const OutgoingRecord& g) { EXPECT_EQ(g.sims[0].dayLimit, -1); }, ""},
        SimCase{"EightSimValues", "G11", "G11=23001,1,100,50,51,10,10,7",
                [](const OutgoingRecord& g) { EXPECT_EQ(g.sims[0].dayLimit, 0); }, ""},
        SimCase{"SimMissing", "G11", "",
                [](const OutgoingRecord& g) {
                    // The network falls back to the text "0", not to an empty one. Nine fields are
                    // lost but only seven lines appear, because the extra value and the day limit
                    // are not reported.
                    EXPECT_EQ(g.sims[0].roamingNetwork, "0");
                    EXPECT_EQ(g.sims[0].firstCount, 0);
                    EXPECT_EQ(g.sims[0].dayLimit, 0);
                },
                "Outgoing groups - Roaming enabled for network\nOutgoing groups - CLIR\n"
                "Outgoing groups - Max. of calls\nOutgoing groups - Number of SMS messages\n"
                "Outgoing groups - Day of restore call limit\nOutgoing groups - First count\n"
                "Outgoing groups - Next count\n"},
        SimCase{"OneWindow", "G15", "G15=08:00/16:00",
                [](const OutgoingRecord& g) {
                    EXPECT_EQ(g.sims[0].window1, "08:00/16:00");
                    // A single window is a valid form: the second becomes the whole day and
                    // secondWindow tells that it was not given.
                    EXPECT_EQ(g.sims[0].window2, "00:00/24:00");
                    EXPECT_FALSE(g.sims[0].secondWindow);
                },
                ""},
        SimCase{"WindowsMissing", "G15", "",
                [](const OutgoingRecord& g) {
                    EXPECT_EQ(g.sims[0].window1, "00:00/24:00");
                    EXPECT_FALSE(g.sims[0].secondWindow);
                    EXPECT_EQ(g.freeMinutes[0].minutes[0], 100); // the load goes on
                },
                "Outgoing groups - Time to switch to another SIM\n"},
        SimCase{"FiveFreeMinuteValues", "H11", "H11=100/0/60,0/20/0,0/0/0,0/0/0,32",
                [](const OutgoingRecord& g) { EXPECT_EQ(g.freeMinutes[0], marked()); }, ""},
        SimCase{"SevenFreeMinuteValues", "H11", "H11=1/2/3,0/20/0,0/0/0,0/0/0,32,0,9",
                [](const OutgoingRecord& g) { EXPECT_EQ(g.freeMinutes[0], marked()); }, ""},
        SimCase{"OlderFreeMinuteForm", "H11", "H11=100/0,0/20,5/6,7/8,32,0",
                [](const OutgoingRecord& g) {
                    FreeMinutesRecord m = marked();
                    // The first number of each part is the minutes and the second the transferred
                    // count, so 5/6 gives tariff 2 the values 5 and 6.
                    m.minutes = {100, 0, 5, 7};
                    m.transferred[transferredIndexOfTariff(0)] = 0;
                    m.transferred[transferredIndexOfTariff(1)] = 20;
                    m.transferred[transferredIndexOfTariff(2)] = 6;
                    m.transferred[transferredIndexOfTariff(3)] = 8;
                    m.restoreDay = 32;
                    m.restoreWeek = 0;
                    EXPECT_EQ(g.freeMinutes[0], m); // the AoC intervals kept
                },
                ""},
        SimCase{"FirstPartNoNumber", "H11", "H11=x/0/60,0/20/0,0/0/0,0/0/0,32,0",
                [](const OutgoingRecord& g) { EXPECT_EQ(g.freeMinutes[0], marked()); },
                "Outgoing groups - Free minutes\n"},
        SimCase{"ThirdPartNoNumber", "H11", "H11=100/0/x,0/20/0,0/0/0,0/0/0,32,0",
                [](const OutgoingRecord& g) {
                    // Values are stored from left to right until the first bad one. Here 100 and 0
                    // are already in the record when x ends the reading, so the interval, the
                    // other tariffs and the restore days keep their marked values.
                    FreeMinutesRecord m = marked();
                    m.minutes[0] = 100;
                    m.transferred[transferredIndexOfTariff(0)] = 0;
                    EXPECT_EQ(g.freeMinutes[0], m);
                },
                "Outgoing groups - Free minutes\n"},
        SimCase{"OverlongTariffItem", "H11", "H11=" + QByteArray(97, '1') + ",0/20/0,0/0/0,0/0/0,32,0",
                [](const OutgoingRecord& g) { EXPECT_EQ(g.freeMinutes[0], marked()); },
                "Outgoing groups - Free minutes\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// All eight calls add to the same error text, so a line that is already there must not be added
// again by a later group.
TEST(OutgoingRegisters, EachLineOnceWhateverTheGroupsThatFail)
{
    std::array<OutgoingRecord, 8> groups;
    QByteArray errors;
    for (int n = 1; n <= 8; ++n)
        readOutgoingGroup("G" + QByteArray::number(n) + "9=x,0,0,0,0,0\r\nOK\r\n", n, groups[n - 1], errors);
    EXPECT_EQ(errors.count("Outgoing groups - Delay alerting\n"), 1);
    // No group in this loop has a window register, so this line is due for every one of them and
    // still appears once.
    EXPECT_EQ(errors.count("Outgoing groups - Time to switch to another SIM\n"), 1);
    // A line left out as a duplicate must not take the fallback with it: each group still gets its
    // delay of 1.
    for (const OutgoingRecord& g : groups)
        EXPECT_EQ(g.alertingDelay, 1);
}

// The register number is built from group and SIM: for group 3 and SIM 2 it is 32 for the SIM and
// the free minutes and 36 for the windows, while 30 and 39 belong to the group.
TEST(OutgoingRegisters, SettingCommands)
{
    OutgoingRecord g;
    g.switchingMode = 6;
    g.lastSearchedSim = 8;
    g.alertingDelay = 3;
    g.connectDelay = 4;
    g.disconnectFlags = 5;
    g.statisticsDay = 41;
    g.simSettings = 37;
    g.smsTimeout = 9;
    g.tarifBlockMask = 96;
    // The braces follow the order of the members, where the windows stand before the extra value 7
    // and the day limit 300. The SIM command has another order: 7 and 300 come right after the
    // next count, and the windows go out in a command of their own.
    SimRecord s{"230x1", 2, 150, 40, 52, 11, 12, "08:00/16:00", "18:00/20:00/w+", 7, 300, true};
    FreeMinutesRecord m = marked();

    EXPECT_EQ(switchingCommand(3, g), "AT%G30=6,8\r\n");
    // A separator of 0 is sent as an empty value between two commas, which keeps the mask 96 in
    // the eighth place.
    EXPECT_EQ(groupOptionsCommand(3, g), "AT%G39=3,4,5,41,37,9,,96\r\n");
    g.clipSeparator = ';';
    EXPECT_EQ(groupOptionsCommand(3, g), "AT%G39=3,4,5,41,37,9,;,96\r\n");
    EXPECT_EQ(simCommand(3, 2, s), "AT%G32=230x1,2,150,40,52,11,12,7,300\r\n");
    EXPECT_EQ(windowsCommand(3, 2, s), "AT%G36=08:00/16:00,18:00/20:00/w+\r\n");
    // The middle numbers show the storage order of the transferred counts: tariff 0 takes 914 from
    // index 3 and tariff 3 takes 911 from index 0, while tariffs 1 and 2 use their own index.
    EXPECT_EQ(freeMinutesCommand(3, 2, m),
              "AT%H32=901/914/921,902/912/922,903/913/923,904/911/924,931,932\r\n");
    EXPECT_EQ(olderFreeMinutesCommand(3, 2, m), "AT%H32=901/914,902/912,903/913,904/911,931,932\r\n");
    // With -1 the ninth value is left out together with its comma, so the command ends after the
    // extra value.
    s.dayLimit = -1;
    s.secondWindow = false;
    EXPECT_EQ(simCommand(3, 2, s), "AT%G32=230x1,2,150,40,52,11,12,7\r\n");
    // The record still holds 18:00/20:00 as its second window; the flag alone decides that
    // 00:00/00:00 is sent instead.
    EXPECT_EQ(windowsCommand(3, 2, s), "AT%G36=08:00/16:00,00:00/00:00\r\n");
    EXPECT_EQ(outgoingListingCommand(3), "AT&V3=\r\n");
}

TEST(OutgoingRegisters, TextsThatWouldBreakACommandDoNotFit)
{
    // The three checks are joined into one result, so each failing row spoils only one text and
    // the other two stay valid.
    struct Case {
        QByteArray roaming;
        char separator;
        QByteArray window;
        bool fits;
    } cases[] = {
        {"23001", ';', "08:00/16:00", true},   {"230,1", ';', "08:00/16:00", false},
        {"2300\r", ';', "08:00/16:00", false}, {"23001", ',', "08:00/16:00", false},
        {"23001", '\n', "08:00/16:00", false}, {"23001", ';', "08:00,16:00", false},
        {"23001", ';', "08:00/16\x01", false},
    };
    // A comma inside a text would add a value and shift those after it, as 230,1 would in the SIM
    // command, and a CR or LF would end the command early. Other control characters such as 0x01
    // are refused as well.
    for (const Case& c : cases) {
        OutgoingRecord g;
        g.clipSeparator = c.separator;
        SimRecord s;
        s.roamingNetwork = c.roaming;
        s.window1 = c.window;
        EXPECT_EQ(groupOptionsFit(g) && simFits(s) && windowsFit(s), c.fits)
            << c.roaming.constData() << c.window.constData();
    }
}

TEST(OutgoingRegisters, TimeWindowsShownAndRebuilt)
{
    // The third member of the expected controls is false only for the ending /w-, and the fourth
    // tells whether a /w ending was there at all. A window without one therefore shows true and
    // false.
    struct Case {
        QByteArray window;
        WindowControls shown;
        QByteArray rebuilt;
    } cases[] = {
        {"8:00/16:30/w+", {"08:00", "16:30", true, true}, "08:00/16:30/w+"},
        {"00:00/24:00/w-", {"00:00", "24:00", false, true}, "00:00/24:00/w-"},
        {"07:15/9:45", {"07:15", "09:45", true, false}, "07:15/09:45"},
        {"1200", {"", "01200", true, false}, "/01200"},
    };
    for (const Case& c : cases) {
        // Each time is filled up to five characters with a leading zero, so 9:45 becomes 09:45.
        // Without a slash the whole text counts as the end time: 1200 gives an empty start and
        // 01200.
        EXPECT_EQ(parseWindow(c.window), c.shown) << c.window.constData();
        // Rebuilding keeps the padded times and writes the /w ending only if there was one, so
        // 8:00/16:30/w+ comes back as 08:00/16:30/w+.
        EXPECT_EQ(buildWindow(parseWindow(c.window)), c.rebuilt) << c.window.constData();
    }
}

} // namespace
