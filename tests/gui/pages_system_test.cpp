/*
 * Drives the system settings page through its buttons and through its load and save methods, with
 * an emulated gateway behind a test host, and compares the widgets, the record in host.state and
 * the gateway's registers. A load carries the registers into the widgets and the record, a save
 * carries the widgets to the registers and the record, and a value that cannot be used adds a line
 * to sectionErrors. The save tests connect first, and several load the page and clear the received
 * commands before they edit, so that only the save is measured. The save buttons check the fields
 * beforehand, while a direct call of systemSave does not. The section's dirty flag is set by a
 * load and by the defaults, and cleared by a file save that succeeds.
 */
#include "pages_fixture.h"

#include "pages/interface/configpage.h"
#include "pages/interface/systempage.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

class SystemPageTest : public PageTest<SystemPage>
{
  public:
    // Looks for a command by its beginning, so "AT%S70" matches whatever value follows it.
    bool sent(const QByteArray& prefix) const { return !host.sentWith(prefix).isEmpty(); }
};

// One register can feed several fields: S91 "5,12" is CDR mode 5 and gate ID 12, and X00 "22,6,3"
// is log-out hour 22, log-in hour 6 and 3 modules. X20 lists month before day, so "0315,1025"
// shows as 15.03 and 25.10.
TEST_F(SystemPageTest, LoadFromGateFillsThePageAndTheRecord)
{
    auto& emu = host.gateway.emulator;
    emu.setRegister("S70", "10.0.0.7");
    emu.setRegister("S71", "255.0.0.0");
    emu.setRegister("S72", "10.0.0.1");
    emu.setRegister("S91", "5,12");
    emu.setRegister("S93", "4");
    emu.setRegister("S98", "0123");
    emu.setRegister("X20", "0315,1025");
    emu.setRegister("X00", "22,6,3");
    emu.setRegister("X24", "3000");
    emu.setRegister("I00", "SIP");
    emu.setRegister("I11", "111222");
    ASSERT_TRUE(host.connectTelnet());

    press("sbSystemLoad");

    EXPECT_EQ(edit("edSystemIpAddress")->text(), "10.0.0.7");
    EXPECT_EQ(edit("edSystemSubnetMask")->text(), "255.0.0.0");
    EXPECT_EQ(edit("edSystemIpRouter")->text(), "10.0.0.1");
    EXPECT_EQ(combo("cbSystemCDRmode")->currentText(), "All outgoing");
    EXPECT_EQ(spin("seSystemGate")->value(), 12);
    EXPECT_EQ(combo("cbSystemGeneral")->currentIndex(), 4);
    EXPECT_EQ(edit("edSystemPin")->text(), "0123");
    EXPECT_EQ(edit("edSystemW")->text(), "15.03");
    EXPECT_EQ(edit("edSystemS")->text(), "25.10");
    EXPECT_TRUE(check("cbSystemEnable")->isChecked());
    EXPECT_TRUE(check("cbSystemLog")->isChecked());
    EXPECT_EQ(spin("seSystemLogOut")->value(), 22);
    EXPECT_EQ(spin("seSystemLogIn")->value(), 6);
    EXPECT_EQ(spin("seSystemModules")->value(), 3);
    EXPECT_TRUE(check("cbSystemUpgrade")->isChecked());
    EXPECT_EQ(spin("seSystemPort")->value(), 3000);
    EXPECT_EQ(combo("cbSystemGateway")->currentText(), "VoIP-SIP");
    EXPECT_EQ(edit("edSystemNumber1")->text(), "111222");
    EXPECT_EQ(edit("edSystemNumber2")->text(), "");

    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.lastMessage(), L(61));
    EXPECT_EQ(host.messages.back().caption, L(54));
    EXPECT_EQ(host.busyKinds, QList<int>{1});
    EXPECT_TRUE(host.windowDisabledWhileBusy);
    EXPECT_TRUE(host.window.isEnabled());
    // The loaded values are not in the parameter file yet, so the section counts as unsaved after
    // a successful load.
    EXPECT_TRUE(host.state.sectionDirty[DirtySystem]);
    // The guard has to be down again after the load, or the page would still count as loading.
    EXPECT_FALSE(page.loadingGuard());

    const SystemRecord& s = host.state.parametres.system;
    EXPECT_EQ(s.pin, "0123");
    EXPECT_EQ(s.cdrMode, 5);
    EXPECT_EQ(s.gateId, 12);
    EXPECT_EQ(s.summerTimeDate, "15.03");
    EXPECT_EQ(s.winterTimeDate, "25.10");
    EXPECT_EQ(s.protocol, 1);
    EXPECT_EQ(s.upgradePort, 3000);
}

