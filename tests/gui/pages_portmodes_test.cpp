/*
 * Checks the page that picks, for each of four call sources, where incoming calls go, against an
 * emulated gateway and a parameter file. The four choices travel as one letter each in register
 * X40, in the order GSM, PRI 1, PRI 2, VoIP. A load turns the letters into checked radio buttons
 * and a save turns the buttons back into letters. Tests connect first when they need the gateway,
 * then compare the buttons, the register, the changed flag and the collected error lines.
 */
#include "pages_fixture.h"

#include "pages/interface/portmodespage.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

class PortModesTest : public PageTest<PortModesPage>
{
  public:
    QRadioButton* radio(const char* name) const { return child<QRadioButton>(name); }
    // The checked button of each group: GSM, PRI 1, PRI 2, VoIP.
    QStringList checkedButtons()
    {
        QStringList names;
        // The numbers in the box names do not follow the register: GSM is box 3 and comes first. A
        // box with no checked button adds an empty string, so the list keeps four places.
        for (const char* box : {"gbPortModes3", "gbPortModes1", "gbPortModes2", "gbPortModes4"}) {
            QString checked;
            for (QRadioButton* b : page.findChild<QWidget*>(box)->findChildren<QRadioButton*>())
                if (b->isChecked())
                    checked = b->objectName();
            names << checked;
        }
        return names;
    }
};

TEST_F(PortModesTest, PageAsDesignedIsSavedAsFourRejects)
{
    ASSERT_TRUE(host.connectTelnet());
    // The register starts with other letters, so the four zeros can only come from the save.
    host.gateway.emulator.setRegister("X40", "V,2,1,G");
    press("sbPortModesSave");
    EXPECT_EQ(host.reg("X40"), "0,0,0,0");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(66));
    EXPECT_FALSE(host.state.sectionDirty[DirtyPortModes]) << "saving to the gateway leaves the flag";
}

struct LoadCase {
    const char* name;
    QByteArray x40;
    QStringList checked; // GSM, PRI 1, PRI 2, VoIP
    QByteArray errors;
    bool marksChanged;
};
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class PortModesLoad : public PortModesTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(PortModesLoad, LettersCheckTheirButtons)
{
    const LoadCase& c = GetParam();
    // Start from a page that is not the design state.
    page.portModesLoadSettings({'1', 'W', 'V', 'G'});
    // Setting up the start state can mark the page as changed, so the flag is cleared before the
    // load under test.
    host.state.sectionDirty[DirtyPortModes] = false;
    if (c.x40 == "<none>")
        host.gateway.emulator.removeRegister("X40");
    else
        host.gateway.emulator.setRegister("X40", c.x40);
    ASSERT_TRUE(host.connectTelnet());

    page.portModesLoad();

    EXPECT_EQ(checkedButtons(), c.checked);
    EXPECT_EQ(host.state.sectionErrors, c.errors);
    EXPECT_EQ(host.state.sectionDirty[DirtyPortModes], c.marksChanged);
    EXPECT_EQ(host.state.parametres.portModes, (std::array<char, 4>{})) << "the load leaves the record";
}

// The buttons for the letters 1, W, V, G that each case starts from. Since this is not the page as
// designed, "nothing changed" can be told from "reset".
const QStringList kStart{"rbRouteGsmPri1", "rbRoutePri1W", "rbRoutePri2Voip", "rbRouteVoipGsm"};

// A letter unknown to its group is skipped without an error line, while a missing or empty value
// gives the line and leaves all four groups alone. Only the first character counts: V1 is read as
// V and AX as A.
const LoadCase kLoadCases[] = {
    {"OneLetterEach", "1,W,V,G", kStart, "", false},
    {"LettersAGroupDoesNotTakeChangeNothing", "G,1,2,W", kStart, "", false},
    {"FirstCharacterCounts",
     "V1,AX,B,0",
     {"rbRouteGsmVoip", "rbRoutePri1A", "rbRoutePri2B", "rbRejectVoip"},
     "",
     true},
    // A short listing ends the load: no port becomes "reject".
    {"MissingValuesChangeNothing", "2,A", kStart, "ISDN port modes\n", false},
    {"EmptyValueChangesNothing", "1,,V,G", kStart, "ISDN port modes\n", false},
    {"NoRegisterChangesNothing", "<none>", kStart, "ISDN port modes\n", false},
};

INSTANTIATE_TEST_SUITE_P(X40, PortModesLoad, ::testing::ValuesIn(kLoadCases), CaseName());

