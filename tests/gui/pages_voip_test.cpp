/*
 * Runs the VoIP page against an emulated gateway and checks both directions of its data. On load,
 * the gateway's E registers pass into the widgets and into the record
 * host.state.parametres.ethernet; on save, the widgets go through that record to AT%E commands or
 * to the parameter file. The tests read the outcome back from emulator registers, sent commands,
 * progress lines, the file, and the error text in host.state.sectionErrors. Tables of cases feed
 * the parameterised suites, and their fixtures derive from one page fixture. A test that talks to
 * the gateway has to connect by telnet before it loads or saves.
 */
#include "pages_fixture.h"
#include "support/linksettings.h"

#include "link/commlog.h"
#include "pages/interface/configpage.h"
#include "pages/interface/voippage.h"
#include "params/paramfile.h"
#include "platform/inifile.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

// Its helpers are public because the check functions in the case tables and editEverything() reach
// them from outside, through a VoipPageTest reference.
class VoipPageTest : public PageTest<VoipPage>
{
  public:
    QRadioButton* radio(const char* name) { return child<QRadioButton>(name); }
    // Delivers the event straight to the widget and returns once it is handled, so a test needs no
    // visible window or real keyboard focus. The event may live on the stack because sendEvent()
    // takes no ownership.
    void focusIn(QWidget* w)
    {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w, &in);
    }
    void focusOut(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &out);
    }
    // Focus in, a new text in place of the old, focus out: as when the
    // operator edits and leaves.
    void typeAndLeave(const char* name, const QString& text)
    {
        focusIn(edit(name));
        // insert() replaces a selection but otherwise adds at the cursor: without selectAll(),
        // typing "8002" over "8000" would join the two. With an empty text the selection is just
        // deleted, which leaves the field empty.
        edit(name)->selectAll();
        edit(name)->insert(text);
        focusOut(edit(name));
    }
};

// Covers the full load path once, with nearly every register set to a value that can be told from
// a default. Values are checked twice, first in the widgets and then in the record, since a later
// save to file relies on the record as well.
TEST_F(VoipPageTest, LoadFromGateFillsThePageAndTheRecord)
{
    host.setRegisters({{"E01", "18,8"},
                       {"E02", "900,20,120"},
                       {"E03", "9000,9100"},
                       {"E08", "66,2"},
                       {"E09", "12"},
                       {"E10", "10.0.0.10:5070"},
                       {"E11", "10.0.0.11:5060"},
                       {"E12", "10.0.0.12:2427"},
                       {"E14", "10.0.0.14:5062"},
                       {"E16", "10.0.0.16"},
                       {"E17", "10.0.0.17:3478"},
                       {"E20", "6,1"},
                       {"E23", "3,3"},
                       {"E29", "5,0"},
                       {"E41", "10.0.1.41"},
                       {"E47", "10.0.1.47"},
                       {"E81", "sip.example.org"},
                       {"E82", "gate-one"}});
    // Credentials from an earlier file: the gateway never lists them.
    host.state.parametres.ethernet.sipUser = "olduser";
    // Old credentials are planted in both the record and the edits, so the empty results below
    // prove that a load clears them in both places.
    host.state.parametres.ethernet.sipPassword = "oldsecret";
    edit("edEthernetUser")->setText("olduser");
    edit("edEthernetPassword")->setText("oldsecret");
    ASSERT_TRUE(host.connectTelnet());

    press("sbEthernetLoad");

    EXPECT_EQ(host.lastMessage(), L(61));
    EXPECT_EQ(spin("seEthernetDay")->value(), 12);
    EXPECT_EQ(edit("edEthernetExpires")->text(), "900");
    // E02 holds expiry, registration retry and STUN request interval in that order, so
    // "900,20,120" puts 20 here and 120 in the request field.
    EXPECT_EQ(edit("edEthernetRegistration")->text(), "20");
    EXPECT_EQ(edit("edEthernetRequest")->text(), "120");
    EXPECT_EQ(edit("edEthernetRegisterDomain")->text(), "sip.example.org");
    EXPECT_EQ(edit("edEthernetName")->text(), "gate-one");
    EXPECT_EQ(edit("edEthernetUser")->text(), "");
    EXPECT_EQ(edit("edEthernetPassword")->text(), "");
    // The first item of E08 is a sum of option bits: 66 is 64 + 2, which ticks this box and
    // selects rbEthernetTo. The second item, 2, picks the dial tone entry.
    EXPECT_TRUE(check("cbEthernetSend180")->isChecked());
    EXPECT_FALSE(check("cbEthernetSend200")->isChecked());
    EXPECT_TRUE(radio("rbEthernetTo")->isChecked());
    EXPECT_EQ(combo("cbEthernetDialToVoip")->currentText(), "Czech");
    EXPECT_EQ(edit("edEthernetSipProxyIP")->text(), "10.0.0.10");
    EXPECT_EQ(edit("edEthernetDefault1")->text(), "5070");
    // The box tells whether the port is the default one. E10 carries 5070, so it is off and the
    // port can be edited; E11 carries 5060, so its box is on and the port field is locked.
    EXPECT_FALSE(check("cbEthernetDefault1")->isChecked());
    EXPECT_TRUE(edit("edEthernetDefault1")->isEnabled());
    EXPECT_EQ(edit("edEthernetSipProxyGsm")->text(), "10.0.0.11");
    EXPECT_TRUE(check("cbEthernetDefault2")->isChecked());
    EXPECT_FALSE(edit("edEthernetDefault2")->isEnabled());
    EXPECT_EQ(edit("edEthernetSipRegister")->text(), "10.0.0.14");
    EXPECT_EQ(edit("edEthernetDefault3")->text(), "5062");
    EXPECT_EQ(edit("edEthernetNatFirewall")->text(), "10.0.0.16");
    EXPECT_EQ(edit("edEthernetStunServer")->text(), "10.0.0.17");
    EXPECT_TRUE(check("cbEthernetDefault4")->isChecked());
    // The port 2427 given in E12 is dropped: the page and the record keep the bare MGCP address.
    EXPECT_EQ(edit("edEthernetMgcp")->text(), "10.0.0.12");
    EXPECT_EQ(combo("cbEthernetPriority1")->currentText(), "G-729 (18)");
    EXPECT_EQ(combo("cbEthernetPriority2")->currentText(), "G-711a (8)");
    EXPECT_EQ(combo("cbEthernetPriority3")->currentText(), "---");
    EXPECT_EQ(combo("cbEthernetPriority4")->currentText(), "---");
    EXPECT_EQ(edit("edEthernetFirst")->text(), "9000");
    EXPECT_EQ(edit("edEthernetLast")->text(), "9100");
    EXPECT_EQ(spin("seEthernetCodecs1")->value(), 6);
    EXPECT_TRUE(check("cbEthernetCodecs1")->isChecked());
    EXPECT_EQ(spin("seEthernetCodecs2")->value(), 3);
    // The second item of E23 joins two settings: bit 0 is the VAD tick and bit 1 the low rate. The
    // value 3 therefore gives VAD on and 5.3 kbps, while 2 would give the low rate alone.
    EXPECT_TRUE(check("cbEthernetCodecs2")->isChecked());
    EXPECT_EQ(combo("cbEthernetBitrate")->currentText(), "5.3 kbps");
    EXPECT_EQ(spin("seEthernetCodecs3")->value(), 5);
    EXPECT_FALSE(check("cbEthernetCodecs3")->isChecked());
    // Values read from the gateway count as unsaved changes of the VoIP section.
    EXPECT_TRUE(host.state.sectionDirty[DirtyVoip]);

    const EthernetRecord& e = host.state.parametres.ethernet;
    // Unused priorities are stored as -1 and shown as "---", so the two codecs of "18,8" still
    // fill a list of four.
    EXPECT_EQ(e.codecPriority, (std::array<qint32, 4>{18, 8, -1, -1}));
    EXPECT_EQ(e.sipFlags, 66);
    EXPECT_EQ(e.dialToneToVoip, 2);
    EXPECT_EQ(e.statisticsDeleteDay, 12);
    EXPECT_EQ(e.registrationExpires, 900);
    EXPECT_EQ(e.stunRequestInterval, 120);
    EXPECT_EQ(e.sipProxyIpToGsmPort, 5070);
    EXPECT_EQ(e.sipRegisterPort, 5062);
    EXPECT_EQ(e.mgcpGateway, "10.0.0.12");
    EXPECT_EQ(e.g723LowRate, 1);
    EXPECT_EQ(e.g723Vad, 1);
    EXPECT_EQ(e.sipName, "gate-one");
    EXPECT_EQ(e.sipProxyAddresses, (QList<QByteArray>{"0.0.0.0", "10.0.1.41", "0.0.0.0", "0.0.0.0", "0.0.0.0",
                                                      "0.0.0.0", "0.0.0.0", "10.0.1.47"}));
    EXPECT_TRUE(e.sipUser.isEmpty());
    EXPECT_TRUE(e.sipPassword.isEmpty());

    // A later save to file keeps no credentials of the earlier file.
    press("sbEthernetSaveFile");
    EXPECT_EQ(host.lastMessage(), L(75));
    QFile file(host.parameterFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("olduser"));
    EXPECT_FALSE(written.contains("oldsecret"));
    EXPECT_TRUE(written.contains("E82=gate-one"));
}