using LoadCase = RegisterLoadCase<SystemPageTest>;

class SystemLoadCases : public SystemPageTest, public ::testing::WithParamInterface<LoadCase>
{
};

// Calls systemLoad directly, so that a case is judged by the widgets and the collected error lines
// and not by the button's closing message.
TEST_P(SystemLoadCases, RegisterGivesValueOrDefaultAndOneLine)
{
    runLoadCase(*this, GetParam(), [this] { return page.systemLoad(); });
}

// Each case gives its name, the registers set before the load, the exact error lines expected and
// a check of the page. An empty error text means that the value is accepted, even where it is
// shown in another form.
const LoadCase kLoadCases[] = {
    {"CdrCodeFourShowsAllSuccessful",
     {{"S91", "4,0"}},
     "",
     [](SystemPageTest& t) {
         // Code 4 has no entry of its own: it is shown at index 3 and kept in the record as 3.
         // Code 5 sits at index 4, so from there on the list index and the code differ.
         EXPECT_EQ(t.combo("cbSystemCDRmode")->currentIndex(), 3);
         EXPECT_EQ(t.host.state.parametres.system.cdrMode, 3);
     }},
    {"NoMoveUnchecksAndDisablesTheDates",
     {{"X20", "0000,0000"}},
     "",
     [](SystemPageTest& t) {
         // All-zero dates mean that the clock is not moved. This is a valid setting, so it
         // unchecks the box and locks the date field without an error line.
         EXPECT_FALSE(t.check("cbSystemEnable")->isChecked());
         EXPECT_FALSE(t.edit("edSystemW")->isEnabled());
         EXPECT_EQ(t.edit("edSystemW")->text(), "00.00");
         EXPECT_EQ(t.edit("edSystemS")->text(), "00.00");
     }},
    {"LogoutOffShowsZerosAndTen",
     {{"X00", "0,0,10"}},
     "",
     [](SystemPageTest& t) {
         // Two zero hours mean that the log-out is off, but the third number is independent of
         // them and still gives 10 modules.
         EXPECT_FALSE(t.check("cbSystemLog")->isChecked());
         EXPECT_EQ(t.spin("seSystemLogOut")->value(), 0);
         EXPECT_EQ(t.spin("seSystemLogIn")->value(), 0);
         EXPECT_EQ(t.spin("seSystemModules")->value(), 10);
         EXPECT_FALSE(t.spin("seSystemLogIn")->isEnabled());
     }},
    {"MissingSimSelection",
     {{"S93", "<none>"}},
     "System settings - General selection of SIM\n",
     [](SystemPageTest& t) { EXPECT_EQ(t.combo("cbSystemGeneral")->currentIndex(), 0); }},
    {"SimSelectionOutOfRange",
     {{"S93", "12"}},
     "System settings - General selection of SIM\n",
     [](SystemPageTest& t) { EXPECT_EQ(t.combo("cbSystemGeneral")->currentIndex(), 0); }},
    {"UnknownCdrCodeAndMissingGateId",
     {{"S91", "9"}},
     "System settings - CDR mode\nSystem settings - Gate ID\n",
     [](SystemPageTest& t) {
         // The two parts of S91 fail separately: 9 is no known mode and the gate ID after the
         // comma is absent, so each falls back to 0 and adds its own line.
         EXPECT_EQ(t.combo("cbSystemCDRmode")->currentIndex(), 0);
         EXPECT_EQ(t.spin("seSystemGate")->value(), 0);
     }},
    {"UnreadablePort",
     {{"X24", "abc"}},
     "System settings - Port for upgrading FW through Ethernet\n",
     [](SystemPageTest& t) { EXPECT_EQ(t.spin("seSystemPort")->text(), "1"); }},
    {"OneDateOnly",
     {{"X20", "0315"}},
     "System settings - Winter time, summer time\n",
     [](SystemPageTest& t) {
         // The date that could be read stays and is enough to check the box; only the absent
         // second one falls back to 00.00.
         EXPECT_EQ(t.edit("edSystemW")->text(), "15.03");
         EXPECT_EQ(t.edit("edSystemS")->text(), "00.00");
         EXPECT_TRUE(t.check("cbSystemEnable")->isChecked());
     }},
    {"MalformedDate",
     {{"X20", "0315,10x5"}},
     "System settings - Winter time, summer time\n",
     [](SystemPageTest& t) { EXPECT_EQ(t.edit("edSystemS")->text(), "00.00"); }},
    {"UnreadableLogInHour",
     {{"X00", "3,x,4"}},
     "System settings - Log-in hour\n",
     [](SystemPageTest& t) {
         // The hours stand or fall together: the unreadable "x" also drops the valid log-out hour
         // 3, while the module count 4 behind it is still taken.
         EXPECT_FALSE(t.check("cbSystemLog")->isChecked());
         EXPECT_EQ(t.spin("seSystemLogOut")->value(), 0);
         EXPECT_EQ(t.spin("seSystemModules")->value(), 4);
     }},
    {"MissingAddressAndPin",
     {{"S70", "<none>"}, {"S98", "<none>"}},
     "System settings - IP address\nSystem settings - PIN\n",
     [](SystemPageTest& t) {
         EXPECT_EQ(t.edit("edSystemIpAddress")->text(), "");
         EXPECT_EQ(t.edit("edSystemPin")->text(), "");
     }},
    {"NonDigitPin",
     {{"S98", "12x4"}, {"X00", "4,9,6"}},
     "System settings - PIN\n",
     [](SystemPageTest& t) {
         // A single wrong character discards the whole PIN and not just that character. The next
         // register is read all the same, which the module count 6 shows.
         EXPECT_EQ(t.edit("edSystemPin")->text(), "");
         EXPECT_EQ(t.spin("seSystemModules")->value(), 6);
     }},
    {"OtherProtocolIsIsdn",
     {{"I00", "TE/S"}},
     "",
     [](SystemPageTest& t) { EXPECT_EQ(t.combo("cbSystemGateway")->currentIndex(), 0); }},
    {"MissingProtocolListing",
     {{"I00", "<none>"}, {"I11", "<none>"}},
     "System settings - VoIP-SIP,NT/M\nSystem settings - Number for remote control\n",
     [](SystemPageTest& t) { EXPECT_EQ(t.combo("cbSystemGateway")->currentIndex(), 0); }},
};

