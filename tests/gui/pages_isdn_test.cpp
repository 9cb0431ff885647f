/*
 * Runs the ISDN page against an emulated gateway and checks both directions of its data flow. A
 * load turns register texts into control values without touching the parameter record. A save to
 * the gateway turns the controls back into registers, and a save to file takes them through the
 * record into an ini file. Failures add lines to the host's sectionErrors, which the tests compare
 * as whole text, so the wording, order and newlines count. Gateway tests set up the emulator,
 * connect, edit the controls and then run the page, because faults and cleared command logs must
 * be in place before the action under test.
 */
#include "pages_fixture.h"

#include "pages/interface/configpage.h"
#include "pages/interface/isdnpage.h"
#include "platform/inifile.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::CommandPattern;
using rz::emu::FaultKind;

namespace
{

// Wraps the shared page fixture with shortcuts for this page's labels and cause list. The
// table-driven suites derive from it too, and their check functions reach the controls through it.
class IsdnPageTest : public PageTest<IsdnPage>
{
  public:
    // The wait is zero so that saves which change the port type, and so restart the gateway, do
    // not hold up the run.
    IsdnPageTest() { page.setRestartWait(0); }

    QLabel* label(const char* name) { return child<QLabel>(name); }
    QListWidget* causes() { return child<QListWidget>("lbIsdnCauses"); }
    QStringList causeList() const { return listTexts("lbIsdnCauses"); }
    // The operator fills in the cause dialog with this pair and presses OK.
    void answerCauseDialog(int from, int to)
    {
        // The answer is queued and runs later, when the page opens its dialog, so the pair is
        // captured by value. The cast is unchecked: the next dialog shown must be the cause
        // dialog. With nothing queued a dialog counts as cancelled, which later tests rely on.
        host.dialogAnswers.push_back([from, to](QDialog& d) {
            auto& dialog = static_cast<CauseDialog&>(d);
            dialog.isdnCause()->setValue(from);
            dialog.transferCause()->setValue(to);
            return int(QDialog::Accepted);
        });
    }
};

TEST_F(IsdnPageTest, LoadFromGateFillsThePageButNotTheRecord)
{
    // The values differ within a register, so a swapped field shows. The second G101 entry is
    // blank and must be dropped, leaving two pairs in the list.
    host.setRegisters({{"I00", "TE/S"},
                       {"I04", "35,2"},
                       {"I01", "17,1"},
                       {"I06", "9,7,6,5"},
                       {"I05", "103,22,43,44"},
                       {"I09", "45,20,12"},
                       {"I08", "1,2,3,4,0"},
                       {"I03", "33,66"},
                       {"S90", "3"},
                       {"G101", "16/17,,21/31"}});
    // This is a copy, not a reference, so that the comparison at the end can detect a change to
    // the live record.
    const IsdnRecord before = host.state.parametres.isdn;
    ASSERT_TRUE(host.connectTelnet());

    press("sbIsdnLoad");

    EXPECT_EQ(host.lastMessage(), L(61));
    EXPECT_EQ(combo("cbIsdnPri1Type")->currentText(), "TE");
    EXPECT_EQ(combo("cbIsdnPri1Syn")->currentText(), "Slave");
    // I00 describes port 1 only. Port 2 shows the opposite on both counts, so TE/S gives NT and
    // Master here.
    EXPECT_EQ(label("lbIsdnPri2Type")->text(), "NT");
    EXPECT_EQ(label("lbIsdnPri2Syn")->text(), "Master");
    // A channel value carries the direction and the preferred channel together: 35 is 32 + 3,
    // Downwards with channel 3, while 2 has no 32 in it and means Upwards with channel 2.
    EXPECT_EQ(combo("cbIsdnPri1ChanSel")->currentText(), "Downwards");
    EXPECT_EQ(spin("seIsdnPri1ChanPref")->value(), 3);
    EXPECT_EQ(combo("cbIsdnPri2ChanSel")->currentText(), "Upwards");
    EXPECT_EQ(spin("seIsdnPri2ChanPref")->value(), 2);
    EXPECT_EQ(spin("seIsdnTei")->value(), 17);
    EXPECT_TRUE(check("cbIsdnCrc")->isChecked());
    EXPECT_EQ(spin("seIsdnAck")->value(), 9);
    EXPECT_EQ(spin("seIsdnProc")->value(), 7);
    EXPECT_EQ(spin("seIsdnProg")->value(), 6);
    EXPECT_EQ(spin("seIsdnAlert")->value(), 5);
    EXPECT_EQ(edit("edIsdnLack")->text(), "103");
    EXPECT_EQ(edit("edIsdnRestricted")->text(), "22");
    EXPECT_EQ(edit("edIsdnSelected")->text(), "43");
    EXPECT_EQ(edit("edIsdnNomodule")->text(), "44");
    EXPECT_TRUE(check("cbIsdnAllow")->isChecked());
    EXPECT_EQ(spin("seIsdnDay")->value(), 45);
    EXPECT_TRUE(child<QPushButton>("Button1")->isEnabled());
    // The day field holds a code, not a plain day: 45 is shown as "5. ", just as 43 is shown as
    // "3. " in the dialog test.
    EXPECT_EQ(label("lbIsdnDayValue")->text().toLatin1(), "5. ");
    // The middle number of I09 is a sum of flags: 4 for receive, 8 for Hungarian, 16 for connect
    // acknowledge. Here 20 is 16 + 4, so Hungarian stays off.
    EXPECT_TRUE(check("cbIsdnReceive")->isChecked());
    EXPECT_FALSE(check("cbIsdnHungarian")->isChecked());
    EXPECT_TRUE(check("cbIsdnConnectAck")->isChecked());
    EXPECT_EQ(spin("seIsdnDigits")->value(), 12);
    // I08 lists its tones in the order dial, ring, PRI1 disconnect, PRI2 disconnect, ring to PRI2.
    // The codes 1 to 4 are European, Czech, Hungarian and English, and 0 is None.
    EXPECT_EQ(combo("cbIsdnDial")->currentText(), "European");
    EXPECT_EQ(combo("cbIsdnRing")->currentText(), "Czech");
    EXPECT_EQ(combo("cbIsdnGenPri1")->currentText(), "Hungarian");
    EXPECT_EQ(combo("cbIsdnGenPri2")->currentText(), "English");
    EXPECT_EQ(combo("cbIsdnRingToPri2")->currentText(), "None");
    EXPECT_EQ(spin("seIsdnCDN")->value(), 33);
    EXPECT_EQ(spin("seIsdnCGN")->value(), 66);
    EXPECT_EQ(combo("cbIsdnGsm")->currentIndex(), 3);
    EXPECT_EQ(causeList(), (QStringList{"16/17", "21/31"}));
    // Loading marks the section as changed although the record is not, because the controls may
    // now differ from it.
    EXPECT_TRUE(host.state.sectionDirty[DirtyIsdn]);
    EXPECT_EQ(host.state.parametres.isdn, before) << "the load fills the controls only";
}

// One row of the load table: the registers to set, and what the load must then return, report and
// show.
struct LoadCase {
    const char* name;
    QList<QPair<QByteArray, QByteArray>> registers; // value "<none>" removes the register
    // The result is separate from the error text: a load can write lines and still succeed, as
    // MissingCausesTakeDefaults does.
    bool result;
    QByteArray errors;
    // Runs after the load with the fixture itself, so a row can look at whichever controls its
    // registers affect.
    std::function<void(IsdnPageTest&)> check;
};
// googletest finds this by the argument's type when it prints a parameter, so it must stay in the
// same namespace as the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already brings in the googletest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class IsdnLoadCases : public IsdnPageTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(IsdnLoadCases, RegisterGivesValueOrDefaultAndItsLine)
{
    const LoadCase& c = GetParam();
    // Not the page's start values, so that a default shows.
    page.findChild<QComboBox*>("cbIsdnPri1Type")->setCurrentIndex(1);
    page.findChild<QComboBox*>("cbIsdnPri1Syn")->setCurrentIndex(1);
    // Index 3 is Hungarian in the tone combos. A check that finds None has therefore seen the load
    // write it, and one that finds Hungarian has seen the combo left alone.
    for (const char* name :
         {"cbIsdnDial", "cbIsdnRing", "cbIsdnGenPri1", "cbIsdnGenPri2", "cbIsdnRingToPri2"})
        page.findChild<QComboBox*>(name)->setCurrentIndex(3);
    host.setRegisters(c.registers);
    ASSERT_TRUE(host.connectTelnet());
    // The routine is called directly instead of through the button, because its return value is
    // part of what is checked.
    EXPECT_EQ(page.isdnLoad(), c.result);
    EXPECT_EQ(host.state.sectionErrors, c.errors);
    c.check(*this);
}

// Each row spoils or shortens particular registers and expects lines for those alone. Where
// several fail, the lines stand in the order the load handles the settings, not the order of the
// row.
const LoadCase kLoadCases[] = {
    {"SipLeavesThePortType",
     {{"I00", "SIP"}},
     true,
     "",
     [](IsdnPageTest& t) {
         // TE and Slave are the values chosen before the load, so SIP leaves both combos as they
         // were.
         EXPECT_EQ(t.combo("cbIsdnPri1Type")->currentText(), "TE");
         EXPECT_EQ(t.combo("cbIsdnPri1Syn")->currentText(), "Slave");
     }},
    {"TypeWithoutSyncIsNt",
     {{"I00", "TE"}},
     false,
     "ISDN settings - ISDN PRI port type, synchronization\n",
     [](IsdnPageTest& t) {
         // Without a part after the slash the whole register counts as unreadable. The TE in it is
         // not used: port 1 falls back to NT and port 2 turns to TE.
         EXPECT_EQ(t.combo("cbIsdnPri1Type")->currentText(), "NT");
         EXPECT_EQ(t.label("lbIsdnPri2Type")->text(), "TE");
     }},
    {"MissingCausesTakeDefaults",
     {{"I05", "102,21"}},
     true,
     "ISDN settings - Selected module/GSM group is not ready\nISDN settings - No module/GSM group is ready\n",
     [](IsdnPageTest& t) {
         // The register holds two of its four causes. The missing third and fourth become 41 and
         // 42, with a line for each.
         EXPECT_EQ(t.edit("edIsdnSelected")->text(), "41");
         EXPECT_EQ(t.edit("edIsdnNomodule")->text(), "42");
     }},
    {"DeletionOffKeepsDayOne",
     {{"I09", "0,12,7"}},
     true,
     "",
     [](IsdnPageTest& t) {
         EXPECT_FALSE(t.check("cbIsdnAllow")->isChecked());
         // A day of 0 means deletion is off. The spin box then shows 1, and the flags and digits
         // after it are still read: 12 is 8 + 4, Hungarian and receive.
         EXPECT_EQ(t.spin("seIsdnDay")->value(), 1);
         EXPECT_FALSE(t.child<QPushButton>("Button1")->isEnabled());
         EXPECT_FALSE(t.label("lbIsdnDayValue")->isEnabled());
         EXPECT_TRUE(t.check("cbIsdnHungarian")->isChecked());
         EXPECT_TRUE(t.check("cbIsdnReceive")->isChecked());
         EXPECT_EQ(t.spin("seIsdnDigits")->value(), 7);
     }},
    {"UnreadableFunctions",
     {{"I09", "3,x,5"}},
     false,
     "ISDN settings - PRI function\n",
     [](IsdnPageTest& t) {
         // One bad number discards the whole register: neither the readable 3 for the day nor the
         // 5 for the digits is used, and both controls take defaults.
         EXPECT_EQ(t.spin("seIsdnDigits")->value(), 20);
         EXPECT_EQ(t.spin("seIsdnDay")->value(), 1);
         EXPECT_TRUE(t.check("cbIsdnAllow")->isChecked());
     }},
    {"TwoTonesOnly",
     {{"I08", "1,2"}},
     false,
     "ISDN settings - Dialtone to NT interface on empty SETUP, ring tone, generate disconnect tone to "
     "PRI1/2\n",
     [](IsdnPageTest& t) {
         EXPECT_EQ(t.combo("cbIsdnDial")->currentText(), "None");
         EXPECT_EQ(t.combo("cbIsdnRing")->currentText(), "None");
         EXPECT_EQ(t.combo("cbIsdnRingToPri2")->currentText(), "None");
         // With two tones out of five even the readable 1 and 2 are dropped. Dial, ring and ring
         // to PRI2 go to None, but this combo keeps the Hungarian set before the load.
         EXPECT_EQ(t.combo("cbIsdnGenPri1")->currentText(), "Hungarian");
     }},
    {"ToneFiveIsNone",
     {{"I08", "4,4,5,7,9"}},
     true,
     "",
     [](IsdnPageTest& t) {
         // Codes above 4 are accepted without an error line and shown as None, so a 5, or the 9 at
         // the end, does not make the load fail.
         EXPECT_EQ(t.combo("cbIsdnGenPri1")->currentText(), "None");
         EXPECT_EQ(t.combo("cbIsdnRingToPri2")->currentText(), "None");
         EXPECT_EQ(t.combo("cbIsdnRing")->currentText(), "English");
     }},
    {"MissingChannelsProgressAndPlans",
     {{"I04", "<none>"}, {"I06", "1,2"}, {"I03", "5"}},
     false,
     "ISDN settings - Channel number select, preffered channel\nISDN settings - Progress elements numbers\n"
     "ISDN settings - CDN, CGN\n",
     [](IsdnPageTest& t) {
         EXPECT_EQ(t.combo("cbIsdnPri1ChanSel")->currentText(), "Upwards");
         EXPECT_EQ(t.spin("seIsdnPri2ChanPref")->value(), 0);
         // A register that is too short is not used in part: "1,2" does not put 1 here, nor does
         // the single "5" reach the CDN field below.
         EXPECT_EQ(t.spin("seIsdnAck")->value(), 0);
         EXPECT_EQ(t.spin("seIsdnCDN")->value(), 0);
     }},
    {"UnreadableAssignment",
     {{"S90", "x"}, {"I01", "<none>"}},
     false,
     "ISDN settings - TEI address, CRC\nISDN settings - Assignment of GSM-channel\n",
     [](IsdnPageTest& t) { EXPECT_EQ(t.combo("cbIsdnGsm")->currentIndex(), 0); }},
    {"EmptyCauseTransferList",
     {{"G101", ""}},
     true,
     "",
     [](IsdnPageTest& t) { EXPECT_EQ(t.causes()->count(), 0); }},
};

// googletest needs the suffix of each case to be unique within the suite and free of spaces and
// punctuation, which matters when a row is added.
INSTANTIATE_TEST_SUITE_P(Registers, IsdnLoadCases, ::testing::ValuesIn(kLoadCases), CaseName());

// Each failure of the "AT&V" exchange gives its own line: the command not
// written whole, the answer without "OK", the assignment not readable.
struct AssignmentFailure {
    const char* name;
    // Runs once the link is up and the register and combo are set, so it can spoil a good state or
    // arrange for the link to drop midway.
    std::function<void(TestPageHost&)> arrange;
    QByteArray errors;
};
void PrintTo(const AssignmentFailure& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentFailures : public IsdnPageTest, public ::testing::WithParamInterface<AssignmentFailure>
{
};

TEST_P(AssignmentFailures, EveryFailureGivesItsLine)
{
    const AssignmentFailure& c = GetParam();
    host.gateway.emulator.setRegister("S90", "2");
    // The register says 2 and the combo shows item 3, so finding "Cyclical" afterwards means that
    // the default was written, not that an earlier value stayed.
    combo("cbIsdnGsm")->setCurrentIndex(3);
    ASSERT_TRUE(host.connectTelnet());
    c.arrange(host);

    EXPECT_FALSE(page.isdnLoad());

    // Both sides become std::string so that googletest prints readable text when they differ.
    EXPECT_EQ(host.state.sectionErrors.toStdString(), c.errors.toStdString());
    EXPECT_EQ(combo("cbIsdnGsm")->currentText(), "Cyclical");
}

// Must stay above the table, because objects at namespace scope in one source file are initialised
// from top to bottom and the rows join copies of this line.
const QByteArray kAssignmentLine = "ISDN settings - Assignment of GSM-channel\n";

// The lines add up. An answer without OK also holds no assignment, which makes two. A bad value in
// a good answer makes one. A short write adds its own line to the other two, which makes three,
// and the cause listing then fails on the write and on the OK.
const AssignmentFailure kAssignmentFailures[] = {
    {"AnswerWithoutOk",
     [](TestPageHost& h) { h.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&V")); },
     kAssignmentLine + kAssignmentLine},
    {"NotReadable", [](TestPageHost& h) { h.gateway.emulator.setRegister("S90", "two"); }, kAssignmentLine},
    // The link goes as the listing is sent: the answer read after the short
    // write holds no "OK" and no assignment; the cause listing fails alike.
    {"NotWrittenWhole", [](TestPageHost& h) { h.dropLinkOnProgress("AT&V"); },
     kAssignmentLine + kAssignmentLine + kAssignmentLine +
         "ISDN settings - Cause transfer\nISDN settings - Cause transfer\n"},
};

INSTANTIATE_TEST_SUITE_P(Listing, AssignmentFailures, ::testing::ValuesIn(kAssignmentFailures), CaseName());

TEST_F(IsdnPageTest, FailedCauseListingKeepsTheList)
{
    causes()->addItems({"5/6", "7/8"});
    // An empty register would empty the list if it were read, so the two pairs still being there
    // shows that a failed listing does not reach the list.
    host.gateway.emulator.setRegister("G101", "");
    // The pattern is exact, so the plain AT&V listing that carries the assignment still succeeds
    // and the cause line stands alone.
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&V0"));
    ASSERT_TRUE(host.connectTelnet());

    EXPECT_FALSE(page.isdnLoad());

    EXPECT_EQ(host.state.sectionErrors, "ISDN settings - Cause transfer\n");
    EXPECT_EQ(causeList(), (QStringList{"5/6", "7/8"}));
}

TEST_F(IsdnPageTest, FailedFirstListingChangesNothing)
{
    // This is the listing the load begins with. When it fails the load stops at once, which is why
    // one line is written and not one for each setting.
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::exact("AT&Vi"));
    ASSERT_TRUE(host.connectTelnet());
    edit("edIsdnLack")->setText("77");
    EXPECT_FALSE(page.isdnLoad());
    EXPECT_EQ(host.state.sectionErrors, "ISDN settings - All parametres\n");
    EXPECT_EQ(edit("edIsdnLack")->text(), "77");
}

// Values that differ from the emulator's start values everywhere.
void editEverything(IsdnPageTest& t)
{
    // Item 1 is Downwards, so with channel 3 the value to save is 32 + 3 = 35. Port 2 stays
    // Upwards and saves its 2 unchanged.
    t.pick("cbIsdnPri1ChanSel", 1);
    t.spin("seIsdnPri1ChanPref")->setValue(3);
    t.spin("seIsdnPri2ChanPref")->setValue(2);
    t.spin("seIsdnTei")->setValue(21);
    t.check("cbIsdnCrc")->setChecked(false);
    t.pick("cbIsdnGsm", 2);
    t.spin("seIsdnAck")->setValue(1);
    t.spin("seIsdnProc")->setValue(2);
    t.spin("seIsdnProg")->setValue(3);
    t.spin("seIsdnAlert")->setValue(4);
    t.edit("edIsdnLack")->setText("100");
    t.edit("edIsdnRestricted")->setText("31");
    t.edit("edIsdnSelected")->setText("34");
    t.edit("edIsdnNomodule")->setText("47");
    t.causes()->addItems({"16/17", "21/31"});
    t.check("cbIsdnAllow")->setChecked(true);
    t.spin("seIsdnDay")->setValue(32);
    // These two flags give 8 + 16 = 24. Receive is left unticked, so it adds nothing to the saved
    // number.
    t.check("cbIsdnHungarian")->setChecked(true);
    t.check("cbIsdnConnectAck")->setChecked(true);
    t.spin("seIsdnDigits")->setValue(9);
    // The combo index is the tone code, so these five picks are saved as 2,3,4,1,2.
    t.pick("cbIsdnDial", 2);
    t.pick("cbIsdnRing", 3);
    t.pick("cbIsdnGenPri1", 4);
    t.pick("cbIsdnGenPri2", 1);
    t.pick("cbIsdnRingToPri2", 2);
    t.spin("seIsdnCDN")->setValue(81);
    t.spin("seIsdnCGN")->setValue(97);
}

TEST_F(IsdnPageTest, SaveToGateSetsEveryRegister)
{
    ASSERT_TRUE(host.connectTelnet());
    editEverything(*this);
    // Forgets what was sent while connecting, so the port type check below sees the save's
    // commands alone.
    host.gateway.emulator.clearReceived();

    press("sbIsdnSave");

    EXPECT_EQ(host.lastMessage(), L(66));
    EXPECT_EQ(host.sentWith("AT%I00="), QList<QByteArray>{"AT%I00=NT/M"}) << "sent even when unchanged";
    // The port type is sent but equals what the gateway already has, so no restart or new
    // connection follows.
    EXPECT_EQ(host.reconnects, 0);
    EXPECT_EQ(host.reg("I04"), "35,2");
    EXPECT_EQ(host.reg("I01"), "21,0");
    EXPECT_EQ(host.reg("S90"), "2");
    EXPECT_EQ(host.reg("I06"), "1,2,3,4");
    EXPECT_EQ(host.reg("I05"), "100,31,34,47");
    EXPECT_EQ(host.reg("G101"), "16/17,21/31");
    EXPECT_EQ(host.reg("I09"), "32,24,9");
    EXPECT_EQ(host.reg("I08"), "2,3,4,1,2");
    EXPECT_EQ(host.reg("I03"), "81,97");
}

// A setting the gateway refuses three times writes its own line, the one
// the save names it by (which is not always the load's).
TEST_F(IsdnPageTest, EveryRefusedSettingWritesItsSaveLine)
{
    // Several texts differ from the load's for the same register: I06 says "number" here and
    // "numbers" there, and I05 has one line here but a line for each missing cause there.
    const struct {
        const char* command;
        QByteArray line;
    } cases[] = {
        {"AT%I04=", "ISDN settings - Channel number select, preffered channel\n"},
        {"AT%I01=", "ISDN settings - TEI address, CRC\n"},
        {"AT%S90=", "ISDN settings - Assignment of GSM-channel\n"},
        {"AT%I06=", "ISDN settings - Progress elements number\n"},
        {"AT%I05=", "ISDN settings - Error ISDN causes\n"},
        {"AT%G101=", "ISDN settings - Cause transfer\n"},
        {"AT%I09=", "ISDN settings - PRI function\n"},
        {"AT%I08=", "ISDN settings - Signalling tone\n"},
        {"AT%I03=", "ISDN settings - Numbering plan settings\n"},
    };
    ASSERT_TRUE(host.connectTelnet());
    for (const auto& c : cases) {
        // Faults and error lines would otherwise pile up from one round to the next. Each round
        // saves the whole page with one command refused, so exactly one line shows that the other
        // settings went through.
        host.gateway.emulator.clearFaults();
        host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::prefix(c.command));
        host.state.sectionErrors.clear();

        page.isdnSave();

        EXPECT_EQ(host.state.sectionErrors.toStdString(), c.line.toStdString()) << c.command;
    }
}

TEST_F(IsdnPageTest, DeletionSwitchedOffAndEmptyListAreSentAsSuch)
{
    // Starts with a pair in the register, so that finding it empty afterwards shows that an empty
    // list is really sent and not skipped.
    host.gateway.emulator.setRegister("G101", "1/2");
    ASSERT_TRUE(host.connectTelnet());
    check("cbIsdnAllow")->setChecked(true);
    spin("seIsdnDay")->setValue(12);
    check("cbIsdnAllow")->setChecked(false);

    EXPECT_TRUE(page.isdnSave());

    // The 12 set before deletion was switched off is not sent: the day goes out as 0. The second 0
    // means no flags, and 20 is the untouched digits value.
    EXPECT_EQ(host.reg("I09"), "0,0,20");
    EXPECT_EQ(host.reg("G101"), "");
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(IsdnPageTest, SipGatewayGetsNoPortType)
{
    host.gateway.emulator.setRegister("I00", "SIP");
    ASSERT_TRUE(host.connectTelnet());
    // The page now asks for TE, yet a gateway whose I00 reads SIP is sent no port type at all.
    pick("cbIsdnPri1Type", 1);
    EXPECT_TRUE(page.isdnSave());
    EXPECT_TRUE(host.sentWith("AT%I00").isEmpty());
    EXPECT_EQ(host.reg("I00"), "SIP");
}

TEST_F(IsdnPageTest, PortTypeChangeOverTelnetReconnectsAndGoesOn)
{
    ASSERT_TRUE(host.connectTelnet());
    pick("cbIsdnPri1Type", 1);
    pick("cbIsdnPri1Syn", 1);
    spin("seIsdnCDN")->setValue(44);

    EXPECT_TRUE(page.isdnSave());

    EXPECT_EQ(host.reg("I00"), "TE/S");
    EXPECT_EQ(host.reconnects, 1);
    EXPECT_EQ(host.reg("I03"), "44,0") << "the commands after the restart go over the new link";
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(IsdnPageTest, PortTypeChangeOverSerialLogsInAgain)
{
    host.gateway.emulator.setSerialLoginRequired(true);
    host.gateway.emulator.setEcho(true, false);
    ASSERT_TRUE(host.connectSerial());
    ASSERT_TRUE(host.loginAgain(QByteArray()));
    pick("cbIsdnPri1Type", 1);
    spin("seIsdnCGN")->setValue(55);

    EXPECT_TRUE(page.isdnSave());

    // The type changed but the sync combo did not, hence TE/M. The CGN in the next check is sent
    // after the restart, so it arrives only if the new login worked.
    EXPECT_EQ(host.reg("I00"), "TE/M");
    EXPECT_EQ(host.reg("I03"), "0,55");
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(IsdnPageTest, RefusedPortTypeIsReportedWithoutRestart)
{
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.addFault(FaultKind::Error, CommandPattern::prefix("AT%I00="));
    pick("cbIsdnPri1Type", 1);
    spin("seIsdnCDN")->setValue(12);

    page.isdnSave();

    EXPECT_EQ(host.reconnects, 0);
    EXPECT_EQ(host.state.sectionErrors, "ISDN settings - ISDN PRI port type\n");
    EXPECT_EQ(host.reg("I00"), "NT/M");
    // A refused port type does not end the save: the later settings are still sent. A failed login
    // after a restart does end it, as the next test shows.
    EXPECT_EQ(host.reg("I03"), "12,0");
}

TEST_F(IsdnPageTest, FailedLoginAfterSerialRestartStopsTheSave)
{
    host.gateway.emulator.setSerialLoginRequired(true);
    host.gateway.emulator.setEcho(true, false);
    ASSERT_TRUE(host.connectSerial());
    ASSERT_TRUE(host.loginAgain(QByteArray()));
    // Changed after the first login has succeeded, so that it is the login following the restart
    // that fails.
    host.gateway.emulator.setCredentials("other", "account");
    pick("cbIsdnPri1Type", 1);
    host.gateway.emulator.clearReceived();

    EXPECT_FALSE(page.isdnSave());

    EXPECT_TRUE(host.state.sectionErrors.endsWith("System settings - Incorrect login\n"));
    // The channel setting follows the port type, so its absence shows that the save stopped there.
    EXPECT_TRUE(host.sentWith("AT%I04").isEmpty());
}

TEST_F(IsdnPageTest, CheckPaintsEveryBadCauseRedAndSendsNothing)
{
    ASSERT_TRUE(host.connectTelnet());
    edit("edIsdnNomodule")->setText("");
    edit("edIsdnLack")->setText("1x");
    host.gateway.emulator.clearReceived();

    // The button is needed here because the check belongs to it: isdnSave called directly does not
    // paint the fields or show the message.
    press("sbIsdnSave");

    // Both bad fields are painted, so the check does not stop at the first one it finds.
    EXPECT_TRUE(isPaintedRed(edit("edIsdnNomodule")));
    EXPECT_TRUE(isPaintedRed(edit("edIsdnLack")));
    EXPECT_FALSE(isPaintedRed(edit("edIsdnRestricted")));
    EXPECT_EQ(host.lastMessage(), L(204));
    EXPECT_TRUE(host.gateway.emulator.receivedCommands().isEmpty());
    // Typing a valid cause takes the red away at once, without another save.
    edit("edIsdnNomodule")->setText("4");
    EXPECT_FALSE(isPaintedRed(edit("edIsdnNomodule")));
}

TEST_F(IsdnPageTest, SaveRoutineKeepsUnsendableCausesOffTheLink)
{
    // The whole-configuration save runs no check: the routine refuses itself.
    ASSERT_TRUE(host.connectTelnet());
    edit("edIsdnLack")->setText("1234");
    // The line break in the second item would end the G101 command and start another one. S98
    // keeping its 1111 below shows that no such command ran.
    causes()->addItems({"16/17", "1/2\r\nAT%S98=0"});
    host.gateway.emulator.clearReceived();

    page.isdnSave();

    EXPECT_TRUE(host.sentWith("AT%I05").isEmpty());
    EXPECT_TRUE(host.sentWith("AT%G101").isEmpty());
    EXPECT_EQ(host.reg("S98"), "1111");
    EXPECT_EQ(host.state.sectionErrors,
              "ISDN settings - Error ISDN causes\nISDN settings - Cause transfer\n");
}

TEST_F(IsdnPageTest, SaveToFileWritesWithoutTheCheckAndKeepsNinePairs)
{
    editEverything(*this);
    causes()->clear();
    for (int i = 1; i <= 9; ++i)
        causes()->addItem(QString("%1/%2").arg(i).arg(100 + i));
    edit("edIsdnNomodule")->setText("");

    press("sbIsdnSaveFile");

    EXPECT_EQ(host.lastMessage(), L(75));
    const IsdnRecord& d = host.state.parametres.isdn;
    EXPECT_EQ(d.causeCount, 9);
    // The index counts from zero, so this is the ninth and last pair.
    EXPECT_EQ(d.causes[8], "9/109");
    EXPECT_EQ(d.causeNoneReady, 0) << "an empty cause edit keeps the record's cause";
    EXPECT_EQ(d.pri1Channel, 35);
    EXPECT_EQ(d.statisticsDeleteDayPri, 32);
    EXPECT_EQ(d.priOptions, 24);
    IniFile ini(host.parameterFile());
    EXPECT_EQ(ini.readString("ISDN parametres", "G101", ""),
              "1/101,2/102,3/103,4/104,5/105,6/106,7/107,8/108,9/109");
    EXPECT_EQ(ini.readString("ISDN parametres", "I08", ""), "2,3,4,1,2");

    // Reads the file back through a second host and page that share nothing with the first. The
    // host is declared before the page, so it is destroyed after the page that refers to it.
    TestPageHost other;
    other.loadFromFile(host.parameterFile(), MaskAll);
    IsdnPage fresh(other);
    fresh.isdnLoadFile();
    EXPECT_EQ(fresh.findChild<QListWidget*>("lbIsdnCauses")->count(), 9);
    EXPECT_EQ(fresh.findChild<QComboBox*>("cbIsdnGsm")->currentIndex(), 2);
    EXPECT_EQ(fresh.findChild<SpinEdit*>("seIsdnCGN")->value(), 97);
}

TEST_F(IsdnPageTest, RecordToPageDecodesChannelsAndOddTones)
{
    IsdnRecord& d = host.state.parametres.isdn;
    d.pri1Type = 1;
    d.pri1Sync = 0;
    // 40 is 32 + 8, Downwards with channel 8. The 7 below is under 32, so port 2 is Upwards with
    // channel 7.
    d.pri1Channel = 40;
    d.pri2Channel = 7;
    d.disconnectTonePri1 = 5;
    d.statisticsDeleteDayPri = 0;
    d.causeCount = 40; // more than the record holds: only its entries show
    // Fills every slot, so the number of items shown depends on the limit and not on empty
    // entries.
    d.causes.fill("9/9");
    host.state.sectionDirty[DirtyIsdn] = false;

    page.isdnLoadFile();

    EXPECT_EQ(combo("cbIsdnPri1ChanSel")->currentText(), "Downwards");
    EXPECT_EQ(spin("seIsdnPri1ChanPref")->value(), 8);
    EXPECT_EQ(spin("seIsdnPri2ChanPref")->value(), 7);
    EXPECT_EQ(label("lbIsdnPri2Type")->text(), "NT");
    EXPECT_EQ(label("lbIsdnPri2Syn")->text(), "Slave");
    EXPECT_EQ(combo("cbIsdnGenPri1")->currentText(), "None");
    EXPECT_FALSE(check("cbIsdnAllow")->isChecked());
    EXPECT_EQ(spin("seIsdnDay")->value(), 1);
    EXPECT_EQ(causes()->count(), IsdnRecord::maxCauses);
    EXPECT_TRUE(host.state.sectionDirty[DirtyIsdn]);
}

TEST_F(IsdnPageTest, CauseListAddRemove)
{
    host.state.sectionDirty[DirtyIsdn] = false;
    answerCauseDialog(16, 17);
    press("sbIsdnCauseAdd");
    EXPECT_EQ(causeList(), QStringList{"16/17"});
    EXPECT_TRUE(host.state.sectionDirty[DirtyIsdn]);
    // The dialog belongs to the host and keeps its values after closing, so the entered cause can
    // still be read here.
    EXPECT_EQ(host.causeWindow.isdnCause()->value(), 16);

    host.state.sectionDirty[DirtyIsdn] = false;
    answerCauseDialog(16, 17);
    press("sbIsdnCauseAdd");
    EXPECT_EQ(causeList(), QStringList{"16/17"}) << "a pair is there once";
    // A refused duplicate changes nothing, so the section must not be marked as changed.
    EXPECT_FALSE(host.state.sectionDirty[DirtyIsdn]);

    press("sbIsdnCauseAdd"); // cancelled
    EXPECT_EQ(causes()->count(), 1);

    causes()->addItems({"2/3", "4/5"});
    causes()->setCurrentRow(0);
    press("sbIsdnCauseRemove");
    EXPECT_EQ(causeList(), (QStringList{"2/3", "4/5"}));
    // After a removal the selection stays on the same row, now holding the next pair. Removing the
    // last row moves it up to the one before.
    EXPECT_EQ(causes()->currentRow(), 0);
    causes()->setCurrentRow(1);
    press("sbIsdnCauseRemove");
    EXPECT_EQ(causeList(), QStringList{"2/3"});
    EXPECT_EQ(causes()->currentItem()->text(), "2/3");

    press("sbIsdnCauseRemoveAll");
    EXPECT_EQ(causes()->count(), 0);
    // With an empty list there is no current item, and the button must do nothing.
    press("sbIsdnCauseRemove");
    EXPECT_EQ(causes()->count(), 0);
}

TEST_F(IsdnPageTest, FullCauseListOpensNoDialog)
{
    for (int i = 1; i <= IsdnPage::maxAddedCauses; ++i)
        causes()->addItem(QString("%1/1").arg(i));
    // This answer is meant to stay unused. If the dialog did open, it would be accepted and add
    // 50/51, and the count below would show it.
    answerCauseDialog(50, 51);
    const int shownBefore = host.dialogsShown;

    press("sbIsdnCauseAdd");

    EXPECT_EQ(host.dialogsShown, shownBefore);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, L(76));
    EXPECT_EQ(host.messages[0].caption, L(47));
    EXPECT_EQ(causes()->count(), IsdnPage::maxAddedCauses);
}

TEST_F(IsdnPageTest, DayCodeFromTheDialog)
{
    // Button1 is disabled while deletion is off, and a click on a disabled button does nothing, so
    // this has to come first.
    check("cbIsdnAllow")->setChecked(true);
    host.dialogAnswers.push_back([](QDialog& d) {
        static_cast<DayCodeDialog&>(d).setDayCode(43);
        return int(QDialog::Accepted);
    });
    press("Button1");
    EXPECT_EQ(spin("seIsdnDay")->value(), 43);
    EXPECT_EQ(label("lbIsdnDayValue")->text().toLatin1(), "3. ");

    press("Button1"); // cancelled
    EXPECT_EQ(spin("seIsdnDay")->value(), 43);
}

TEST_F(IsdnPageTest, PortTwoShowsTheOtherItems)
{
    pick("cbIsdnPri1Type", 1);
    EXPECT_EQ(label("lbIsdnPri2Type")->text(), "NT");
    pick("cbIsdnPri1Syn", 1);
    EXPECT_EQ(label("lbIsdnPri2Syn")->text(), "Master");
    pick("cbIsdnPri1Type", 0);
    EXPECT_EQ(label("lbIsdnPri2Type")->text(), "TE");
}

TEST_F(IsdnPageTest, AssignmentItemsAndTonesKeepTheirChoiceOverALanguageSwitch)
{
    EXPECT_EQ(combo("cbIsdnGsm")->count(), 5);
    EXPECT_EQ(combo("cbIsdnGsm")->itemText(3), "Min free minutes");
    EXPECT_EQ(combo("cbIsdnGsm")->itemText(4), "From 1. module in group");
    EXPECT_EQ(label("lbIsdnGenPri1")->text(), "=Generate disconnect tone to PRI1 : ");
    pick("cbIsdnGsm", 4);
    pick("cbIsdnRing", 2);

    // Long enough for the highest index used below. Entries not set are empty texts, so the page
    // must cope with labels that have no text.
    std::vector<QByteArray> texts(1100);
    texts[902] = "Od 1. modulu";
    texts[300] = "Cesky";
    page.applyLabels(Labels(std::move(texts)));

    // The item texts are replaced but the chosen index stays, because the index is the value that
    // gets saved.
    EXPECT_EQ(combo("cbIsdnGsm")->currentIndex(), 4);
    EXPECT_EQ(combo("cbIsdnGsm")->currentText(), "Od 1. modulu");
    EXPECT_EQ(combo("cbIsdnRing")->currentText(), "Cesky");
    // TE keeps its text although almost all of the new labels are empty, so this item does not
    // come from the language table.
    EXPECT_EQ(combo("cbIsdnPri1Type")->itemText(1), "TE");
}

} // namespace