using LoadCase = RegisterLoadCase<VoipPageTest>;

// Joins the page fixture with the parameter, so a case's check function can receive the running
// test as a VoipPageTest.
class VoipLoadCases : public VoipPageTest, public ::testing::WithParamInterface<LoadCase>
{
};

// Loads through ethernetLoad() itself and not through the button. Each case expects exact error
// text as well as values, so a register that silently falls back to a default differs from one
// that also reports a line.
TEST_P(VoipLoadCases, RegisterGivesValueOrDefaultAndItsLine)
{
    runLoadCase(*this, GetParam(), [this] { return page.ethernetLoad(); });
}

const LoadCase kLoadCases[] = {
    {"OneOptionItemMeansNoDialTone",
     {{"E08", "0"}},
     "",
     [](VoipPageTest& t) {
         EXPECT_FALSE(t.check("cbEthernetSend180")->isChecked());
         EXPECT_FALSE(t.check("cbEthernetReplaceClip")->isChecked());
         EXPECT_TRUE(t.radio("rbEthernetInvite")->isChecked());
         EXPECT_EQ(t.combo("cbEthernetDialToVoip")->currentText(), "None");
     }},
    {"UnreadableOptionsKeepTheDialTone",
     {{"E08", "x,3"}},
     "VoIP settings - SIP protocol settings\n",
     [](VoipPageTest& t) {
         // The second item, 3, could be read on its own, yet it is not used once the bits before
         // it are unreadable: the selection stays at 0.
         EXPECT_EQ(t.combo("cbEthernetDialToVoip")->currentIndex(), 0);
         EXPECT_TRUE(t.radio("rbEthernetInvite")->isChecked());
     }},
    {"G723RateWithoutVad",
     {{"E23", "2,2"}},
     "",
     [](VoipPageTest& t) {
         EXPECT_EQ(t.spin("seEthernetCodecs2")->value(), 2);
         EXPECT_EQ(t.combo("cbEthernetBitrate")->currentIndex(), 1);
         EXPECT_FALSE(t.check("cbEthernetCodecs2")->isChecked());
     }},
    {"FiveCodecsStoreFour",
     {{"E01", "4,18,0,8,8"}},
     "",
     [](VoipPageTest& t) {
         // Only the first four items are stored. The fifth, a repeated 8, is dropped without an
         // error line.
         EXPECT_EQ(t.host.state.parametres.ethernet.codecPriority, (std::array<qint32, 4>{4, 18, 0, 8}));
         EXPECT_EQ(t.combo("cbEthernetPriority4")->currentText(), "G-711a (8)");
     }},
    {"NoCodecsLeavePriorityOne",
     {{"E01", ""}},
     "",
     [](VoipPageTest& t) {
         EXPECT_EQ(t.combo("cbEthernetPriority1")->currentIndex(), 0);
         for (const char* name : {"cbEthernetPriority2", "cbEthernetPriority3", "cbEthernetPriority4"})
             EXPECT_EQ(t.combo(name)->currentText(), "---");
         // Index 0 means different things here: the first combo has no "---" entry, so 0 is its
         // first codec, while in the other three 0 is "---".
         EXPECT_EQ(t.page.priorityIndexes(), (codecpriority::Items{0, 0, 0, 0}));
     }},
    {"BlocksAboveTheLimitAreClamped",
     {{"E20", "15,1"}},
     "",
     [](VoipPageTest& t) {
         // 15 is cut to the limit of 12 and no line is reported. The VAD item after it is still
         // taken.
         EXPECT_EQ(t.spin("seEthernetCodecs1")->value(), 12);
         EXPECT_TRUE(t.check("cbEthernetCodecs1")->isChecked());
     }},
    {"MissingRegistrationTimes",
     {{"E02", "<none>"}},
     "VoIP settings - Registration expires\nVoIP settings - Reatempt registration\n"
     "VoIP settings - Next STUN server request\n",
     [](VoipPageTest& t) {
         // One missing register yields three lines, one for each value it carries, and each field
         // takes its own default.
         EXPECT_EQ(t.edit("edEthernetExpires")->text(), "600");
         EXPECT_EQ(t.edit("edEthernetRegistration")->text(), "10");
         EXPECT_EQ(t.edit("edEthernetRequest")->text(), "600");
     }},
    {"MissingCodecSettings",
     {{"E20", "<none>"}, {"E29", "7"}},
     "VoIP settings - G711\nVoIP settings - G711 VAD\nVoIP settings - G729 VAD\n",
     [](VoipPageTest& t) {
         // E20 is missing as a whole and gives two lines, with 4 as the default block count. E29
         // has its first item, 7, so only its VAD is reported.
         EXPECT_EQ(t.spin("seEthernetCodecs1")->value(), 4);
         EXPECT_EQ(t.spin("seEthernetCodecs3")->value(), 7);
     }},
    {"MissingDayAndPorts",
     {{"E09", "<none>"}, {"E03", "8100"}},
     "VoIP settings - day of deleting stats\nVoIP settings - Last RTP port\n",
     [](VoipPageTest& t) {
         EXPECT_EQ(t.spin("seEthernetDay")->value(), 0);
         EXPECT_EQ(t.edit("edEthernetFirst")->text(), "8100");
         // The single item of E03 is the first port. The last port takes its default 8998 and is
         // the only one of the two reported.
         EXPECT_EQ(t.edit("edEthernetLast")->text(), "8998");
     }},
    {"EndpointWithoutPortOrMissingTakesTheDefaultPort",
     {{"E10", "10.1.1.1"}, {"E17", "<none>"}, {"E12", "<none>"}},
     "",
     [](VoipPageTest& t) {
         EXPECT_EQ(t.edit("edEthernetSipProxyIP")->text(), "10.1.1.1");
         EXPECT_EQ(t.edit("edEthernetDefault1")->text(), "5060");
         // An address without a port is completed with the default port, which also ticks the box.
         // Missing endpoints behave the same way and, unlike missing timers, add no error line.
         EXPECT_TRUE(t.check("cbEthernetDefault1")->isChecked());
         EXPECT_EQ(t.edit("edEthernetDefault4")->text(), "3478");
         EXPECT_EQ(t.edit("edEthernetMgcp")->text(), "");
         EXPECT_TRUE(t.child<QPushButton>("sbEthernetLoad")->isEnabled());
     }},
};

