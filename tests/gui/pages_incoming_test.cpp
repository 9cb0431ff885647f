// The Incoming groups page in the real main window against the emulated
// gateway: the listing with its fallbacks, the direct routing, the field
// handlers, the setting commands and the copies to and from the file.

#include "callgroups_fixture.h"

#include "pages/gsm/callgrouppages.h"
#include "pages/gsm/incomingpage.h"
#include "pages/interface/interfacepages.h"
#include "pages/interface/pageregistry.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "shell/mainpagehost.h"
#include "shell/pageinstall.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

using namespace rz;
using namespace connectgui;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

// Exercises the Incoming groups page in the main window: values travel from the gateway's
// registers to the page's working groups, on to the parameter record and the file, and back again.
// G91 to G94 hold the main settings of the four groups, G95 to G98 their called numbers, G191 to
// G194 looping and separator, G99 the settings common to the groups, and D0 to D31 the direct
// routing. The fixture replaces the page's text prompt with a queue of answers, so tests can press
// buttons without a dialog opening. Tests connect and show the page first, then act on controls or
// on the working groups directly.
class IncomingPageTest : public CallGroupsTest
{
  protected:
    void SetUp() override
    {
        CallGroupsTest::SetUp();
        page = pages.incoming;
        // The base SetUp has to run first, since it provides the page. The prompt takes one queued
        // answer per call; an empty queue returns no value, which stands for a cancelled dialog.
        page->dialogs().askText = [this](const QString&, const QString&) -> std::optional<QString> {
            if (answers.empty())
                return std::nullopt;
            const QString next = answers.front();
            answers.pop_front();
            return next;
        };
    }