TEST_F(PortModesTest, FailedListingLeavesThePageAndALaterSaveSendsIt)
{
    // The register differs from the page, so the last check shows that the save sends the letters
    // still on show after the failed load.
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.setRegister("X40", "V,2,1,G");
    page.portModesLoadSettings({'2', 'A', 'B', 'B'});
    host.state.sectionDirty[DirtyPortModes] = false;
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&V"));

    EXPECT_FALSE(page.portModesLoad());

    EXPECT_EQ(checkedButtons(),
              (QStringList{"rbRouteGsmPri2", "rbRoutePri1A", "rbRoutePri2B", "rbRouteVoipB"}));
    EXPECT_FALSE(host.state.sectionDirty[DirtyPortModes]);
    EXPECT_EQ(host.state.sectionErrors, "ISDN port modes\n");
    EXPECT_TRUE(page.portModesSave());
    EXPECT_EQ(host.reg("X40"), "2,A,B,B");
}

TEST_F(PortModesTest, LoadFromGateSetsOnlyItsOwnFlag)
{
    ASSERT_TRUE(host.connectTelnet());
    press("sbPortModesLoad");
    // The loop covers every section, so a load that also marked another page as changed would fail
    // here.
    for (int i = 0; i < DirtyCount; ++i)
        EXPECT_EQ(host.state.sectionDirty[size_t(i)], i == DirtyPortModes) << i;
    EXPECT_EQ(host.messages.back().text, L(61));
    EXPECT_TRUE(host.window.isEnabled());
}

TEST_F(PortModesTest, RouteToPri2RoundTrips)
{
    ASSERT_TRUE(host.connectTelnet());
    radio("rbRoutePri1")->setChecked(true);
    EXPECT_TRUE(host.state.sectionDirty[DirtyPortModes]);
    EXPECT_TRUE(page.portModesSave());
    // The button of PRI 1 sends 2, the other PRI port, because calls arriving on PRI 1 are routed
    // to PRI 2.
    EXPECT_EQ(host.reg("X40"), "0,2,0,0");

    // Another button is checked first, so the load has to bring the route back from the register.
    radio("rbRejectPri1")->setChecked(true);
    page.portModesLoad();
    EXPECT_TRUE(radio("rbRoutePri1")->isChecked());
}

TEST_F(PortModesTest, RefusedSettingAppendsItsLineOnce)
{
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%X40"));
    // Commands sent while connecting are dropped from the list, so the count of three below is the
    // tries of this one setting.
    host.gateway.emulator.clearReceived();
    EXPECT_FALSE(page.portModesSave());
    EXPECT_EQ(host.state.sectionErrors, "ISDN port modes\n");
    EXPECT_EQ(host.gateway.emulator.receivedCommands().size(), 3);
}

TEST_F(PortModesTest, FileAndDefaults)
{
    radio("rbRouteVoipB")->setChecked(true);
    radio("rbRoutePri2W")->setChecked(true);
    press("sbPortModesSaveFile");
    EXPECT_EQ(host.messages.back().text, L(75));
    EXPECT_FALSE(host.state.sectionDirty[DirtyPortModes]);

    // A second host with its own state reads the file, so the letters must have been written
    // there. The two untouched groups keep 0, reject.
    TestPageHost other;
    other.loadFromFile(host.parameterFile(), MaskPortModes);
    EXPECT_EQ(other.state.parametres.portModes, (std::array<char, 4>{'0', '0', 'W', 'B'}));

    // No defaults.ini: the reader's built-in letters.
    press("sbPortModesDefault");
    EXPECT_EQ(checkedButtons(),
              (QStringList{"rbRouteGsmPri1", "rbRoutePri1A", "rbRoutePri2", "rbRouteVoipA"}));
    EXPECT_TRUE(host.state.sectionDirty[DirtyPortModes]);
    // The one message is from the file save; filling in the defaults shows none.
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(PortModesTest, CaptionsWithEmptyLabels)
{
    EXPECT_EQ(radio("rbRoutePri1")->text(), "Route all incoming calls to ISDN PRI 2 ");
    EXPECT_EQ(radio("rbRoutePri2")->text(), "Route all incoming calls to ISDN PRI 1 ");
    EXPECT_EQ(radio("rbRouteGsmPri2")->text(), "Route all incoming calls to ISDN PRI 2 ");
    EXPECT_EQ(radio("rbRejectVoip")->text(), "Reject all incoming calls");
    EXPECT_EQ(radio("rbRoutePri1W")->text(), "Use LCR table or VoIP (VoIP routing X-->VOIP)");
    EXPECT_EQ(page.findChild<QWidget*>("gbPortModes3")->property("title").toString(), "GSM ");

    std::vector<QByteArray> texts(1000);
    // Only %d is replaced by the port number. The lone percent sign at the end must come through
    // unchanged, which a printf-style call would not assure.
    texts[816] = "To PRI %d, 100%";
    page.applyLabels(Labels(texts));
    EXPECT_EQ(radio("rbRouteVoipPri2")->text(), "To PRI 2, 100%");
}

} // namespace
