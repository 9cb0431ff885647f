// The Outgoing groups page in the real main window against the emulated
// gateway: the group listings with their fallbacks and lines, the field
// handlers, the setting commands (with the older free-minutes form) and the
// copies to and from the file.

#include "callgroups_fixture.h"

#include "pages/gsm/outgoingpage.h"
#include "pages/gsm/outgoingregisters.h"
#include "pages/interface/configpage.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

using namespace rz;
using namespace connectgui;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

class OutgoingPageTest : public CallGroupsTest
{
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the page pointer is taken from the set of
        // pages that belongs to the base fixture.
        CallGroupsTest::SetUp();
        page = pages.outgoing;
    }

    // This hides the base function of the same name, so the call inside needs the class qualifier;
    // without it the name would resolve to this parameterless version and not compile.
    void connectAndShow() { CallGroupsTest::connectAndShow(34, page); }
    template <typename T> T* child(const char* name)
    {
        // Both the object name and the type T must match, otherwise findChild returns null. The
        // callers use the result directly, so renaming a control in the page means renaming it
        // here too.
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    SpinEdit* spin(const char* name) { return child<SpinEdit>(name); }
    QCheckBox* box(const char* name) { return child<QCheckBox>(name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(name); }
    bool checked(const char* name) { return child<QAbstractButton>(name)->isChecked(); }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    // The operator picks an item.
    void choose(const char* name, int item)
    {
        // Setting the index from code emits currentIndexChanged but not activated, which Qt keeps
        // for a choice by the user. The signal is therefore emitted by hand, after the index is
        // set, so that a handler reading the current item sees the new one.
        combo(name)->setCurrentIndex(item);
        emit combo(name)->activated(item);
    }
    void showGroup(int tab) { child<QTabBar>("tcOutgoing")->setCurrentIndex(tab); }
    void showSim(int tab) { child<QTabBar>("tbOutSim")->setCurrentIndex(tab); }
    QString lastText() { return prompts->lastText(); }
    QByteArray reg(const char* name) { return emulator.registerValue(name).value_or("<none>"); }
    // Returns the received commands that begin with the prefix, in order of arrival. Repeats are
    // kept, so the list also shows how often a refused command was tried.
    QList<QByteArray> sentWith(const QByteArray& prefix)
    {
        QList<QByteArray> lines;
        for (const QByteArray& line : emulator.receivedCommands())
            if (line.startsWith(prefix))
                lines.append(line);
        return lines;
    }
    // Group g (0..7) shown from a record put into the working copy, as a
    // parameter file would.
    void showRecord(const OutgoingRecord& g, int tab)
    {
        // The record is filled first because pageLoadFile copies the records into the working
        // copy, and the controls are then filled from that copy. Writing to the working copy
        // instead would be undone by that call.
        params.parametres.outgoing[std::size_t(tab)] = g;
        page->pageLoadFile();
        showGroup(tab);
        // Called directly because setCurrentIndex emits nothing when the tab is already the
        // current one, and the controls would then keep the values of the earlier record.
        page->tcOutgoingChange();
        // Filling the page may mark the section as changed. The flag is cleared last, so a test
        // that finds it set knows that a later step did it.
        params.sectionDirty[DirtyOutgoing] = false;
    }

    OutgoingPage* page = nullptr;
};

// Distinct values in two groups follow the whole road: gateway, page,
// record, file, record, page, gateway.
TEST_F(OutgoingPageTest, GroupsTravelTheWholeRoad)
{
    // The first digit is the group. In the G registers the second digit is 0 for switching mode
    // and last searched SIM, 1 to 4 for the SIMs, 5 to 8 for their time windows and 9 for the
    // group settings; H holds the free minutes of a SIM. So G32, G36 and H32 all belong to group
    // 3, SIM 2.
    const QList<QPair<QByteArray, QByteArray>> gateway{
        {"G10", "5,3"},
        {"G19", "2,0,1,33,4,10,#,5"},
        {"G11", "23001,1,100,50,51,10,10,7,30"},
        {"G15", "08:00/16:00,18:00/20:00"},
        {"H11", "100/0/60,0/20/0,0/0/0,0/0/0,32,0"},
        {"G30", "2,6"},
        {"G39", "7,3,6,41,13,15,;,96"},
        {"G32", "2300x,2,150,40,52,11,12,9,"},
        {"G36", "07:30/19:00/w-"},
        {"H32", "10/100/5,11/101/6,12/102/7,13/103/8,45,2"},
    };
    // The registers must be in place before the load, and the same list is used again further down
    // to wipe them.
    for (const auto& [name, value] : gateway)
        emulator.setRegister(name, value);
    connectAndShow();

    click("sbOutLoad");
    EXPECT_EQ(lastText(), label(61)) << params.sectionErrors.constData();
    // Values that come from the gateway are not in the parameter file yet, so a load marks the
    // section as changed.
    EXPECT_TRUE(params.sectionDirty[DirtyOutgoing]);
    // Group 1, SIM 1 on show.
    EXPECT_EQ(spin("seOutDelayConnect")->value(), 0);
    // G19 gives its values in the order alerting delay, connect delay, disconnect flags,
    // statistics day, SIM settings, SMS timeout, separator, blocking mask. Hence 2 for alerting
    // and 0 for connect, although the connect delay is checked first here.
    EXPECT_EQ(spin("seOutDelayAlerting")->value(), 2);
    EXPECT_EQ(spin("seOutDelaySms")->value(), 10);
    EXPECT_EQ(spin("seOutDayGroup")->value(), 33);
    // Items 5 to 8 of the list are SIM 5 to SIM 8, which share modes 1 to 4 with the first four
    // SIMs. Later items are therefore four above their mode: mode 5 from G10 is item 9.
    EXPECT_EQ(combo("cbOutSwitching")->currentIndex(), 9); // "By time"
    // The register counts SIMs from 1 and the list from 0, so last searched SIM 3 is item 2.
    EXPECT_EQ(combo("cbOutSearched")->currentIndex(), 2);
    EXPECT_TRUE(checked("cbOutExceeded"));
    EXPECT_FALSE(checked("cbOutAnother"));
    EXPECT_TRUE(checked("cbOutDisable"));
    EXPECT_EQ(combo("cbOutSettings")->currentIndex(), 0);
    EXPECT_TRUE(checked("cbOutTransfer"));
    EXPECT_EQ(edit("edOutSepChar")->text(), "#");
    // The blocking mask holds one bit per tariff: 5 is 1 + 4, which ticks tariffs 0 and 2 and
    // leaves tariff 1 clear.
    EXPECT_TRUE(checked("cbBlockSimTarif0"));
    EXPECT_FALSE(checked("cbBlockSimTarif1"));
    EXPECT_TRUE(checked("cbBlockSimTarif2"));
    EXPECT_EQ(edit("edOutRoaming")->text(), "23001");
    EXPECT_EQ(combo("cbOutClir")->currentIndex(), 1);
    EXPECT_EQ(edit("edOutMaxNumber")->text(), "100");
    EXPECT_EQ(edit("edOutSmsNumber")->text(), "50");
    EXPECT_EQ(spin("seOutRestore")->value(), 51);
    EXPECT_EQ(spin("seOutFirst")->value(), 10);
    EXPECT_EQ(spin("seOutDayLimit")->value(), 30);
    EXPECT_TRUE(checked("cbOutDayLimit"));
    EXPECT_EQ(edit("edOutFrom1")->text(), "08:00");
    EXPECT_EQ(edit("edOutTo5")->text(), "20:00");
    EXPECT_TRUE(checked("cbOut2Interval"));
    // This SIM has call and SMS limits as well as free minutes. The page shows the common choice,
    // and the free minutes can still be read in their own controls.
    EXPECT_TRUE(checked("rbOutgoingFCommon"));
    EXPECT_EQ(edit("eOutgoingFFree0")->text(), "100");
    // H11 starts with 100/0/60: free minutes, transferred minutes and AoC interval of tariff 0.
    // Zero transferred minutes show as a ticked "don't transfer" box.
    EXPECT_TRUE(checked("cbOutgoingFDontTransfer0"));
    EXPECT_EQ(spin("seOutgoingFInt0")->value(), 60);
    // The last two values of H11 are 32 and 0. Day code 32 stands for every day, and week 0 for
    // every week.
    EXPECT_TRUE(checked("rbOutgoingFEveryDay"));
    EXPECT_TRUE(checked("cbOutgoingFEveryWeek"));
    // The load copied the working copy into the record.
    EXPECT_EQ(params.parametres.outgoing, params.outgoingWork);

    // Tab 2 is group 3 and SIM tab 1 is SIM 2, so every value checked from here on must come from
    // the registers that begin with 3.
    showGroup(2);
    showSim(1);
    EXPECT_EQ(combo("cbOutSwitching")->currentIndex(), 6); // "SIM 6": mode 2 with bit 8
    EXPECT_EQ(spin("seOutDelayAlerting")->value(), 7);
    EXPECT_EQ(combo("cbOutSettings")->currentIndex(), 1);
    EXPECT_EQ(child<QTabBar>("tbOutSim")->tabText(1), "SIM 2,6");
    EXPECT_EQ(edit("edOutSepChar")->text(), ";");
    // Mask 96 is 32 + 64: the month box has bit 32 and the day box bit 64, above the bits of the
    // single tariffs.
    EXPECT_TRUE(checked("cbBlockSimTarifMon"));
    EXPECT_TRUE(checked("cbBlockSimTarifDay"));
    EXPECT_EQ(edit("edOutRoaming")->text(), "2300x");
    // G32 ends in a comma, so its ninth value is empty. That means no day limit: the box is clear
    // and the number reads 0.
    EXPECT_FALSE(checked("cbOutDayLimit"));
    EXPECT_EQ(spin("seOutDayLimit")->value(), 0);
    EXPECT_FALSE(checked("cbOutWeekend1"));
    EXPECT_TRUE(checked("rbOutAll1"));
    EXPECT_FALSE(checked("cbOut2Interval"));
    EXPECT_TRUE(checked("rbOutgoingFDayInWeek"));
    // H32 ends in 45,2. Codes from 40 up hold a day of the week, so 45 is day 5, and the 2 is the
    // number of weeks.
    EXPECT_EQ(spin("seOutgoingFDayInWeek")->value(), 5);
    EXPECT_EQ(spin("seOutgoingFEveryWeek")->value(), 2);
    EXPECT_EQ(child<QLabel>("lbOutSim5")->text(), "SIM 6");
    // Showing groups and SIM tabs changed nothing.
    EXPECT_EQ(params.parametres.outgoing, params.outgoingWork);

    click("sbOutSaveFile");
    EXPECT_EQ(lastText(), label(75));
    // The file is read by a separate reader into an empty Parametres, so the comparison rests on
    // what was written and not on what the page still holds in memory.
    Parametres stored;
    ParamFile(identity, nullptr)
        .loadFromFile(stored, filePathOf(connection->gateways.currentGateway()), MaskOutgoing);
    EXPECT_EQ(stored.outgoing, params.outgoingWork);

    // The file back into the page, then the page to a gateway that forgot everything.
    params.outgoingWork = {};
    // The working copy was emptied just before, so it can equal the stored groups only if
    // pageLoadFile copies them there.
    params.parametres = stored;
    page->pageLoadFile();
    EXPECT_EQ(params.outgoingWork, stored.outgoing);
    emulator.setOlderFreeMinutes(false);
    // With the registers emptied, the values found after the save can only have come from the
    // page.
    for (const auto& [name, value] : gateway)
        emulator.setRegister(name, "");
    click("sbOutSave");
    EXPECT_EQ(lastText(), label(66)) << params.sectionErrors.constData();
    EXPECT_EQ(reg("G10"), "5,3");
    EXPECT_EQ(reg("G19"), "2,0,1,33,4,10,#,5");
    EXPECT_EQ(reg("G11"), "23001,1,100,50,51,10,10,7,30");
    EXPECT_EQ(reg("G15"), "08:00/16:00,18:00/20:00");
    EXPECT_EQ(reg("H11"), "100/0/60,0/20/0,0/0/0,0/0/0,32,0");
    EXPECT_EQ(reg("G30"), "2,6");
    EXPECT_EQ(reg("G39"), "7,3,6,41,13,15,;,96");
    // The empty ninth value is not written back, so the trailing comma of the loaded register
    // disappears.
    EXPECT_EQ(reg("G32"), "2300x,2,150,40,52,11,12,9");
    // G36 came with one window. The save writes both, with 00:00/00:00 for the second one that is
    // not in use.
    EXPECT_EQ(reg("G36"), "07:30/19:00/w-,00:00/00:00");
    EXPECT_EQ(reg("H32"), "10/100/5,11/101/6,12/102/7,13/103/8,45,2");
    // Each group takes 14 settings, G registers 0 to 9 and H registers 1 to 4, which makes 112
    // commands for 8 groups. A single repeated command would break this count.
    EXPECT_EQ(sentWith("AT%").size(), 8 * 14);
}

// One way for the registers of group 2 to go wrong, with the error lines it must produce in their
// exact order and a check of the values that take the place of the bad ones.
struct ListingCase {
    const char* name;
    QList<QPair<QByteArray, QByteArray>> registers; // value "<absent>" removes it
    QByteArray refusedListing;                      // answered ERROR
    QByteArray expectedErrors;
    std::function<void(const OutgoingRecord& second)> check;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutgoingListing : public OutgoingPageTest, public ::testing::WithParamInterface<ListingCase>
{
};

// Group 2's registers go wrong; the load gives their fallbacks and lines
// and goes on to the later groups.
TEST_P(OutgoingListing, FallbacksAndErrorLines)
{
    const ListingCase& c = GetParam();
    // Group 8 is the last one read. Finding its delays 4 and 3 after the load shows that trouble
    // in group 2 did not end the run.
    emulator.setRegister("G89", "4,3,0,0,0,0,,0");
    // A good SIM 1 for group 2. It is set before the registers of the case, so a case can replace
    // it, and a case that leaves it alone can check that it still came through.
    emulator.setRegister("G21", "777,2,5,6,7,8,9,0,10");
    for (const auto& [name, value] : c.registers) {
        if (value == "<absent>")
            emulator.removeRegister(name);
        else
            emulator.setRegister(name, value);
    }
    if (!c.refusedListing.isEmpty())
        emulator.addFault(FaultKind::Error, CommandPattern::exact(c.refusedListing));
    // Registers and faults are set up before the connection, so whatever the page reads from then
    // on already meets them.
    connectAndShow();
    click("sbOutLoad");
    EXPECT_EQ(params.sectionErrors, c.expectedErrors);
    EXPECT_EQ(params.outgoingWork[7].alertingDelay, 4);
    EXPECT_EQ(params.outgoingWork[7].connectDelay, 3);
    c.check(params.outgoingWork[1]);
    // The record receives the working copy even when lines were reported, fallbacks included.
    EXPECT_EQ(params.parametres.outgoing, params.outgoingWork);
    // The message is text 61 alone after a clean load, and text 218 followed by the collected
    // lines on a new line after a load with errors.
    EXPECT_EQ(lastText(), label(c.expectedErrors.isEmpty() ? 61 : 218) +
                              (c.expectedErrors.isEmpty() ? QString() : "\n" + QString(c.expectedErrors)));
}

// The lines given when the whole SIM register is missing: one for each of seven values, in
// register order. A single bad value gives only its own line.
const QByteArray kSimLines = "Outgoing groups - Roaming enabled for network\nOutgoing groups - CLIR\n"
                             "Outgoing groups - Max. of calls\nOutgoing groups - Number of SMS messages\n"
                             "Outgoing groups - Day of restore call limit\nOutgoing groups - First count\n"
                             "Outgoing groups - Next count\n";
const QByteArray kWindowLine = "Outgoing groups - Time to switch to another SIM\n";

INSTANTIATE_TEST_SUITE_P(
    Registers, OutgoingListing,
    ::testing::Values(
        ListingCase{"WindowsAbsent",
                    {{"G25", "<absent>"}},
                    {},
                    kWindowLine,
                    [](const OutgoingRecord& g) {
                        // A missing window register falls back to the whole day with no second
                        // window. SIM 1 of the same group still has its network, so the failure
                        // stays within its register.
                        EXPECT_EQ(g.sims[0].window1, "00:00/24:00");
                        EXPECT_FALSE(g.sims[0].secondWindow);
                        EXPECT_EQ(g.sims[0].roamingNetwork, "777");
                    }},
        ListingCase{"BlockingNotANumber",
                    {{"G29", "1,0,0,0,0,0,%,x"}},
                    {},
                    "Outgoing groups - SIM tariff blocking\n",
                    [](const OutgoingRecord& g) {
                        // Only the eighth value is bad. The separator just before it in the same
                        // register is kept, and the mask falls back to 0.
                        EXPECT_EQ(g.clipSeparator, '%');
                        EXPECT_EQ(g.tarifBlockMask, 0);
                        EXPECT_EQ(g.sims[0].roamingNetwork, "777");
                    }},
        ListingCase{"SimAbsent",
                    {{"G21", "<absent>"}},
                    {},
                    kSimLines,
                    [](const OutgoingRecord& g) {
                        // The network falls back to the text "0" and not to an empty one, while
                        // the counts fall back to the number 0.
                        EXPECT_EQ(g.sims[0].roamingNetwork, "0");
                        EXPECT_EQ(g.sims[0].firstCount, 0);
                    }},
        ListingCase{"SimValueNotANumber",
                    {{"G21", "777,2,many,6,7,8,9,0,10"}},
                    {},
                    "Outgoing groups - Max. of calls\n",
                    [](const OutgoingRecord& g) {
                        // The values after the bad one keep their places: the third falls back to
                        // 0, and the sixth-looking 6 is still read as the SMS count in fourth
                        // place.
                        EXPECT_EQ(g.sims[0].maxCalls, 0);
                        EXPECT_EQ(g.sims[0].smsCount, 6);
                        EXPECT_EQ(g.sims[0].dayLimit, 10);
                    }},
        ListingCase{"FreeMinutesNotANumber",
                    {{"H21", "5/6/7,x/0/0,0/0/0,0/0/0,0,1"}},
                    {},
                    "Outgoing groups - Free minutes\n",
                    [](const OutgoingRecord& g) {
                        // The first tariff, 5/6/7, is kept whole. The x in the second tariff falls
                        // back to 0, and one line covers the register however many parts it has.
                        EXPECT_EQ(g.freeMinutes[0].minutes[0], 5);
                        EXPECT_EQ(g.freeMinutes[0].aocInterval[0], 7);
                        EXPECT_EQ(g.freeMinutes[0].minutes[1], 0);
                    }},
        ListingCase{"ListingRefused",
                    {},
                    "AT&V2=",
                    "Outgoing groups  - GSM group 2\n"
                    "Outgoing groups - mode of switching SIM card\nOutgoing groups - last searched SIM\n"
                    "Outgoing groups - Delay alerting\nOutgoing groups - Delay connect\n"
                    "Outgoing groups - Disconnect call\nOutgoing groups - Day stats\n"
                    "Outgoing groups - SIM settings\nOutgoing groups - Timeout for SMS at no answer\n" +
                        kSimLines + kWindowLine,
                    [](const OutgoingRecord& g) {
                        // With the listing refused, every value of the group takes its fallback.
                        // The SIM lines and the window line appear once, although the group has
                        // four SIMs.
                        EXPECT_EQ(g.alertingDelay, 1);
                        EXPECT_EQ(g.sims[3].window1, "00:00/24:00");
                    }}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

// A gateway that refuses the free minutes with AoC intervals gets the older
// form right after it; only the older form's failure is reported.
TEST_F(OutgoingPageTest, OlderFreeMinutesFormFollowsARefusal)
{
    emulator.setOlderFreeMinutes(true);
    // SIM 2 of group 1 refuses both forms, because they share the prefix AT%H12=. It gives the one
    // reported line, while SIMs whose older form is accepted give none.
    emulator.addFault(FaultKind::Error, CommandPattern::prefix("AT%H12="));
    connectAndShow();
    click("sbOutLoad");
    // The values go straight into the working copy, which is what the save sends, so no control
    // can bring them into range or reorder them.
    FreeMinutesRecord& m = params.outgoingWork[0].freeMinutes[0];
    m.minutes = {40, 41, 42, 43};
    // Transferred minutes are stored in tariff order 3, 1, 2, 0 but sent in order 0 to 3. So 40
    // free minutes of tariff 0 go out with the 50 stored last, and 43 of tariff 3 with the 53
    // stored first.
    m.transferred = {53, 51, 52, 50}; // tariffs 3, 1, 2, 0
    m.aocInterval = {60, 61, 62, 63};
    m.restoreDay = 44;
    m.restoreWeek = 3;
    click("sbOutSave");
    EXPECT_EQ(params.sectionErrors, "Outgoing groups - Free minutes settings \n");
    EXPECT_EQ(reg("H11"), "40/50,41/51,42/52,43/53,44,3");
    // The form with intervals is tried three times before the older one is sent once. The older
    // form drops only the third number of each tariff: 40/50/60 becomes 40/50.
    EXPECT_EQ(sentWith("AT%H11="), (QList<QByteArray>{"AT%H11=40/50/60,41/51/61,42/52/62,43/53/63,44,3",
                                                      "AT%H11=40/50/60,41/51/61,42/52/62,43/53/63,44,3",
                                                      "AT%H11=40/50/60,41/51/61,42/52/62,43/53/63,44,3",
                                                      "AT%H11=40/50,41/51,42/52,43/53,44,3"}));
    // A later SIM is still written after SIM 2 failed. Its values are those of an unused record:
    // nothing free, day code 0, week 1.
    EXPECT_EQ(reg("H13"), "0/0,0/0,0/0,0/0,0,1");
}

// Showing a group or a SIM changes nothing in it but the numbers its spin
// edits bring into range: bit 8, bits no control knows and a window of
// another form stay as they are; each option control then changes only its
// own bit.
TEST_F(OutgoingPageTest, ShowingKeepsItsBitsAndEachControlKeepsToItsOwnBits)
{
    connectAndShow();
    OutgoingRecord g;
    g.alertingDelay = 25;
    g.switchingMode = 3;
    // 64 is a bit that has no control on the page. It must survive every change below, which shows
    // that the handlers alter single bits and do not rebuild the value.
    g.simSettings = simbit::simFiveToEight | simbit::countCalls | 64;
    g.sims[0].firstCount = 0;
    g.sims[0].window1 = "8:00/16:00";
    showRecord(g, 1);
    EXPECT_EQ(spin("seOutDelayAlerting")->value(), 20);
    EXPECT_EQ(combo("cbOutSwitching")->currentIndex(), 7); // "SIM 7"
    EXPECT_EQ(spin("seOutFirst")->value(), 1);
    EXPECT_EQ(edit("edOutFrom1")->text(), "08:00");
    OutgoingRecord shown = g;
    // The three numbers the spin edits correct on showing: alerting delay 25 is cut to 20, and the
    // two counts rise from 0 to 1. The window text "8:00/16:00" stays as stored, although the
    // field shows 08:00.
    shown.alertingDelay = 20;
    shown.sims[0].firstCount = 1;
    shown.sims[0].nextCount = 1;
    EXPECT_EQ(params.outgoingWork[1], shown);
    EXPECT_FALSE(params.sectionDirty[DirtyOutgoing]);

    choose("cbOutMinute", 0);
    // Item 0 takes out the bit for counting calls and nothing else.
    EXPECT_EQ(params.outgoingWork[1].simSettings, simbit::simFiveToEight | 64);
    EXPECT_TRUE(params.sectionDirty[DirtyOutgoing]);
    choose("cbOutSwitching", 6); // "SIM 6"
    // Item 6 is stored as mode 2 with the bit for SIMs 5 to 8. That bit was already set by SIM 7,
    // so only the mode moves.
    EXPECT_EQ(params.outgoingWork[1].switchingMode, 2);
    EXPECT_EQ(params.outgoingWork[1].simSettings, simbit::simFiveToEight | 64);
    choose("cbOutSwitching", 10); // "Random"
    EXPECT_EQ(params.outgoingWork[1].switchingMode, 6);
    // "Random" is item 10 and mode 6. It names no SIM, so the bit for SIMs 5 to 8 goes, leaving
    // just the 64.
    EXPECT_EQ(params.outgoingWork[1].simSettings, 64);
    choose("cbOutSettings", 1);
    EXPECT_EQ(params.outgoingWork[1].simSettings, 64 | simbit::fiveToEightAreOneToFour);
    // The SIM tabs take their texts from this setting: "4,8" when SIMs 5 to 8 share the settings
    // of SIMs 1 to 4, and "4 - 8" otherwise.
    EXPECT_EQ(child<QTabBar>("tbOutSim")->tabText(3), "SIM 4,8");
    choose("cbOutSettings", 0);
    EXPECT_EQ(child<QTabBar>("tbOutSim")->tabText(3), "SIM 4 - 8");
    EXPECT_EQ(params.outgoingWork[1].alertingDelay, 20);

    // Tariff blocking belongs to the shown group only.
    showGroup(2);
    box("cbBlockSimTarifMon")->setChecked(true);
    EXPECT_EQ(params.outgoingWork[2].tarifBlockMask, 32);
    EXPECT_EQ(params.outgoingWork[1].tarifBlockMask, 0);
}

TEST_F(OutgoingPageTest, SimControlsStoreIntoTheShownSim)
{
    connectAndShow();
    OutgoingRecord g;
    g.clipSeparator = '#';
    g.sims[2].dayLimit = 300;
    g.sims[2].maxCalls = 5;
    g.sims[2].window1 = "00:00/24:00/w-";
    // Tab 4 with SIM tab 2 is group 5, SIM 3, so the save at the end of the test is looked up in
    // G53, G57 and H53.
    showRecord(g, 4);
    showSim(2);
    EXPECT_FALSE(child<QRadioButton>("rbOutAll1")->isEnabled());

    box("cbOutDayLimit")->setChecked(false);
    // No day limit is stored as -1, which is distinct from a limit of 0. The save then leaves the
    // ninth value of the register out.
    EXPECT_EQ(params.outgoingWork[4].sims[2].dayLimit, -1);
    box("cbOutWeekend1")->setChecked(true);
    // Only the weekend mark at the end of the window text is exchanged; the times before it stay.
    EXPECT_EQ(params.outgoingWork[4].sims[2].window1, "00:00/24:00/w+");
    edit("edOutMaxNumber")->setText("15");
    EXPECT_EQ(params.outgoingWork[4].sims[2].maxCalls, 15);
    edit("edOutMaxNumber")->clear();
    // An empty field has no number to store, so the last one, 15, remains in the working copy. The
    // save looks at the field itself and refuses it while it is empty.
    EXPECT_EQ(params.outgoingWork[4].sims[2].maxCalls, 15);
    edit("edOutMaxNumber")->setText("15");
    SimRecord shownFirst;
    // SIM 1 was on show before SIM 3 was picked, so its spin edits had already raised both counts
    // from 0 to 1.
    shownFirst.firstCount = shownFirst.nextCount = 1;      // the counts its spin edits showed
    EXPECT_EQ(params.outgoingWork[4].sims[0], shownFirst); // another SIM keeps its values

    params.sectionDirty[DirtyOutgoing] = false;
    box("cbOutTransfer")->setChecked(false);
    // Separator 0 means that no CLIP is transferred. The flag was cleared just above to show that
    // this step alone does not raise it.
    EXPECT_EQ(params.outgoingWork[4].clipSeparator, 0);
    EXPECT_FALSE(params.sectionDirty[DirtyOutgoing]);
    box("cbOutTransfer")->setChecked(true);
    edit("edOutSepChar")->setText(";");
    EXPECT_EQ(params.outgoingWork[4].clipSeparator, ';');
    EXPECT_TRUE(params.sectionDirty[DirtyOutgoing]);

    // Switching to the tariffs puts the common limits off, and back again
    // puts the free minutes off (the AoC intervals stay).
    child<QRadioButton>("rbOutgoingFTarifs")->setChecked(true);
    EXPECT_EQ(params.outgoingWork[4].sims[2].maxCalls, 0);
    // Four different intervals, 7 to 10, so that a mix-up between tariffs would show in the checks
    // and in the register.
    for (int k = 0; k < 4; ++k)
        page->findChild<SpinEdit*>(QStringLiteral("seOutgoingFInt%1").arg(k))->setValue(7 + k);
    edit("eOutgoingFFree2")->setText("10");
    EXPECT_EQ(params.outgoingWork[4].freeMinutes[2].minutes[2], 10);
    child<QRadioButton>("rbOutgoingFCommon")->setChecked(true);
    const FreeMinutesRecord& m = params.outgoingWork[4].freeMinutes[2];
    // Going back to the common limits resets minutes, transferred minutes and the restore day to 0
    // and the restore week to 1, its value when unused.
    EXPECT_EQ(m.minutes, (std::array<qint32, 4>{0, 0, 0, 0}));
    EXPECT_EQ(m.transferred, (std::array<qint32, 4>{0, 0, 0, 0}));
    EXPECT_EQ(m.restoreDay, 0);
    EXPECT_EQ(m.restoreWeek, 1);
    EXPECT_EQ(m.aocInterval, (std::array<qint32, 4>{7, 8, 9, 10}));

    click("sbOutSave");
    // The network is empty, the call limit stays at 0 after the change to tariffs and back, both
    // counts are 1, and there is no ninth value because the day limit is -1.
    EXPECT_EQ(reg("G53"), ",0,0,0,0,1,1,0");
    EXPECT_EQ(reg("G57"), "00:00/24:00/w+,00:00/00:00");
    EXPECT_EQ(reg("H53"), "0/0/7,0/0/8,0/0/9,0/0/10,0,1");
}

TEST_F(OutgoingPageTest, EmptyLimitsAndTextsThatWouldBreakACommandAreRefused)
{
    connectAndShow();
    click("sbOutLoad");
    // A load first, so the two emptied fields are the only thing that can stop the save.
    edit("edOutMaxNumber")->clear();
    edit("edOutSmsNumber")->clear();
    click("sbOutSave");
    EXPECT_EQ(lastText(), label(204));
    EXPECT_TRUE(isPaintedRed(edit("edOutMaxNumber")));
    EXPECT_TRUE(isPaintedRed(edit("edOutSmsNumber")));
    // The empty fields are found before anything is sent, so a refused save leaves the gateway
    // without half of the settings.
    EXPECT_TRUE(sentWith("AT%").isEmpty());
    click("sbOutSaveFile");
    EXPECT_EQ(lastText(), label(204));

    // 0 is a valid limit, unlike an empty field, and typing it also takes the red colour away.
    edit("edOutMaxNumber")->setText("0");
    edit("edOutSmsNumber")->setText("0");
    EXPECT_FALSE(isPaintedRed(edit("edOutMaxNumber")));
    // These values bypass the fields and go into the working copy. A comma would add a value and
    // shift the ones after it, and a carriage return would end the command early.
    params.outgoingWork[5].sims[1].roamingNetwork = "230,01";
    params.outgoingWork[6].sims[0].window1 = "08:00\r/16:00";
    params.outgoingWork[7].clipSeparator = ',';
    click("sbOutSave");
    EXPECT_EQ(
        params.sectionErrors,
        "Outgoing groups - Roaming enabled for network, clir, max. of calls, number of SMS messages, day of "
        "restore call limit, first count, next count \n"
        "Outgoing groups - Time to switch to another SIM\n"
        "Outgoing groups - Delay for send CONNECT, timeout for send ALERTING, timeout for SMS at no answer, "
        "day of delete statistics in group, SIM settings, disconnect call\n");
    // The whole command with the bad value is held back and reported: G62 for group 6 SIM 2, G75
    // for the window of group 7 SIM 1, G89 for the settings of group 8. The other commands of the
    // same groups still go out once, as G61 and G80 show.
    EXPECT_TRUE(sentWith("AT%G62=").isEmpty());
    EXPECT_TRUE(sentWith("AT%G75=").isEmpty());
    EXPECT_TRUE(sentWith("AT%G89=").isEmpty());
    EXPECT_EQ(sentWith("AT%G61=").size(), 1);
    EXPECT_EQ(sentWith("AT%G80=").size(), 1);
}

} // namespace

namespace
{

TEST_F(OutgoingPageTest, FreeMinutesBoundTheTransferredMinutes)
{
    connectAndShow();
    click("sbOutLoad");
    child<QRadioButton>("rbOutgoingFTarifs")->setChecked(true);
    box("cbOutgoingFDontTransfer2")->setChecked(false);
    // The free minutes go in first because they are the upper bound of the transferred ones. With
    // 60 free, the 50 set next fits.
    edit("eOutgoingFFree2")->setText("60");
    spin("seOutgoingFDontTransfer2")->setValue(50);
    // The helper turns a tariff into its place in the stored order, which differs from the tariff
    // number for tariffs 0 and 3.
    EXPECT_EQ(params.outgoingWork[0].freeMinutes[0].transferred[transferredIndexOfTariff(2)], 50);

    // Typed over and left.
    edit("eOutgoingFFree2")->selectAll();
    // Inserting over the selection replaces 60 by 10 in a single change, so the field is not empty
    // in between.
    edit("eOutgoingFFree2")->insert("10");
    EXPECT_EQ(spin("seOutgoingFDontTransfer2")->maxValue(), 10);
    // The stored value is lowered from 50 to 10 at once, while the operator is still in the field.
    EXPECT_EQ(params.outgoingWork[0].freeMinutes[0].transferred[transferredIndexOfTariff(2)], 10);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // The event is sent to the field directly, so the test does not depend on the window system
    // giving it the focus.
    QCoreApplication::sendEvent(edit("eOutgoingFFree2"), &out);
    EXPECT_EQ(spin("seOutgoingFDontTransfer2")->value(), 10);
    edit("eOutgoingFFree2")->setText("0");
    // The range of the spin edit does not go below 1, so with 0 free minutes both its maximum and
    // its value are 1.
    EXPECT_EQ(spin("seOutgoingFDontTransfer2")->maxValue(), 1);
    EXPECT_EQ(spin("seOutgoingFDontTransfer2")->value(), 1);

    // The restore choice: day 5 of the week stored as 45, every week as 0.
    child<QRadioButton>("rbOutgoingFDayInWeek")->setChecked(true);
    spin("seOutgoingFDayInWeek")->setValue(5);
    box("cbOutgoingFEveryWeek")->setChecked(true);
    EXPECT_FALSE(spin("seOutgoingFEveryWeek")->isEnabled());
    EXPECT_EQ(params.outgoingWork[0].freeMinutes[0].restoreDay, 45);
    // Ticking every week overrides the number of weeks, so 0 is stored and the spin edit is
    // disabled.
    EXPECT_EQ(params.outgoingWork[0].freeMinutes[0].restoreWeek, 0);
    child<QRadioButton>("rbOutgoingFEveryDay")->setChecked(true);
    EXPECT_EQ(params.outgoingWork[0].freeMinutes[0].restoreDay, 32);
    EXPECT_FALSE(spin("seOutgoingFDayInWeek")->isEnabled());
    EXPECT_FALSE(spin("seOutgoingFDayInMonth")->isEnabled());
}

TEST_F(OutgoingPageTest, DayCodesComeFromTheDialog)
{
    // The answers are used up in this order, one for each opening of the dialog: cancelled, 41,
    // 32. The number of clicks below must match, because the queue is read without a check for
    // empty.
    std::deque<std::optional<int>> answers{std::nullopt, 41, 32};
    QList<int> offered;
    page->dialogs().editDayCode = [&](int code) {
        offered.append(code);
        const std::optional<int> next = answers.front();
        answers.pop_front();
        return next;
    };
    page->dialogs().dayCodeText = [](int code) { return QStringLiteral("code %1").arg(code); };
    emulator.setRegister("G11", "0,0,5,0,0,1,1,0"); // a call limit: the common settings are in use
    connectAndShow();
    click("sbOutLoad");
    click("outDayDeleteSet"); // Cancel
    // A cancelled dialog leaves the code as it was, which is also why the second opening is
    // offered 0 again.
    EXPECT_EQ(params.outgoingWork[0].statisticsDay, 0);
    click("outDayDeleteSet");
    EXPECT_EQ(params.outgoingWork[0].statisticsDay, 41);
    EXPECT_EQ(child<QLabel>("lbOutDeleteStats")->text(), "code 41");
    click("btOutTarifDaySet");
    EXPECT_EQ(params.outgoingWork[0].sims[0].restoreDay, 32);
    EXPECT_EQ(child<QLabel>("lbOutDeleteTarifStats")->text(), "code 32");
    // The third 0 is the restore day of SIM 1 from G11 and not the 41 just stored, so each button
    // offers the code of its own field.
    EXPECT_EQ(offered, (QList<int>{0, 0, 0}));
}

TEST_F(OutgoingPageTest, DefaultsFillEveryGroupFromTheDefaultsFile)
{
    connectAndShow();
    QFile defaults(host->defaultsFile());
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    // Only the settings of group 1 are given, so the other groups show what is used when the file
    // has no entry.
    defaults.write("[Outgoing groups]\r\nG19=3,4,2,41,1,6,*,9\r\n");
    defaults.close();
    // A value that differs from the default, so that the button can be seen to overwrite a group
    // that is not on show.
    params.outgoingWork[5].alertingDelay = 17;
    click("sbOutDefault");
    EXPECT_TRUE(params.sectionDirty[DirtyOutgoing]);
    const OutgoingRecord& first = params.outgoingWork[0];
    EXPECT_EQ(
        (QList<qint32>{first.alertingDelay, first.connectDelay, first.disconnectFlags, first.statisticsDay,
                       first.simSettings, first.smsTimeout, first.clipSeparator, first.tarifBlockMask}),
        (QList<qint32>{3, 4, 2, 41, 1, 6, '*', 9}));
    // Every other field takes the reader's built-in default.
    EXPECT_EQ(params.outgoingWork[5].alertingDelay, 5);
    EXPECT_EQ(params.outgoingWork[5].lastSearchedSim, 8);
    EXPECT_EQ(params.outgoingWork[5].sims[3].clir, 2);
    // Defaults go into the record as well as the working copy, and the controls are filled again
    // from them.
    EXPECT_EQ(params.outgoingWork, params.parametres.outgoing);
    EXPECT_EQ(spin("seOutDelayAlerting")->value(), 3);
    EXPECT_EQ(edit("edOutSepChar")->text(), "*");
}

// The page's texts: every label empty gives the built-in texts and the
// rules' forms; a language with texts puts them in place, keeping choices.
TEST_F(OutgoingPageTest, TextsOfThePage)
{
    // With no texts at all, a tab still gets its number and a built-in word, while the month box
    // has no built-in text and is empty.
    page->applyLabels(Labels{});
    EXPECT_EQ(child<QTabBar>("tcOutgoing")->tabText(2), "3 Group");
    EXPECT_EQ(child<QLabel>("lbOutgoingFTarif3")->text(), "Tarif 3 :");
    EXPECT_EQ(child<QLabel>("lbOutDayStats")->text(), "Day of deleting stats in groups :");
    EXPECT_EQ(box("cbBlockSimTarifMon")->text(), "");
    EXPECT_EQ(combo("cbOutSwitching")->itemText(12), "Random and by limit;then SIM 1");
    EXPECT_EQ(child<QPushButton>("outDayDeleteSet")->text(), "Edit");

    // The list must be longer than the highest index used below, which is 885.
    std::vector<QByteArray> texts(900);
    texts[314] = "Skupina";
    texts[829] = "Tarif";
    texts[793] = "Podle casu";
    texts[692] = "Prenaset CLIP";
    texts[885] = "Mesic";
    // An item is chosen before the language changes. Its text must change in place, because
    // emptying and refilling the list would lose the choice.
    combo("cbOutSwitching")->setCurrentIndex(9);
    page->applyLabels(Labels(texts));
    EXPECT_EQ(child<QTabBar>("tcOutgoing")->tabText(7), "8 Skupina");
    EXPECT_EQ(child<QLabel>("lbOutgoingFTarif2")->text(), "Tarif 2 :");
    EXPECT_EQ(combo("cbOutSwitching")->currentText(), "Podle casu");
    // SIM items are built from a number, so they read the same in every language.
    EXPECT_EQ(combo("cbOutSwitching")->itemText(6), "SIM 6");
    EXPECT_EQ(box("cbOutTransfer")->text(), "Prenaset CLIP");
    EXPECT_EQ(box("cbBlockSimTarifMon")->text(), "Mesic");
    // A language without the text keeps the one shown before.
    texts[692].clear();
    page->applyLabels(Labels(texts));
    EXPECT_EQ(box("cbOutTransfer")->text(), "Prenaset CLIP");
}

} // namespace

namespace
{

TEST_F(OutgoingPageTest, FileThatCannotBeWrittenKeepsThePageChanged)
{
    connectAndShow();
    click("sbOutLoad");
    // A folder where the parameter file should be.
    ASSERT_TRUE(QDir().mkpath(filePathOf(connection->gateways.currentGateway())));
    // A folder already has the name of the parameter file, so it cannot be opened for writing,
    // whatever rights the test runs with.
    click("sbOutSaveFile");
    EXPECT_EQ(lastText(), label(60));
    EXPECT_EQ(prompts->prompts().back().caption, label(47));
    // The load raised the flag, and the failed save leaves it up, since the changes are still held
    // only in memory.
    EXPECT_TRUE(params.sectionDirty[DirtyOutgoing]);
}

} // namespace