    void connectAndShow() { CallGroupsTest::connectAndShow(35, page); }
    template <typename T> T* child(const char* name)
    {
        // Looks only below this page, so a control of the same name on another page cannot be
        // picked up.
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    SpinEdit* spin(const char* name) { return child<SpinEdit>(name); }
    // Field k belongs to register Dk, counted from 0.
    QLineEdit* direct(int k) { return page->findChild<QLineEdit*>(QStringLiteral("edInM%1").arg(k)); }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    void showTab(int tab) { child<QTabBar>("tcIncoming")->setCurrentIndex(tab); }
    // The texts as listed on the page, in row order, to be compared with the stored numbers.
    QStringList calledShown()
    {
        QStringList shown;
        auto* list = child<QListWidget>("lbInCalled");
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        return shown;
    }
    QString lastText() { return prompts->lastText(); }
    QByteArray reg(const char* name) { return emulator.registerValue(name).value_or("<none>"); }
    bool sent(const QByteArray& command) { return emulator.receivedCommands().contains(command); }

    IncomingPage* page = nullptr;
    std::deque<QString> answers;
};

// Distinct values in every group follow the whole road: gateway, page,
// record, file, record, page, gateway.
TEST_F(IncomingPageTest, GroupsAndDirectRoutingTravelTheWholeRoad)
{
    // The values are mode, fewest digits, most digits, tour, day, prefix and clip, so group 1 gets
    // 2, 4, 9, 12, 33, "77" and "+420".
    emulator.setRegister("G91", "2,4,9,12,33,77,+420");
    emulator.setRegister("G92", "3,5,8,14,41,78,-1");
    emulator.setRegister("G93", "6,6,7,16,52,79,");
    emulator.setRegister("G94", "7,2,3,18,0,,x");
    // The empty sixth value is an empty prefix; it keeps its place, so "x" is still read as the
    // clip.
    emulator.setRegister("G95", "371,,60");
    emulator.setRegister("G96", "0049");
    emulator.setRegister("G99", "48,2");
    emulator.setRegister("G191", "5");
    emulator.setRegister("G192", "7,#");
    emulator.setRegister("G193", "9,*");
    emulator.setRegister("G194", "11,");
    emulator.setRegister("D0", "371");
    emulator.setRegister("D2", "60");
    emulator.setRegister("D31", "8");
    connectAndShow();

    click("sbInLoad");
    EXPECT_EQ(lastText(), label(61));
    EXPECT_TRUE(params.sectionErrors.isEmpty()) << params.sectionErrors.constData();
    EXPECT_TRUE(params.sectionDirty[DirtyIncoming]);
    // Group 1 on show.
    EXPECT_EQ(child<QComboBox>("cbInMode")->currentIndex(), 2);
    EXPECT_EQ(spin("seInMin")->value(), 4);
    EXPECT_EQ(spin("seInMax")->value(), 9);
    EXPECT_EQ(spin("seInTour")->value(), 12);
    EXPECT_EQ(spin("seInDay")->value(), 33);
    EXPECT_EQ(edit("edInPrefix")->text(), "77");
    EXPECT_EQ(edit("edInClip")->text(), "+420");
    EXPECT_EQ(spin("seInSeparator")->value(), 5);
    // G191 holds just "5", so looping is 5 and the separator field is empty.
    EXPECT_EQ(edit("edInSep")->text(), "");
    EXPECT_EQ(spin("seInTime")->value(), 48);
    // The second value of G99 is a set of flags: 1 is the add box and 2 the delete box. The 2 in
    // "48,2" therefore ticks only the delete box.
    EXPECT_FALSE(child<QCheckBox>("cbInAdd")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbInDelete")->isChecked());
    // The empty entry in "371,,60" is dropped and does not become a blank row.
    EXPECT_EQ(calledShown(), (QStringList{"371", "60"}));
    EXPECT_EQ(direct(0)->text(), "371");
    EXPECT_EQ(direct(1)->text(), "");
    EXPECT_EQ(direct(2)->text(), "60");
    EXPECT_EQ(direct(31)->text(), "8");
    // Controls are shared by the groups; changing the tab shows the next group's values in the
    // same fields.
    showTab(1);
    EXPECT_EQ(child<QComboBox>("cbInMode")->currentIndex(), 3);
    EXPECT_EQ(edit("edInClip")->text(), "-1");
    EXPECT_EQ(edit("edInSep")->text(), "#");
    EXPECT_EQ(calledShown(), (QStringList{"0049"}));
    // The load copied the page into the record.
    EXPECT_EQ(params.parametres.incoming[2].statisticsDay, 52);
    EXPECT_EQ(params.parametres.incoming[3].clip, "x");
    EXPECT_EQ(params.parametres.incoming[2].cdnSeparator, '*');
    EXPECT_EQ(params.parametres.directRouting[31], "8");

    click("sbInSaveFile");
    EXPECT_EQ(lastText(), label(75));
    Parametres stored;
    ParamFile(identity, nullptr)
        .loadFromFile(stored, filePathOf(connection->gateways.currentGateway()), MaskIncoming);
    // The page edits incomingWork while the file is written from the record, so equality here
    // shows that the save copied the one into the other.
    EXPECT_EQ(stored.incoming, params.incomingWork);
    EXPECT_EQ(stored.directRouting[2], "60");

    // The file back into the page, then the page to a gateway that forgot everything.
    params.incomingWork = {};
    params.parametres = stored;
    page->pageLoadFile();
    EXPECT_EQ(params.incomingWork, stored.incoming);
    for (const char* name :
         {"G91", "G92", "G93", "G94", "G95", "G96", "G99", "G191", "G192", "D0", "D2", "D31"})
        emulator.setRegister(name, "");
    // Saving must write from the page's state, as the registers named above have just been
    // blanked.
    click("sbInSave");
    EXPECT_EQ(lastText(), label(66)) << params.sectionErrors.constData();
    EXPECT_EQ(reg("G91"), "2,4,9,12,33,77,+420");
    EXPECT_EQ(reg("G92"), "3,5,8,14,41,78,-1");
    EXPECT_EQ(reg("G93"), "6,6,7,16,52,79,");
    EXPECT_EQ(reg("G94"), "7,2,3,18,0,,x");
    // The list is written without the gap it was read with: "371,,60" returns as "371,60".
    EXPECT_EQ(reg("G95"), "371,60");
    EXPECT_EQ(reg("G96"), "0049");
    EXPECT_EQ(reg("G97"), "");
    EXPECT_EQ(reg("G99"), "48,2");
    // The comma is written even when there is no separator, so "5" comes back as "5,".
    EXPECT_EQ(reg("G191"), "5,");
    EXPECT_EQ(reg("G192"), "7,#");
    EXPECT_EQ(reg("D0"), "371");
    EXPECT_EQ(reg("D1"), "");
    EXPECT_EQ(reg("D2"), "60");
    EXPECT_EQ(reg("D31"), "8");
    // An empty routing is still sent, as a command with no value; otherwise an old number would
    // stay in the gateway.
    EXPECT_TRUE(sent("AT%D1="));
}

// One damaged or missing set of registers, the error lines it must give, in order, and a check of
// the values the page falls back to.
struct ListingCase {
    const char* name;
    QList<QPair<QByteArray, QByteArray>> registers; // value "<absent>" removes it
    QByteArray expectedErrors;
    std::function<void(const ParamState&)> check;
};

// Shows the case's name in failure messages; the struct holds a function, which has no useful
// printed form.
void PrintTo(const ListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class IncomingListing : public IncomingPageTest, public ::testing::WithParamInterface<ListingCase>
{
};

TEST_P(IncomingListing, FallbacksAndErrorLines)
{
    const ListingCase& c = GetParam();
    // Group 4 gets good values first and serves as the control group. The case's own registers are
    // set afterwards, so a case about G94 overrides it.
    emulator.setRegister("G94", "2,4,5,12,33,pre,cl");
    for (const auto& [name, value] : c.registers) {
        if (value == "<absent>")
            emulator.removeRegister(name);
        else
            emulator.setRegister(name, value);
    }
    connectAndShow();
    click("sbInLoad");
    EXPECT_EQ(params.sectionErrors, c.expectedErrors);
    // Every other group is read all the same.
    const IncomingRecord& fourth = params.incomingWork[3];
    // The control values are not expected when the case itself is about G94.
    if (c.registers.front().first != "G94") {
        EXPECT_EQ(fourth.minDtmfDigits, 4);
        EXPECT_EQ(fourth.clip, "cl");
    }
    c.check(params);
    // The copy into the record happens even when lines were reported, fallback values included.
    EXPECT_EQ(params.parametres.incoming, params.incomingWork);
}

const QByteArray kPrefix = "Incoming groups - Prefix before DISA\n";
const QByteArray kClip = "Incoming groups - Clip\n";

INSTANTIATE_TEST_SUITE_P(
    Registers, IncomingListing,
    ::testing::Values(
        ListingCase{"FiveValues",
                    {{"G93", "2,4,6,12,5"}},
                    kPrefix + kClip,
                    [](const ParamState& s) {
                        EXPECT_EQ(s.incomingWork[2].statisticsDay, 5);
                        EXPECT_EQ(s.incomingWork[2].disaPrefix, "");
                        EXPECT_EQ(s.incomingWork[2].clip, "");
                    }},
        ListingCase{"NotANumber",
                    {{"G92", "5,x,4,10,32,,"}},
                    "Incoming groups - Min numbers in DTMF\n",
                    [](const ParamState& s) {
                        EXPECT_EQ(s.incomingWork[1].mode, 5);
                        EXPECT_EQ(s.incomingWork[1].minDtmfDigits, 3);
                        EXPECT_EQ(s.incomingWork[1].maxDtmfDigits, 4);
                        EXPECT_EQ(s.incomingWork[1].statisticsDay, 32);
                    }},
        ListingCase{"GroupAbsent",
                    {{"G94", "<absent>"}},
                    "Incoming groups - Mode incoming calls\nIncoming groups - Min numbers in DTMF\n"
                    "Incoming groups - Max numbers in DTMF\nIncoming groups - Tour for entering\n"
                    "Incoming groups - Day of deleting\n" +
                        kPrefix + kClip,
                    [](const ParamState& s) {
                        const IncomingRecord& g = s.incomingWork[3];
                        EXPECT_EQ((QList<qint32>{g.mode, g.minDtmfDigits, g.maxDtmfDigits, g.dtmfTimeout,
                                                 g.statisticsDay}),
                                  (QList<qint32>{0, 3, 3, 10, 1}));
                    }},
        ListingCase{"TwoGroupsWithoutTexts",
                    {{"G91", "1,1,1,1,1"}, {"G92", "1,1,1,1,1,only"}},
                    kPrefix + kClip + kClip,
                    [](const ParamState& s) { EXPECT_EQ(s.incomingWork[1].disaPrefix, "only"); }},
        ListingCase{"CommonSettingsAbsent",
                    {{"G99", "<absent>"}},
                    "Incoming groups - Time to keep clip\n",
                    [](const ParamState& s) {
                        for (const IncomingRecord& g : s.incomingWork) {
                            EXPECT_EQ(g.clipKeepTime, 0);
                            EXPECT_FALSE(g.addOnlyUnconnected || g.deleteConnected);
                        }
                    }},
        ListingCase{"FlagsNotANumber",
                    {{"G99", "12,z"}},
                    "",
                    [](const ParamState& s) {
                        EXPECT_EQ(s.incomingWork[3].clipKeepTime, 12);
                        EXPECT_FALSE(s.incomingWork[3].addOnlyUnconnected);
                    }},
        ListingCase{"LoopingAbsent",
                    {{"G192", "<absent>"}, {"G193", "x,#"}},
                    "Incoming groups - Looping of voice mess, CDN recognition in clip\n",
                    [](const ParamState& s) {
                        EXPECT_EQ(s.incomingWork[2].messageLooping, 0);
                        EXPECT_EQ(s.incomingWork[2].cdnSeparator, 0);
                    }},
        ListingCase{"OneLoopingValue",
                    {{"G191", "5"}, {"G192", "7,#"}},
                    "",
                    [](const ParamState& s) {
                        EXPECT_EQ(s.incomingWork[0].messageLooping, 5);
                        EXPECT_EQ(s.incomingWork[0].cdnSeparator, 0);
                        EXPECT_EQ(s.incomingWork[1].cdnSeparator, '#');
                    }},
        ListingCase{"CalledNumbersAbsent",
                    {{"G95", "<absent>"}, {"G96", "1,,2,"}},
                    "",
                    [](const ParamState& s) {
                        EXPECT_TRUE(s.incomingWork[0].calledNumbers.isEmpty());
                        EXPECT_EQ(s.incomingWork[1].calledNumbers, (QList<QByteArray>{"1", "2"}));
                    }}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

TEST_F(IncomingPageTest, RefusedListingChangesNothingAndRefusedDirectRoutingKeepsTheEdits)
{
    connectAndShow();
    params.incomingWork[0].clip = "kept";
    direct(5)->setText("555");
    // This fault strikes once, so the second load below gets its listing.
    emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&V9"), 0, 1);
    click("sbInLoad");
    EXPECT_EQ(params.sectionErrors, "Incoming groups - All parametres\n");
    // With no listing at all there is nothing to fall back from: the groups stay as they were
    // instead of being filled with defaults.
    EXPECT_EQ(params.incomingWork[0].clip, "kept");
    EXPECT_EQ(lastText(), label(218) + "\n" + "Incoming groups - All parametres\n");

    emulator.setRegister("G91", "3,3,3,10,1,,new");
    // Direct routing has its own listing, AT&VD. Its failure must not undo the groups read from
    // AT&V9.
    emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&VD"));
    click("sbInLoad");
    EXPECT_EQ(params.sectionErrors, "Incoming groups - Direct routing\n");
    EXPECT_EQ(params.incomingWork[0].clip, "new");
    EXPECT_EQ(direct(5)->text(), "555");
    // The record is filled from the page after a partly failed load too, so the operator's unsaved
    // "555" goes into it.
    EXPECT_EQ(params.parametres.directRouting[5], "555");
}

// Showing a group only shows it: the min/max rule and the handlers that
// store into all four groups act on the operator's edits.
TEST_F(IncomingPageTest, ShowingAGroupChangesNothing)
{
    connectAndShow();
    params.incomingWork[1].minDtmfDigits = 9;
    // Digits 9 and 2 would be corrected by the min/max handler if filling the fields set it off.
    params.incomingWork[1].maxDtmfDigits = 2; // crossed on purpose
    params.incomingWork[1].clipKeepTime = 7;
    // Times 7 and 8 differ between groups that normally share one time; a handler running during a
    // tab change would make them equal.
    params.incomingWork[2].clipKeepTime = 8;
    params.incomingWork[1].mode = 11; // a mode the list does not hold
    const auto before = params.incomingWork;
    // Cleared just before the walk, so a flag found afterwards can only come from changing tabs.
    params.sectionDirty[DirtyIncoming] = false;
    // Index 4 lies past the four groups, 0 to 3, so the walk also leaves the groups and comes back
    // to them.
    for (int tab : {1, 2, 4, 0, 1})
        showTab(tab);
    EXPECT_EQ(params.incomingWork, before);
    EXPECT_FALSE(params.sectionDirty[DirtyIncoming]);
}

TEST_F(IncomingPageTest, FieldHandlersStoreIntoTheShownGroup)
{
    connectAndShow();
    showTab(1);
    spin("seInMax")->setValue(5);
    // Raising the minimum above the maximum pulls the maximum up: 5 becomes 9 in the field and in
    // the group.
    spin("seInMin")->setValue(9);
    EXPECT_EQ(spin("seInMax")->value(), 9);
    EXPECT_EQ(params.incomingWork[1].minDtmfDigits, 9);
    EXPECT_EQ(params.incomingWork[1].maxDtmfDigits, 9);
    spin("seInMin")->setValue(4);
    // The rule works the other way too: a maximum of 2 below a minimum of 4 brings the minimum
    // down to 2.
    spin("seInMax")->setValue(2);
    EXPECT_EQ(params.incomingWork[1].minDtmfDigits, 2);
    EXPECT_EQ(params.incomingWork[1].maxDtmfDigits, 2);

    // This box belongs to the common settings, so one click on group 2's tab is stored in each
    // group.
    child<QCheckBox>("cbInAdd")->setChecked(true);
    for (const IncomingRecord& g : params.incomingWork)
        EXPECT_TRUE(g.addOnlyUnconnected);
    showTab(2);
    spin("seInTime")->setValue(36);
    edit("edInSep")->setText("*");
    // Prefix and separator belong to the shown group alone; group 2's prefix has to stay empty.
    edit("edInPrefix")->setText("99");
    EXPECT_EQ(params.incomingWork[2].cdnSeparator, '*');
    EXPECT_EQ(params.incomingWork[2].disaPrefix, "99");
    EXPECT_EQ(params.incomingWork[1].disaPrefix, "");
    // Group 4 was not edited itself; it shows the box and the time because those were stored for
    // it as well.
    showTab(3);
    EXPECT_TRUE(child<QCheckBox>("cbInAdd")->isChecked());
    EXPECT_EQ(spin("seInTime")->value(), 36);
    click("sbInSave");
    // Time 36, then flag 1 for the add box with the delete box unticked.
    EXPECT_EQ(reg("G99"), "36,1");
    EXPECT_EQ(reg("G193"), "0,*");
}

TEST_F(IncomingPageTest, ModeEnablesItsControls)
{
    connectAndShow();
    auto* mode = child<QComboBox>("cbInMode");
    // The mode chosen, whether the digit, clip and looping fields are enabled, and whether the
    // controls for the day of deleting are.
    struct Row {
        int mode;
        bool others;
        bool day;
    };
    for (const Row& r : {Row{0, false, false}, Row{1, false, false}, Row{2, true, true}, Row{4, true, false},
                         Row{5, true, false}, Row{7, true, true}}) {
        mode->setCurrentIndex(r.mode);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it to reach the page's handler.
        emit mode->activated(r.mode);
        EXPECT_EQ(params.incomingWork[0].mode, r.mode);
        EXPECT_EQ(spin("seInMin")->isEnabled(), r.others) << r.mode;
        EXPECT_EQ(edit("edInClip")->isEnabled(), r.others) << r.mode;
        EXPECT_EQ(spin("seInSeparator")->isEnabled(), r.others) << r.mode;
        EXPECT_EQ(child<QPushButton>("Button2")->isEnabled(), r.day) << r.mode;
        EXPECT_EQ(child<QLabel>("lbInHelp4")->isEnabled(), r.day) << r.mode;
        // The time and the separator stay usable in each mode tried, even where the other fields
        // are disabled.
        EXPECT_TRUE(spin("seInTime")->isEnabled());
        EXPECT_TRUE(edit("edInSep")->isEnabled());
        // Help texts follow one another in the label table: mode 0 uses 457, mode 7 uses 464.
        EXPECT_EQ(child<QLabel>("lbInHelp")->text(), label(457 + r.mode));
    }
}

TEST_F(IncomingPageTest, CalledNumbersAddAndRemove)
{
    connectAndShow();
    params.sectionDirty[DirtyIncoming] = false;
    // Neither the empty text nor "12a" is a usable number, so nothing is stored and the section
    // must stay unmarked.
    answers = {"", "12a"};
    click("sbInAdd"); // empty answer
    click("sbInAdd"); // cancelled (no answer left)
    EXPECT_FALSE(params.sectionDirty[DirtyIncoming]);
    // The first answer is refused with message 76; the other three are added in the order given.
    // "0049" keeps its leading zeros because numbers are stored as text.
    answers = {"12a", "0049", "7", "8"};
    for (int i = 0; i < 4; ++i)
        click("sbInAdd");
    EXPECT_EQ(lastText(), label(76));
    EXPECT_EQ(params.incomingWork[0].calledNumbers, (QList<QByteArray>{"0049", "7", "8"}));
    EXPECT_TRUE(params.sectionDirty[DirtyIncoming]);

    auto* list = child<QListWidget>("lbInCalled");
    // Removing the last row moves the selection up to the new last row, from 2 to 1.
    list->setCurrentRow(2);
    click("sbInRemove");
    EXPECT_EQ(list->currentRow(), 1);
    // Removing the first row leaves the selection at 0, now on the number that followed, so
    // repeated removal works without selecting again.
    list->setCurrentRow(0);
    click("sbInRemove");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(params.incomingWork[0].calledNumbers, (QList<QByteArray>{"7"}));
    EXPECT_EQ(calledShown(), (QStringList{"7"}));
    click("sbInRemoveAll");
    EXPECT_TRUE(params.incomingWork[0].calledNumbers.isEmpty());
    click("sbInSave");
    EXPECT_EQ(reg("G95"), "");
    // The emptied list must reach the gateway as a command without a value; leaving it out would
    // keep the old numbers there.
    EXPECT_TRUE(sent("AT%G95="));
}

// Texts that would break a command or shift its values are not sent; the
// rest of the page is.
TEST_F(IncomingPageTest, TextsThatWouldBreakACommandAreNotSent)
{
    connectAndShow();
    // A comma inside the prefix would be read as the end of the value and push the clip one place
    // on.
    params.incomingWork[0].disaPrefix = "1,2";
    // A line end would finish the command early and let the rest of the text start another one.
    params.incomingWork[1].clip = "7\r\nAT";
    // The separator is written after a comma itself, so a comma cannot be told from the one
    // between the values.
    params.incomingWork[2].cdnSeparator = ',';
    params.incomingWork[3].calledNumbers = {"1\n2"};
    params.incomingWork[3].clip = "ok";
    // A routing number with a space is held back, but only that one: field 4 is still sent.
    direct(3)->setText("1 2");
    direct(4)->setText("44");
    click("sbInSave");
    // Groups 1 and 2 are both held back with the same wording, yet the line appears once.
    EXPECT_EQ(params.sectionErrors, "Incoming groups - Mode, min digits in DTMF, max digits in DTMF, tour "
                                    "for entering DTMF digits, day of "
                                    "deleting incoming stats, clip, prefix before DISA\n"
                                    "Incoming groups - Looping of voice mess., CDN recognition in clip\n"
                                    "Incoming groups - List of called numbers\n"
                                    "Incoming groups - Direct routing\n");
    EXPECT_EQ(lastText(), label(219) + "\n" + QString::fromLatin1(params.sectionErrors));
    // G91 and G92 keep the values the gateway had before the save.
    EXPECT_EQ(reg("G91"), "0,3,3,10,1,,");
    EXPECT_EQ(reg("G92"), "0,3,3,10,1,,");
    // Group 4 is sent although its called numbers are refused, as the settings and the list are
    // separate commands. No load was made, so its numbers are the working groups' initial zeros.
    EXPECT_EQ(reg("G94"), "0,0,0,0,0,,ok");
    EXPECT_EQ(reg("G193"), "0,");
    EXPECT_EQ(reg("D3"), "");
    EXPECT_EQ(reg("D4"), "44");
    // Register values alone could not tell a command that was not sent from one the gateway
    // rejected, so the received commands are searched as well.
    for (const QByteArray& command : emulator.receivedCommands())
        for (const char* refused : {"AT%G91=", "AT%G92=", "AT%G193=", "AT%G98=", "AT%D3="})
            EXPECT_FALSE(command.startsWith(refused)) << command.constData();
}

} // namespace