INSTANTIATE_TEST_SUITE_P(Registers, SystemLoadCases, ::testing::ValuesIn(kLoadCases), CaseName());

TEST_F(SystemPageTest, FailedListingShowsTheSectionLineAndStillMarksThePage)
{
    ASSERT_TRUE(host.connectTelnet());
    // The fault makes the listing command itself fail, so no single register is reported, just one
    // line for the whole section.
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::exact("AT&V"));
    edit("edSystemIpAddress")->setText("1.2.3.4");
    // Cleared after the field is filled, so that the flag checked below can only come from the
    // load.
    host.state.sectionDirty[DirtySystem] = false;

    press("sbSystemLoad");

    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.lastMessage(), L(218) + "\nSystem settings - All parametres\n");
    EXPECT_EQ(host.messages.back().caption, L(45));
    // With no listing there is nothing to show, so the fields keep what they had instead of
    // falling back to defaults.
    EXPECT_EQ(edit("edSystemIpAddress")->text(), "1.2.3.4");
    EXPECT_TRUE(host.state.sectionDirty[DirtySystem]);
    EXPECT_FALSE(host.busyShown);
    EXPECT_TRUE(host.window.isEnabled());
}

TEST_F(SystemPageTest, WithoutALinkTheButtonsDoNothing)
{
    host.connectSucceeds = false;
    // The old error text shows whether a button clears it too early: it may go only once there is
    // a link.
    host.state.sectionErrors = "kept\n";
    // A PIN is needed here, since an empty one is refused by the save button before it asks for a
    // connection.
    edit("edSystemPin")->setText("1");
    host.state.sectionDirty[DirtySystem] = false;

    press("sbSystemLoad");
    press("sbSystemSave");

    // One attempt for each of the two buttons, with no second try.
    EXPECT_EQ(host.connectCalls, 2);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(host.busyKinds.isEmpty());
    EXPECT_EQ(host.state.sectionErrors, "kept\n");
    EXPECT_FALSE(host.state.sectionDirty[DirtySystem]);
}