// The last argument supplies the test names. GoogleTest requires them to be unique within the
// suite and made of letters, digits and underscores, so a new case needs a name of that form.
INSTANTIATE_TEST_SUITE_P(Registers, VoipLoadCases, ::testing::ValuesIn(kLoadCases), CaseName());

// When the listing command itself fails, nothing may be applied. The page reports one line for all
// parameters in place of one per register, and the credentials, which a successful load would
// clear, stay as they were.
TEST_F(VoipPageTest, FailedListingKeepsPageAndRecord)
{
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&VE"));
    edit("edEthernetName")->setText("kept");
    host.state.parametres.ethernet.sipUser = "keptuser";

    press("sbEthernetLoad");

    EXPECT_EQ(host.lastMessage(), L(218) + "\nVoIP settings - All parametres\n");
    EXPECT_EQ(edit("edEthernetName")->text(), "kept");
    EXPECT_EQ(host.state.parametres.ethernet.sipUser, "keptuser");
}

// Fills every control with values that differ from the emulator's.
void editEverything(VoipPageTest& t)
{
    t.spin("seEthernetDay")->setValue(17);
    t.edit("edEthernetExpires")->setText("1200");
    t.edit("edEthernetRegistration")->setText("30");
    t.edit("edEthernetRequest")->setText("300");
    t.edit("edEthernetRegisterDomain")->setText("voip.example.net");
    t.edit("edEthernetName")->setText("branch7");
    t.edit("edEthernetUser")->setText("alice");
    t.edit("edEthernetPassword")->setText("s3cret!");
    t.check("cbEthernetSend180")->setChecked(true);
    t.check("cbEthernetReplaceClip")->setChecked(true);
    t.radio("rbEthernetTo")->setChecked(true);
    t.pick("cbEthernetDialToVoip", 3);
    t.edit("edEthernetSipProxyIP")->setText("10.2.0.10");
    // The default port box has to be off for 5080 to stay, since ticking it puts the default port
    // back. The other port boxes are left alone, so their endpoints go out with 5060 or 3478.
    t.check("cbEthernetDefault1")->setChecked(false);
    t.edit("edEthernetDefault1")->setText("5080");
    t.edit("edEthernetSipProxyGsm")->setText("10.2.0.11");
    t.edit("edEthernetSipRegister")->setText("10.2.0.14");
    t.edit("edEthernetNatFirewall")->setText("10.2.0.16");
    t.edit("edEthernetStunServer")->setText("10.2.0.17");
    t.edit("edEthernetMgcp")->setText("10.2.0.12");
    // Priority 1 is set first, because choosing a codec there that a lower priority holds resets
    // priorities 2 to 4. It has no "---" entry, so G-729 is index 2 here but 3 in the combos below
    // it.
    t.pick("cbEthernetPriority1", 2); // G-729
    t.pick("cbEthernetPriority2", 1); // G-711a
    t.pick("cbEthernetPriority3", 0); // ---
    t.edit("edEthernetFirst")->setText("10000");
    t.edit("edEthernetLast")->setText("10200");
    t.spin("seEthernetCodecs1")->setValue(8);
    t.check("cbEthernetCodecs1")->setChecked(true);
    t.spin("seEthernetCodecs2")->setValue(2);
    t.pick("cbEthernetBitrate", 1);
    t.spin("seEthernetCodecs3")->setValue(9);
    t.host.state.parametres.ethernet.sipProxyAddresses = {"10.3.0.40", "10.3.0.41", "0.0.0.0", "0.0.0.0",
                                                          "0.0.0.0",   "0.0.0.0",   "0.0.0.0", "10.3.0.47"};
}

// Follows the values of editEverything() through the save button into the emulator's registers,
// then checks that the record was updated on the way.
TEST_F(VoipPageTest, SaveToGateSetsEveryRegister)
{
    ASSERT_TRUE(host.connectTelnet());
    editEverything(*this);

    press("sbEthernetSave");

    EXPECT_EQ(host.lastMessage(), L(66));
    EXPECT_EQ(host.reg("E09"), "17");
    // The bits are 66 for Send180 and rbEthernetTo plus 16 for ReplaceClip, which makes 82; the 3
    // is the dial tone index.
    EXPECT_EQ(host.reg("E08"), "82,3");
    EXPECT_EQ(host.reg("E10"), "10.2.0.10:5080");
    EXPECT_EQ(host.reg("E11"), "10.2.0.11:5060");
    EXPECT_EQ(host.reg("E14"), "10.2.0.14:5060");
    EXPECT_EQ(host.reg("E16"), "10.2.0.16");
    EXPECT_EQ(host.reg("E17"), "10.2.0.17:3478");
    EXPECT_EQ(host.reg("E12"), "10.2.0.12");
    EXPECT_EQ(host.reg("E02"), "1200,30,300");
    // On the link the user name and password are joined by a slash; the parameter file separates
    // them with a comma.
    EXPECT_EQ(host.reg("E80"), "alice/s3cret!");
    EXPECT_EQ(host.reg("E81"), "voip.example.net");
    EXPECT_EQ(host.reg("E82"), "branch7");
    // Priorities set to "---" are left out of the command, so the -1 entries of the record never
    // reach the gateway.
    EXPECT_EQ(host.reg("E01"), "18,8");
    EXPECT_EQ(host.reg("E03"), "10000,10200");
    EXPECT_EQ(host.reg("E20"), "8,1");
    EXPECT_EQ(host.reg("E23"), "2,2");
    EXPECT_EQ(host.reg("E29"), "9,0");
    EXPECT_EQ(host.reg("E40"), "10.3.0.40");
    EXPECT_EQ(host.reg("E42"), "0.0.0.0");
    EXPECT_EQ(host.reg("E47"), "10.3.0.47");

    // The record follows the page, so a reload and a file agree with it.
    const EthernetRecord& e = host.state.parametres.ethernet;
    EXPECT_EQ(e.sipUser, "alice");
    EXPECT_EQ(e.codecPriority, (std::array<qint32, 4>{18, 8, -1, -1}));
    EXPECT_EQ(e.sipFlags, 82);
    EXPECT_EQ(e.dialToneToVoip, 3);
    EXPECT_EQ(e.sipProxyIpToGsmPort, 5080);
}

// The registers are checked first to prove that the three codec commands did go out; otherwise
// their absence from the progress lines would also fit a save that never sent them.
TEST_F(VoipPageTest, CodecSettingsGoOutWithoutTheProgressLine)
{
    ASSERT_TRUE(host.connectTelnet());
    editEverything(*this);

    EXPECT_TRUE(page.ethernetSave());

    EXPECT_EQ(host.reg("E20"), "8,1");
    EXPECT_EQ(host.reg("E23"), "2,2");
    EXPECT_EQ(host.reg("E29"), "9,0");
    EXPECT_TRUE(host.progressLines.contains("AT%E09=17"));
    EXPECT_TRUE(host.progressLines.contains("AT%E81=voip.example.net"));
    for (const QByteArray& line : host.progressLines)
        for (const char* codec : {"AT%E20", "AT%E23", "AT%E29"})
            EXPECT_FALSE(line.startsWith(codec)) << line.constData();
}