TEST_F(SystemPageTest, SaveToGateSendsEveryRegister)
{
    ASSERT_TRUE(host.connectTelnet());
    // The load gives the page the gateway's present protocol. Without it the save could see a
    // protocol change, send I00 and restart the gateway.
    ASSERT_TRUE(page.systemLoad());
    host.gateway.emulator.clearReceived();
    edit("edSystemIpAddress")->setText("10.1.1.9");
    // Index 4 stands for code 5, which is why S91 is expected as "5,12".
    combo("cbSystemCDRmode")->setCurrentIndex(4);
    spin("seSystemGate")->setValue(12);
    edit("edSystemPin")->setText("0042");
    edit("edSystemNumber1")->setText("+420123");
    edit("edSystemNumber2")->setText("");
    // The boxes are checked before their fields are filled, because checking a box can itself
    // write into them, such as port 2222 for the upgrade box.
    check("cbSystemEnable")->setChecked(true);
    edit("edSystemW")->setText("15.03");
    edit("edSystemS")->setText("25.10");
    check("cbSystemLog")->setChecked(true);
    spin("seSystemLogOut")->setValue(22);
    spin("seSystemLogIn")->setValue(6);
    spin("seSystemModules")->setValue(3);
    check("cbSystemUpgrade")->setChecked(true);
    spin("seSystemPort")->setValue(3000);
    combo("cbSystemGeneral")->setCurrentIndex(2);

    press("sbSystemSave");

    EXPECT_EQ(host.lastMessage(), L(66));
    EXPECT_EQ(host.busyKinds, QList<int>{0});
    EXPECT_EQ(host.reg("S70"), "10.1.1.9");
    EXPECT_EQ(host.reg("S91"), "5,12");
    EXPECT_EQ(host.reg("S98"), "0042");
    EXPECT_EQ(host.reg("I11"), "+420123");
    EXPECT_EQ(host.reg("I21"), "");
    // The save turns the shown dates round again: 15.03 becomes 0315 and 25.10 becomes 1025.
    EXPECT_EQ(host.reg("X20"), "0315,1025");
    EXPECT_EQ(host.reg("X00"), "22,6,3");
    EXPECT_EQ(host.reg("X24"), "3000");
    EXPECT_EQ(host.reg("S93"), "2");
    EXPECT_FALSE(sent("AT%I00")) << "no protocol change, no I00 command";
    EXPECT_EQ(host.state.parametres.system.pin, "0042");
    // The PIN never shows on the progress line.
    for (const QByteArray& line : host.progressLines)
        EXPECT_FALSE(line.contains("0042")) << line.constData();
}