// The lines of a save whose commands fail: a command not written whole
// gives its write line and, as its answer is still read and holds no "OK",
// its answer line; the retried commands give their one line.
struct SaveFailure {
    const char* name;
    std::function<void(TestPageHost&)> arrange;
    QList<QByteArray> errors;
};
// GoogleTest finds this overload by argument lookup and prints the case name in a failure message,
// since the struct holds a function it has no readable form for.
void PrintTo(const SaveFailure& c, std::ostream* os)
{
    *os << c.name;
}

class VoipSaveFailures : public VoipPageTest, public ::testing::WithParamInterface<SaveFailure>
{
};

// Compares the whole error text, so the order, the repeats and the spacing of the lines count as
// much as their wording. A reordered command sequence in the save breaks this test even if every
// command still fails properly.
TEST_P(VoipSaveFailures, EveryFailureGivesItsOwnLine)
{
    const SaveFailure& c = GetParam();
    ASSERT_TRUE(host.connectTelnet());
    editEverything(*this);
    host.state.parametres.ethernet.sipProxyAddresses = {"10.3.0.40"};
    // The failure is arranged after connecting and editing, so it strikes the save alone and
    // leaves the setup above intact.
    c.arrange(host);

    page.ethernetSave();

    // As std::string, a mismatch is printed by GoogleTest as readable text.
    EXPECT_EQ(host.state.sectionErrors.toStdString(), c.errors.join().toStdString());
}

// The save words this line differently from the load, which reports "day of deleting stats", so
// the two sets of expected texts cannot share constants.
const QByteArray kDayLine = "VoIP settings - Day of deleting statistics\n";
const QByteArray kTimesLine =
    "VoIP settings - Registration expires, reatempt registration, STUN server request\n";