TEST_F(SystemPageTest, SaveOfSwitchedOffFeaturesAndEmptyAddress)
{
    ASSERT_TRUE(host.connectTelnet());
    ASSERT_TRUE(page.systemLoad());
    host.gateway.emulator.clearReceived();
    edit("edSystemIpAddress")->setText("");
    edit("edSystemPin")->setText("1");
    // The boxes go on and off again so that the save meets a feature that was in use. The hour 5
    // set in between must not reach X00.
    check("cbSystemLog")->setChecked(true);
    spin("seSystemLogOut")->setValue(5);
    check("cbSystemLog")->setChecked(false);
    check("cbSystemEnable")->setChecked(true);
    check("cbSystemEnable")->setChecked(false);

    EXPECT_TRUE(page.systemSave());

    // An empty address is left out without an error line, so the gateway keeps the one it has.
    EXPECT_FALSE(sent("AT%S70"));
    EXPECT_EQ(host.reg("X00"), "0,0,10");
    EXPECT_EQ(host.reg("X20"), "0000,0000");
    EXPECT_EQ(host.state.parametres.system.summerTimeDate, "00.00");
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

class SystemRefusedValues : public SystemPageTest, public ::testing::WithParamInterface<RefusedValue>
{
};

TEST_P(SystemRefusedValues, CheckPaintsRedAndNothingIsSent)
{
    ASSERT_TRUE(host.connectTelnet());
    // A valid PIN first, so that the field of the case is the only reason for the refusal. The PIN
    // cases overwrite it.
    edit("edSystemPin")->setText("1234");
    expectRefusedByBothSaves(host, *this, GetParam(), "sbSystemSave", "sbSystemSaveFile");
}

// Each case names the field, the value put into it and the text expected with the refusal; the
// empty PIN has no text of its own. The line break case matters because a command ends at the
// break, so the rest of the number would go out as a second command that sets S98, the PIN.
const RefusedValue kRefusedCases[] = {
    {"EmptyPin", "edSystemPin", "", ""},
    {"PinWithLetter", "edSystemPin", "12a4", "\n" + L(1070) + "\n"},
    {"AddressFromFile", "edSystemIpRouter", "10.0.0.300", "\n" + L(480) + "\n"},
    {"NumberWithLineBreak", "edSystemNumber1", "123\r\nAT%S98=0", "\n" + L(1071) + "\n"},
};

INSTANTIATE_TEST_SUITE_P(Values, SystemRefusedValues, ::testing::ValuesIn(kRefusedCases), CaseName());

TEST_F(SystemPageTest, TypingIntoTheRedPinPaintsItBack)
{
    // The PIN of a new page is empty, so this save is refused and leaves the field red.
    press("sbSystemSave");
    ASSERT_TRUE(isPaintedRed(edit("edSystemPin")));
    QTest::keyClicks(edit("edSystemPin"), "7");
    EXPECT_FALSE(isPaintedRed(edit("edSystemPin")));
}

TEST_F(SystemPageTest, SaveRoutineRefusesValuesThatCannotBeSent)
{
    // The whole-configuration save runs no check: the routine itself keeps
    // such values off the link.
    ASSERT_TRUE(host.connectTelnet());
    host.gateway.emulator.clearReceived();
    edit("edSystemPin")->setText("12;4");
    edit("edSystemNumber2")->setText("5\r6");
    page.systemSave();
    EXPECT_EQ(host.state.sectionErrors,
              "System settings - PIN\nSystem settings - Number for remote control\n");
    // Each value is judged by itself: the PIN with a semicolon and the second number with a
    // carriage return stay off the link, while the first number is still sent. Both numbers share
    // one label, so the error line does not tell which of them was refused.
    EXPECT_FALSE(sent("AT%S98"));
    EXPECT_FALSE(sent("AT%I21"));
    EXPECT_TRUE(sent("AT%I11"));
}

TEST_F(SystemPageTest, ProtocolChangeOverTelnetReconnectsAndGoesOn)
{
    ASSERT_TRUE(host.connectTelnet());
    ASSERT_TRUE(page.systemLoad());
    edit("edSystemPin")->setText("1111");
    combo("cbSystemGateway")->setCurrentIndex(1);
    // A port that the test can recognise: X24 is sent after the protocol change, so 4444 at the
    // gateway proves that the save went on after the restart.
    spin("seSystemPort")->setValue(4444);

    EXPECT_TRUE(page.systemSave());

    EXPECT_EQ(host.reg("I00"), "SIP");
    EXPECT_EQ(host.reconnects, 1);
    // The wait notice is shown once and taken away once, so it does not stay up when the link is
    // back.
    EXPECT_EQ(host.resetWaitShown, (QList<bool>{true, false}));
    EXPECT_EQ(host.reg("X24"), "4444") << "the commands after the restart go over the new link";
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(SystemPageTest, RefusedProtocolChangeIsNoRestart)
{
    ASSERT_TRUE(host.connectTelnet());
    ASSERT_TRUE(page.systemLoad());
    // The pattern is a prefix so that the command fails whichever protocol value it carries.
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%I00"));
    edit("edSystemPin")->setText("1111");
    combo("cbSystemGateway")->setCurrentIndex(1);
    spin("seSystemPort")->setValue(4444);

    page.systemSave();

    // The gateway restarts only when it accepts the new protocol. After an error the save must not
    // wait or reconnect; it notes the line and sends the remaining registers over the same link.
    EXPECT_EQ(host.reconnects, 0);
    EXPECT_TRUE(host.resetWaitShown.isEmpty());
    EXPECT_EQ(host.state.sectionErrors, "System settings - VoIP-SIP,NT/M\n");
    EXPECT_EQ(host.reg("X24"), "4444");
}

TEST_F(SystemPageTest, ProtocolChangeOverSerialLogsInAgain)
{
    // Over a serial line the link survives the restart but the login does not, so the save has to
    // log in again before its next commands are accepted.
    host.gateway.emulator.setSerialLoginRequired(true);
    host.gateway.emulator.setEcho(true, false);
    ASSERT_TRUE(host.connectSerial());
    // A logged-in serial console first.
    ASSERT_TRUE(host.loginAgain(QByteArray()));
    ASSERT_TRUE(page.systemLoad());
    edit("edSystemPin")->setText("1111");
    combo("cbSystemGateway")->setCurrentIndex(1);
    check("cbSystemLog")->setChecked(true);
    spin("seSystemLogOut")->setValue(7);

    EXPECT_TRUE(page.systemSave());

    EXPECT_EQ(host.reg("I00"), "SIP");
    // Only the log-out hour 7 is set by the test; the 1 and the 10 are what the page held for the
    // log-in hour and the modules.
    EXPECT_EQ(host.reg("X00"), "7,1,10");
    EXPECT_TRUE(host.state.sectionErrors.isEmpty()) << host.state.sectionErrors.constData();
}

TEST_F(SystemPageTest, FailedLoginAfterSerialRestartStopsTheSave)
{
    host.gateway.emulator.setSerialLoginRequired(true);
    host.gateway.emulator.setEcho(true, false);
    ASSERT_TRUE(host.connectSerial());
    ASSERT_TRUE(host.loginAgain(QByteArray()));
    ASSERT_TRUE(page.systemLoad());
    const SystemRecord before = host.state.parametres.system;
    // The credentials change after the first login and the load, so the login that fails is the
    // one after the restart.
    host.gateway.emulator.setCredentials("other", "account");
    edit("edSystemPin")->setText("1111");
    combo("cbSystemGateway")->setCurrentIndex(1);
    host.gateway.emulator.clearReceived();

    EXPECT_FALSE(page.systemSave());

    // Only the end is compared, since other lines may stand before the login error that stops the
    // save.
    EXPECT_TRUE(host.state.sectionErrors.endsWith("System settings - Incorrect login\n"));
    EXPECT_FALSE(sent("AT%X20"));
    EXPECT_FALSE(sent("AT%S93"));
    // A save that is cut short must leave the record as it was, so the typed PIN 1111 may not show
    // up in it.
    EXPECT_EQ(host.state.parametres.system, before);
}

TEST_F(SystemPageTest, SaveToFileKeepsThePinDigitsAndOnlyItsSection)
{
    QFile file(host.parameterFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Another section stands in the file beforehand. The save may replace only its own section, so
    // the port modes V, 2, 1, G must still be read back below.
    file.write("[Port modes]\r\nX40=V,2,1,G\r\n");
    file.close();
    edit("edSystemPin")->setText("0007");
    edit("edSystemIpAddress")->setText("10.9.8.7");
    host.state.sectionDirty[DirtySystem] = true;

    press("sbSystemSaveFile");

    EXPECT_EQ(host.lastMessage(), L(75));
    EXPECT_FALSE(host.state.sectionDirty[DirtySystem]);
    // A second host reads the file, so the values compared come from the disk and not from the
    // first host's memory.
    TestPageHost other;
    other.loadFromFile(host.parameterFile(), MaskAll);
    // The PIN is text and not a number: kept as a number, 0007 would come back as 7.
    EXPECT_EQ(other.state.parametres.system.pin, "0007");
    EXPECT_EQ(other.state.parametres.system.ipAddress, "10.9.8.7");
    EXPECT_EQ(other.state.parametres.portModes, (std::array<char, 4>{'V', '2', '1', 'G'}));

    SystemPage fresh(other);
    fresh.systemLoadFile();
    EXPECT_EQ(fresh.findChild<QLineEdit*>("edSystemPin")->text(), "0007");
}

TEST_F(SystemPageTest, FailedFileWriteKeepsTheFlag)
{
    ASSERT_TRUE(QDir().mkpath(host.parameterFile())); // a folder where the file should go
    edit("edSystemPin")->setText("1");
    host.state.sectionDirty[DirtySystem] = true;
    press("sbSystemSaveFile");
    EXPECT_EQ(host.lastMessage(), L(60));
    // Only bits 4 to 7 of the flags are compared, so the other bits may differ.
    EXPECT_EQ(host.messages.back().flags & 0xf0, 16);
    // Nothing reached the file, so the section must still count as unsaved.
    EXPECT_TRUE(host.state.sectionDirty[DirtySystem]);
}

TEST_F(SystemPageTest, DefaultsWithoutDefaultsFileGiveTheBuiltInValues)
{
    edit("edSystemPin")->setText("5555");
    // Cleared after the PIN is typed, so that the flag seen at the end comes from the defaults.
    host.state.sectionDirty[DirtySystem] = false;
    press("sbSystemDefault");
    EXPECT_EQ(edit("edSystemPin")->text(), "9475");
    EXPECT_EQ(combo("cbSystemCDRmode")->currentIndex(), 1);
    EXPECT_TRUE(check("cbSystemLog")->isChecked());
    EXPECT_EQ(spin("seSystemModules")->value(), 10);
    EXPECT_FALSE(check("cbSystemEnable")->isChecked());
    EXPECT_EQ(edit("edSystemW")->text(), "00.00");
    EXPECT_FALSE(check("cbSystemUpgrade")->isChecked());
    EXPECT_TRUE(host.state.sectionDirty[DirtySystem]);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(SystemPageTest, SummerWinterHandlers)
{
    // setChecked signals only a real change, so the box is switched off first to make sure that
    // checking it runs the handler.
    check("cbSystemEnable")->setChecked(false);
    edit("edSystemW")->setText("00.00");
    edit("edSystemS")->setText("00.00");
    check("cbSystemEnable")->setChecked(true);
    // The handler replaces zero dates with two different ones, because equal dates are an error,
    // as the next step shows.
    EXPECT_EQ(edit("edSystemW")->text(), "01.01");
    EXPECT_EQ(edit("edSystemS")->text(), "02.01");

    edit("edSystemS")->setText("01.01");
    EXPECT_TRUE(isPaintedRed(edit("edSystemW")));
    EXPECT_TRUE(isPaintedRed(edit("edSystemS")));
    // The page is never shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the label itself was hidden.
    EXPECT_FALSE(child<QLabel>("lbSystemHint")->isHidden());
    edit("edSystemS")->setText("02.01");
    // The repair is made in the other field, yet this one loses its red too: the dates are judged
    // as a pair.
    EXPECT_FALSE(isPaintedRed(edit("edSystemW")));
    EXPECT_TRUE(child<QLabel>("lbSystemHint")->isHidden());
}

TEST_F(SystemPageTest, EmptyDigitsOfADateCountAsZero)
{
    ASSERT_TRUE(host.connectTelnet());
    edit("edSystemPin")->setText("1");
    check("cbSystemEnable")->setChecked(true);
    // An underscore is a digit left blank, and it counts as zero in its own place: "1_.03" is
    // 10.03 and goes out as 0310, and "2_.1_" is 20.10 and goes out as 1020.
    edit("edSystemW")->setText("1_.03");
    edit("edSystemS")->setText("2_.1_");
    page.systemSave();
    EXPECT_EQ(host.reg("X20"), "0310,1020");
    EXPECT_EQ(host.state.parametres.system.summerTimeDate, "10.03");
    EXPECT_EQ(host.state.parametres.system.winterTimeDate, "20.10");
}

TEST_F(SystemPageTest, UpgradeBoxSetsThePort)
{
    check("cbSystemUpgrade")->setChecked(false);
    // Port 0 is how the switched-off upgrade is shown, and the field is locked so that it stays 0.
    EXPECT_EQ(spin("seSystemPort")->value(), 0);
    EXPECT_FALSE(spin("seSystemPort")->isEnabled());
    check("cbSystemUpgrade")->setChecked(true);
    EXPECT_EQ(spin("seSystemPort")->value(), 2222);
    EXPECT_TRUE(spin("seSystemPort")->isEnabled());
}

TEST_F(SystemPageTest, TextsWithEmptyLabelsAndALanguageSwitch)
{
    EXPECT_EQ(combo("cbSystemGeneral")->itemText(0), "According to GSM groups");
    EXPECT_EQ(combo("cbSystemGeneral")->itemText(8), "SIM cards in slot 8");
    EXPECT_EQ(combo("cbSystemCDRmode")->itemText(6), "All");
    EXPECT_EQ(child<QPushButton>("sbSystemSave")->text(), "Save to gate");
    EXPECT_EQ(child<QPushButton>("sbSystemSaveFile")->text(), "Save to file");
    EXPECT_EQ(child<QLabel>("lbSystemPin")->text(), "PIN :");

    // Only two labels get a text. The slot label is a stem to which the page adds the number, so
    // "Slot" gives "Slot 5" at index 5.
    std::vector<QByteArray> texts(1000);
    texts[582] = "Slot";
    texts[256] = "Outgoing OK";
    combo("cbSystemGeneral")->setCurrentIndex(5);
    combo("cbSystemCDRmode")->setCurrentIndex(1);
    page.applyLabels(Labels(texts));
    EXPECT_EQ(combo("cbSystemGeneral")->itemText(5), "Slot 5");
    // New labels change the texts of the list but must not move the selection, or a language
    // switch would change a setting.
    EXPECT_EQ(combo("cbSystemGeneral")->currentIndex(), 5);
    EXPECT_EQ(combo("cbSystemCDRmode")->currentText(), "Outgoing OK");
}

TEST_F(SystemPageTest, AddressFieldCheckedWhenLeft)
{
    page.show();
    QLineEdit* address = edit("edSystemIpAddress");
    QLineEdit* mask = edit("edSystemSubnetMask");
    // Focus moves between fields only in an active window, and the address check depends on the
    // field losing focus.
    QApplication::setActiveWindow(&page);
    // What the program puts in is no typed address: it stays as it is.
    for (const QString& listed : {QString(), QStringLiteral("10.0.0.300")}) {
        address->setText(listed);
        address->setFocus(Qt::OtherFocusReason);
        mask->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(address->text(), listed);
        EXPECT_TRUE(host.messages.isEmpty());
    }

    address->setFocus(Qt::OtherFocusReason);
    address->selectAll();
    QTest::keyClick(address, Qt::Key_Backspace);
    mask->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(address->text(), "0.0.0.0");
    EXPECT_TRUE(host.messages.isEmpty());

    address->setFocus(Qt::OtherFocusReason);
    address->selectAll();
    QTest::keyClicks(address, "10.0.0.300");
    mask->setFocus(Qt::TabFocusReason);
    // A short wait instead of a single pass over the events gives the message and the return of
    // the focus time to happen. The wrong address stays in the field, so it can be corrected
    // there.
    QTest::qWait(20);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.lastMessage(), L(480));
    EXPECT_EQ(address->text(), "10.0.0.300");
    EXPECT_TRUE(address->hasFocus());
}

} // namespace