// The first case answers with errors, so each command gives one line; its prefixes take in E10 to
// E17 and E20 to E29 but not E01, E02 or E09. The second drops the link at the first command, so
// all that follow fail too. Name, codec priority and RTP ports appear once there because they are
// the retried commands. The write line and the answer line of one command may differ in spacing,
// and the comparison sees that.
const SaveFailure kSaveFailures[] = {
    {"AnswersWithoutOk",
     [](TestPageHost& h) {
         h.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%E1"));
         h.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%E2"));
     },
     {"VoIP settings - SIP proxy(IP -> GSM)\n", "VoIP settings - SIP proxy(GSM -> IP)\n",
      "VoIP settings - SIP register\n", "VoIP settings - NAT firewall\n", "VoIP settings - STUN server\n",
      "VoIP settings - MGCP gateway\n", "Ethernet settings - Codec settings G711\n",
      "Ethernet settings - Codec settings G723\n", "Ethernet settings - Codec settings G729\n"}},
    {"NotWrittenWhole",
     [](TestPageHost& h) { h.dropLinkOnProgress("AT%E09=17"); },
     {kDayLine, kDayLine,
      // The two-value form unanswered, then the bits alone.
      "VoIP settings - SIP protocol settings, Dial tone to VoIP\n",
      "VoIP settings - SIP protocol settings, Dial tone to VoIP\n", "VoIP settings - SIP protocol settings\n",
      "VoIP settings - SIP proxy (IP -> GSM)\n", "VoIP settings - SIP proxy(IP -> GSM)\n",
      "VoIP settings - SIP proxy(GSM -> IP)\n", "VoIP settings - SIP proxy(GSM -> IP)\n",
      "VoIP settings - SIP register\n", "VoIP settings - SIP register\n", "VoIP settings - NAT firewall\n",
      "VoIP settings - NAT firewall\n", "VoIP settings - STUN  server\n", "VoIP settings - STUN server\n",
      "VoIP settings - MGCP gateway\n", "VoIP settings - MGCP gateway\n", kTimesLine, kTimesLine,
      "VoIP settings - Username, password\n", "VoIP settings - Username, password\n",
      "VoIP settings - Register domain\n", "VoIP settings - Register domain\n", "VoIP settings - Name\n",
      "VoIP settings - Codecs priority\n", "VoIP settings - First RTP port, last RTP port\n",
      "Ethernet settings - Codec settings G711\n", "Ethernet settings - Codec settings G711\n",
      "Ethernet settings - Codec settings G723\n", "Ethernet settings - Codec settings G723\n",
      "Ethernet settings - Codec settings G729\n", "Ethernet settings - Codec settings G729\n",
      "VoIP settings - SIP proxy (IP -> GSM) additional IP addresses\n"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, VoipSaveFailures, ::testing::ValuesIn(kSaveFailures), CaseName());

// The password must reach the gateway in full and yet appear neither on the progress line nor in
// the log. The register check covers the first half, the searches for "s3cret" the second.
TEST_F(VoipPageTest, CredentialsAreMaskedOnTheProgressLineAndInTheLog)
{
    ASSERT_TRUE(host.connectTelnet());
    Link& link = host.gateway.link;
    link.setLogFile(std::make_shared<CommLog>());
    ASSERT_TRUE(link.record().logFile->open(host.path("log.txt")));
    // Logging is switched on after the log file has been attached and opened, so the commands of
    // the save have somewhere to go.
    changeLinkSettings(link, [&](rz::CommSettings& s) { s.logEnabled = true; });
    editEverything(*this);

    EXPECT_TRUE(page.ethernetSave());
    // Closing the log flushes it; the test reads the same file by its path further down.
    link.record().logFile->close();

    EXPECT_EQ(host.reg("E80"), "alice/s3cret!");
    // Records that a credentials line was displayed at all. Without it the loop would also pass if
    // the command had left no progress line.
    bool shown = false;
    for (const QByteArray& line : host.progressLines) {
        EXPECT_FALSE(line.contains("s3cret")) << line.constData();
        shown = shown || line.startsWith("AT%E80=");
    }
    EXPECT_TRUE(shown);
    QFile log(host.path("log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    EXPECT_TRUE(logged.contains("AT%E80=")) << "the command is in the LOG";
    EXPECT_FALSE(logged.contains("s3cret"));
}

// Models a gateway that takes a single value for E08. The save tries "4,1", is refused and falls
// back to "4": the option bits arrive, the dial tone does not. As the second form succeeds, no
// error line is left.
TEST_F(VoipPageTest, RefusedTwoValueOptionsAreSentAsBitsAlone)
{
    host.gateway.emulator.setOneValueE08(true);
    ASSERT_TRUE(host.connectTelnet());
    check("cbEthernetSend200")->setChecked(true);
    pick("cbEthernetDialToVoip", 1);

    EXPECT_TRUE(page.ethernetSave());

    EXPECT_EQ(host.reg("E08"), "4");
    EXPECT_EQ(host.sentWith("AT%E08="), (QList<QByteArray>{"AT%E08=4,1", "AT%E08=4"}));
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

// Both forms are answered with an error here, yet only one line results: the refused first form
// merely starts the fallback. The otherwise untouched page also shows that an empty user name with
// an empty password is no error.
TEST_F(VoipPageTest, OptionsRefusedInBothFormsGiveTheOptionsLine)
{
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%E08="));
    page.ethernetSave();
    EXPECT_EQ(host.state.sectionErrors, "VoIP settings - SIP protocol settings\n");
}

// Empty fields are treated in two ways. An empty address or incomplete credentials send no
// command, so the gateway keeps its old value, whereas an empty register domain is sent and erases
// "old.example.org". A user name without a password is reported as well.
TEST_F(VoipPageTest, EmptyAddressesAndMissingPasswordSendNothingForThem)
{
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.setRegister("E81", "old.example.org");
    // Forgets what was received so far, so the searches below see the commands of this save alone.
    host.gateway.emulator.clearReceived();
    edit("edEthernetUser")->setText("bob");

    page.ethernetSave();

    for (const char* reg : {"AT%E10", "AT%E11", "AT%E14", "AT%E16", "AT%E17", "AT%E12", "AT%E80"})
        EXPECT_TRUE(host.sentWith(reg).isEmpty()) << reg;
    EXPECT_EQ(host.reg("E81"), "");
    EXPECT_EQ(host.state.sectionErrors, "VoIP settings - Username, password (Password is missing)\n");
}

class VoipRefusedValues : public VoipPageTest, public ::testing::WithParamInterface<RefusedValue>
{
};

// Puts one bad value into one edit and expects both the gateway save and the file save to refuse
// it.
TEST_P(VoipRefusedValues, CheckPaintsRedAndNothingIsSentOrWritten)
{
    ASSERT_TRUE(host.connectTelnet());
    expectRefusedByBothSaves(host, *this, GetParam(), "sbEthernetSave", "sbEthernetSaveFile");
}

// The last item is the extra message text, present only for the two values with control
// characters. The line break matters most: sent as it is, the password would end its command after
// "pw" and "AT%E09=3" would run as a command of its own.
const RefusedValue kRefusedCases[] = {
    {"EmptyExpiry", "edEthernetExpires", "", ""},
    {"EmptyPort", "edEthernetDefault3", "", ""},
    {"EmptyLastRtpPort", "edEthernetLast", "", ""},
    {"PortThatIsNoNumber", "edEthernetFirst", "80a0", ""},
    {"PasswordWithLineBreak", "edEthernetPassword", "pw\r\nAT%E09=3", "\n" + L(1071) + "\n"},
    {"NameWithControlCharacter", "edEthernetName", "gate\tone", "\n" + L(1071) + "\n"},
};

INSTANTIATE_TEST_SUITE_P(Values, VoipRefusedValues, ::testing::ValuesIn(kRefusedCases), CaseName());

// The limit applies to the whole command, not to one field: one more password character makes 64
// and the check fails. The user name is then painted red too, although only the password grew.
TEST_F(VoipPageTest, LongestCredentialsFitTheCommand)
{
    // 63 characters: "AT%E80=" + 26 + "/" + 27 + CR LF.
    edit("edEthernetUser")->setText(QString(26, 'u'));
    edit("edEthernetPassword")->setText(QString(27, 'p'));
    EXPECT_TRUE(page.ethernetGateValid());
    edit("edEthernetPassword")->setText(QString(28, 'p'));
    EXPECT_FALSE(page.ethernetGateValid());
    EXPECT_TRUE(isPaintedRed(edit("edEthernetUser")));
}

TEST_F(VoipPageTest, SaveRoutineKeepsUnsendableAddressesOffTheLink)
{
    // The whole-configuration save runs no check: the routine itself refuses.
    ASSERT_TRUE(host.connectTelnet());
    host.state.parametres.ethernet.sipProxyAddresses = {
        "10.0.0.1\r\nAT%S98=1", "10.0.0.2", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"};
    host.gateway.emulator.clearReceived();

    page.ethernetSave();

    // Position 0 of the list belongs to E40. Its line break would have split the command in two,
    // so it is withheld, while the loop goes on and still writes E41.
    EXPECT_TRUE(host.sentWith("AT%E40").isEmpty());
    EXPECT_EQ(host.reg("E41"), "10.0.0.2");
    // S98 keeps its value, which shows that the second half of the bad address was not run as a
    // command.
    EXPECT_EQ(host.reg("S98"), "1111");
    EXPECT_EQ(host.state.sectionErrors, "VoIP settings - SIP proxy (IP -> GSM) additional IP addresses\n");
}

// Takes the edited values to the parameter file and back into a second page with a host of its
// own. The round trip catches a value that is written in one form and read in another.
TEST_F(VoipPageTest, SaveToFileAndDefaultsGoThroughTheRecord)
{
    editEverything(*this);
    // Set by hand so that the check after the save proves the flag was cleared and had not simply
    // been off.
    host.state.sectionDirty[DirtyVoip] = true;

    press("sbEthernetSaveFile");

    EXPECT_EQ(host.lastMessage(), L(75));
    EXPECT_FALSE(host.state.sectionDirty[DirtyVoip]);
    IniFile ini(host.parameterFile());
    EXPECT_EQ(ini.readString("VoIP parametres", "E01", ""), "18,8");
    EXPECT_EQ(ini.readString("VoIP parametres", "E08", ""), "82,3");
    EXPECT_EQ(ini.readString("VoIP parametres", "E10", ""), "10.2.0.10:5080");
    EXPECT_EQ(ini.readString("VoIP parametres", "E80", ""), "alice,s3cret!");
    // The codec block settings lie in the section "Ethernet parametres", apart from the other VoIP
    // values.
    EXPECT_EQ(ini.readString("Ethernet parametres", "E23", ""), "2,2");

    // The same file as the defaults of a fresh page brings every value back.
    TestPageHost other;
    // The copy has to come before the click that reads the defaults. QFile::copy() does not
    // overwrite, so it relies on the new host having no defaults file yet.
    QFile::copy(host.parameterFile(), other.defaultsFile());
    // Declared after its host and therefore destroyed before it, which the page needs because it
    // is built on that host.
    VoipPage fresh(other);
    fresh.findChild<QPushButton*>("sbEthernetDefault")->click();
    auto text = [&](const char* name) { return fresh.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(text("edEthernetUser"), "alice");
    EXPECT_EQ(text("edEthernetPassword"), "s3cret!");
    EXPECT_EQ(text("edEthernetDefault1"), "5080");
    EXPECT_TRUE(fresh.findChild<QLineEdit*>("edEthernetDefault1")->isEnabled());
    EXPECT_EQ(text("edEthernetMgcp"), "10.2.0.12");
    EXPECT_EQ(fresh.findChild<QComboBox*>("cbEthernetPriority1")->currentText(), "G-729 (18)");
    EXPECT_EQ(fresh.findChild<QComboBox*>("cbEthernetPriority2")->currentText(), "G-711a (8)");
    EXPECT_EQ(fresh.findChild<QComboBox*>("cbEthernetDialToVoip")->currentIndex(), 3);
    EXPECT_EQ(fresh.findChild<QComboBox*>("cbEthernetBitrate")->currentIndex(), 1);
    EXPECT_TRUE(fresh.findChild<QRadioButton*>("rbEthernetTo")->isChecked());
    EXPECT_EQ(fresh.priorityIndexes(), (codecpriority::Items{2, 1, 0, 0}));
    // Defaults count as unsaved changes, just as values from the gateway do.
    EXPECT_TRUE(other.state.sectionDirty[DirtyVoip]);
}

// Walks through three rules: a codec already held by a higher priority is refused and the old
// choice returns; priority 1 may take a codec from below, which resets 2 to 4; and nothing can be
// chosen beneath a "---". The same codec has an index one lower in the first combo, so G-729 is 2
// there and 3 in the second.
TEST_F(VoipPageTest, CodecPriorityRulesOnTheCombos)
{
    pick("cbEthernetPriority1", 0); // G-711a
    pick("cbEthernetPriority2", 3); // G-729
    pick("cbEthernetPriority3", 4); // G-723
    pick("cbEthernetPriority2", 1); // G-711a again: back to G-729
    EXPECT_EQ(combo("cbEthernetPriority2")->currentText(), "G-729 (18)");
    pick("cbEthernetPriority1", 2); // G-729: priorities 2 to 4 to ---
    for (const char* name : {"cbEthernetPriority2", "cbEthernetPriority3", "cbEthernetPriority4"})
        EXPECT_EQ(combo(name)->currentText(), "---") << name;
    pick("cbEthernetPriority3", 2); // under a "---"
    EXPECT_EQ(combo("cbEthernetPriority3")->currentText(), "---");
    EXPECT_EQ(page.priorityIndexes(), (codecpriority::Items{2, 0, 0, 0}));
}

// Unticking opens the field and keeps the default as a starting text. Ticking again discards the
// typed 3500, restores 3478 and locks the field.
TEST_F(VoipPageTest, DefaultPortBoxes)
{
    check("cbEthernetDefault4")->setChecked(false);
    EXPECT_TRUE(edit("edEthernetDefault4")->isEnabled());
    EXPECT_EQ(edit("edEthernetDefault4")->text(), "3478");
    edit("edEthernetDefault4")->setText("3500");
    check("cbEthernetDefault4")->setChecked(true);
    EXPECT_EQ(edit("edEthernetDefault4")->text(), "3478");
    EXPECT_FALSE(edit("edEthernetDefault4")->isEnabled());
}

struct PortCase {
    const char* name;
    QString typed;
    QString shown;
    QByteArray message; // empty: none
};
void PrintTo(const PortCase& c, std::ostream* os)
{
    *os << c.name;
}

class RtpPortExit : public VoipPageTest, public ::testing::WithParamInterface<PortCase>
{
};

// Starts each case from the valid port 8000, so a refused entry is recognised by 8000 coming back
// after the field is left.
TEST_P(RtpPortExit, WrongPortsGetThePreviousTextBack)
{
    const PortCase& c = GetParam();
    edit("edEthernetFirst")->setText("8000");
    typeAndLeave("edEthernetFirst", c.typed);
    EXPECT_EQ(edit("edEthernetFirst")->text(), c.shown);
    if (c.message.isEmpty()) {
        // Also holds for NoNumber: its text is put back without telling the operator.
        EXPECT_TRUE(host.messages.isEmpty());
    } else {
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.messages[0].caption, L(47));
    }
}

// Valid ports are even numbers from 1024 to 65534. 1023 and 65535 are odd as well as out of range
// and give the range message L(776), so the range is tested before parity; 8001 is in range and
// gives L(775).
const PortCase kPortCases[] = {
    {"BelowRange", "1023", "8000", L(776)}, {"AboveRange", "65535", "8000", L(776)},
    {"Odd", "8001", "8000", L(775)},        {"Even", "8002", "8002", ""},
    {"Lowest", "1024", "1024", ""},         {"Highest", "65534", "65534", ""},
    {"NoNumber", "80x", "8000", ""},
};

INSTANTIATE_TEST_SUITE_P(Ports, RtpPortExit, ::testing::ValuesIn(kPortCases), CaseName());

// The upper limits act on each change of the text and restore the last accepted one, which is why
// a valid value is set before each bad one. The two limits differ: 65535 is allowed for the
// expiry, but 6554 is already too much for the STUN request.
TEST_F(VoipPageTest, TimerEditsKeepTheirLimits)
{
    focusIn(edit("edEthernetExpires"));
    edit("edEthernetExpires")->setText("6553");
    edit("edEthernetExpires")->setText("65535");
    EXPECT_EQ(edit("edEthernetExpires")->text(), "65535");
    edit("edEthernetExpires")->setText("65536");
    EXPECT_EQ(edit("edEthernetExpires")->text(), "65535");

    focusIn(edit("edEthernetRequest"));
    edit("edEthernetRequest")->setText("655");
    edit("edEthernetRequest")->setText("6554");
    EXPECT_EQ(edit("edEthernetRequest")->text(), "655");

    edit("edEthernetRegistration")->setText("25");
    edit("edEthernetRegistration")->setText("2x5");
    EXPECT_EQ(edit("edEthernetRegistration")->text(), "25");

    // The lower limit is seen once the field is left: 59 and an empty field both end as 60.
    for (const QString& typed : {QString("59"), QString()}) {
        typeAndLeave("edEthernetRequest", typed);
        EXPECT_EQ(edit("edEthernetRequest")->text(), "60");
    }
}

TEST_F(VoipPageTest, AdditionalAddressesAreEditedInTheRecord)
{
    host.state.parametres.ethernet.sipProxyAddresses.clear();
    // Queued before the button is pressed; the function plays the operator on the dialog. The cast
    // holds only as long as the dialog opened by that button is a SipAddressDialog.
    host.dialogAnswers.push_back([](QDialog& d) {
        auto& dialog = static_cast<SipAddressDialog&>(d);
        dialog.addressEdits()[2]->setText("10.9.9.42");
        dialog.okButton()->click();
        return int(QDialog::Accepted);
    });
    host.state.sectionDirty[DirtyVoip] = false;

    press("BitBtn1");

    EXPECT_EQ(host.dialogsShown, 1);
    const QList<QByteArray>& addresses = host.state.parametres.ethernet.sipProxyAddresses;
    // Stops the test here if the list is short, since the lines below index into it.
    ASSERT_EQ(addresses.size(), 8);
    EXPECT_EQ(addresses[2], "10.9.9.42");
    EXPECT_EQ(addresses[0], "0.0.0.0");
    // Accepting the dialog changes the record but does not mark the section as unsaved.
    EXPECT_FALSE(host.state.sectionDirty[DirtyVoip]);
}

TEST_F(VoipPageTest, BuiltInTextsAndTheNumberedPriorityCaptions)
{
    EXPECT_EQ(child<QLabel>("lbEthernetPriority3")->text(), "Priority 3 :");
    EXPECT_EQ(child<QLabel>("lbEthernetLast")->text(), "Second RTP port :");
    EXPECT_EQ(check("cbEthernetSend486")->text(), "Send 200 + BYE");
    EXPECT_EQ(child<QLabel>("Label8")->text(), "SIP proxy ( IP->GSM ) : ");
    EXPECT_EQ(combo("cbEthernetDialToVoip")->itemText(4), "English");

    // The table must reach past the highest label number the page looks up; entries not set here
    // are empty texts.
    std::vector<QByteArray> texts(1100);
    // The %d is filled with the priority number, so one label text serves all the numbered
    // captions.
    texts[751] = "Prio %d.";
    texts[300] = "Cesky";
    pick("cbEthernetDialToVoip", 2);
    page.applyLabels(Labels(std::move(texts)));
    EXPECT_EQ(child<QLabel>("lbEthernetPriority3")->text(), "Prio 3.");
    // Changing the language renames the entries in place: the selection made before stays at index
    // 2, and "---" is no label text, so it survives the empty table.
    EXPECT_EQ(combo("cbEthernetDialToVoip")->currentIndex(), 2);
    EXPECT_EQ(combo("cbEthernetDialToVoip")->currentText(), "Cesky");
    EXPECT_EQ(combo("cbEthernetPriority2")->itemText(0), "---");
}

} // namespace
