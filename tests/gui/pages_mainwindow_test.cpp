// The interface pages in the real main window, over the real connect
// commands, against the emulated gateway.

#include "pages_mainwindow_fixture.h"

#include "pages/interface/datetimepage.h"
#include "pages/interface/interfacepages.h"
#include "pages/interface/isdnpage.h"
#include "pages/interface/loginpage.h"
#include "pages/interface/pageregistry.h"
#include "pages/interface/portmodespage.h"
#include "pages/interface/systempage.h"
#include "pages/interface/voippage.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "shell/mainpagehost.h"
#include "shell/pageinstall.h"
#include "widgets/spinedit.h"
#include "windows/busybox.h"
#include "windows/resetwait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace rz;
using namespace connectgui;
using Prompt = rz::PromptScript::Prompt;

namespace
{

// Adds the interface pages to the base fixture and keeps the returned set in `pages`, so a test
// reaches a page directly and its widgets by object name through child(). SetUp opens no
// connection here: a test that needs one makes it, over Telnet or the serial line.
class PagesInMainWindow : public MainWindowPagesTest
{
  protected:
    void SetUp() override
    {
        // The order matters: the base SetUp creates `host`, which the next line dereferences, and
        // the pages must be in `registry` before installAndStart() passes it to the main window.
        MainWindowPagesTest::SetUp();
        pages = addInterfacePages(registry, *host);
        // In milliseconds. The short delay keeps the Telnet restart tests quick; SerialRestart
        // puts its own longer one in its place.
        emulator.setRestartDelay(300);
        installAndStart();
    }

    // Reads the shell's labels anew on each call, so the same helper serves before and after a
    // language switch.
    QString text(int n) { return toUi(shell->state().labels[n]); }
    QString lastMessage() { return prompts->lastText(); }

    InterfacePages pages;
};

TEST_F(PagesInMainWindow, PagesStandUnderTheirTopicsWithTheirTexts)
{
    // page() is compared by identity, so another object of the same page class under the topic
    // would fail. The casts bring the different page types to the one pointer type.
    EXPECT_EQ(main->page(30), static_cast<QWidget*>(pages.system));
    EXPECT_EQ(main->page(814), static_cast<QWidget*>(pages.portModes));
    EXPECT_EQ(main->page(17), static_cast<QWidget*>(pages.login));
    EXPECT_EQ(main->page(18), static_cast<QWidget*>(pages.dateTime));
    EXPECT_EQ(main->page(31), static_cast<QWidget*>(pages.voip));
    EXPECT_EQ(main->page(584), static_cast<QWidget*>(pages.isdn));
    EXPECT_EQ(child<QPushButton>("sbEthernetSaveFile")->text(), text(156));
    EXPECT_EQ(child<QComboBox>("cbIsdnGsm")->itemText(3), text(889));
    // English texts from the shipped language file.
    EXPECT_EQ(child<QPushButton>("sbSystemSave")->text(), text(127));
    EXPECT_EQ(child<QComboBox>("cbDay")->itemText(2), text(119));
    // The widgets already exist and have shown their first texts, so the checks that follow need
    // the switch to reach installed pages too.
    main->switchLanguage(0);
    EXPECT_EQ(child<QPushButton>("sbPortModesLoad")->text(), text(128));
    // The label carries a %d that the page fills in. The test fills it with 2 in the same way, so
    // a button showing the raw placeholder fails.
    EXPECT_EQ(child<QRadioButton>("rbRoutePri1")->text(), text(816).replace("%d", "2"));
}

TEST_F(PagesInMainWindow, LoadEditAndSaveTheSystemPage)
{
    // Both registers are set before the Load click that reads them. The leading zero of 0815 would
    // be lost if the PIN passed through a number.
    emulator.setRegister("S70", "10.20.30.40");
    emulator.setRegister("S98", "0815");
    connectOverTelnet();
    main->jumpToTopic(30);
    EXPECT_TRUE(pages.system->isVisibleTo(main));

    child<QPushButton>("sbSystemLoad")->click();
    EXPECT_EQ(child<QLineEdit>("edSystemIpAddress")->text(), "10.20.30.40");
    EXPECT_EQ(child<QLineEdit>("edSystemPin")->text(), "0815");
    EXPECT_EQ(lastMessage(), label(61));
    // No wait is needed here, because click() returns only when the exchange is over: by then the
    // window must be enabled again and the busy box gone.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(shell->state().busyShown);
    // A load from the gateway leaves the section dirty; the mark has to be gone once the values
    // are written to the parameter file below.
    EXPECT_TRUE(params.sectionDirty[DirtySystem]);

    child<QLineEdit>("edSystemNumber1")->setText("600100200");
    child<QPushButton>("sbSystemSave")->click();
    EXPECT_EQ(lastMessage(), label(66));
    EXPECT_EQ(emulator.registerValue("I11").value_or(""), "600100200");
    EXPECT_TRUE(main->isEnabled());

    child<QPushButton>("sbSystemSaveFile")->click();
    EXPECT_EQ(lastMessage(), label(75));
    EXPECT_FALSE(params.sectionDirty[DirtySystem]);
    // The file is read back through a second ParamFile into an empty record, so the PIN and the
    // number must come from the file and not from the page or `params`.
    Parametres stored;
    ParamFile(identity, nullptr)
        .loadFromFile(stored, filePathOf(connection->gateways.currentGateway()), MaskSystem);
    EXPECT_EQ(stored.system.pin, "0815");
    EXPECT_EQ(stored.system.remoteNumber1, "600100200");
}

TEST_F(PagesInMainWindow, ProtocolChangeReconnectsOverTelnet)
{
    connectOverTelnet();
    main->jumpToTopic(30);
    child<QPushButton>("sbSystemLoad")->click();
    child<QComboBox>("cbSystemGateway")->setCurrentIndex(1);
    // Index 3 is what S93 must hold at the end. It is checked besides I00 because I00 alone would
    // only show that the save got as far as the protocol change.
    child<QComboBox>("cbSystemGeneral")->setCurrentIndex(3);
    // The gateway reports the end of its initialisation on the new link.
    auto* announce = new QTimer(main);
    // The timer can only fire inside the Save click, while the save runs an event loop to wait.
    // The text is held back until the reset window is up and the link is connected, and the timer
    // then stops itself so that it is pushed once.
    QObject::connect(announce, &QTimer::timeout, [this, announce] {
        if (shell->windows().resetWait->isVisible() && connected()) {
            emulator.push("\r\nInit: OK\r\n");
            announce->stop();
        }
    });
    announce->start(50);
    child<QPushButton>("sbSystemSave")->click();
    // Harmless if the lambda has stopped the timer already; otherwise it keeps the timer from
    // firing after a save that never reached the reset window.
    announce->stop();

    EXPECT_EQ(emulator.registerValue("I00").value_or(""), "SIP");
    EXPECT_TRUE(connected());
    EXPECT_EQ(emulator.registerValue("S93").value_or(""), "3") << lastMessage().toStdString();
    // One connection comes from connectOverTelnet() and at least one more from the save. The exact
    // number is left open.
    EXPECT_GE(emulator.telnetConnections(), 2);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(lastMessage(), text(66));
}

TEST_F(PagesInMainWindow, PortModesRoundTrip)
{
    connectOverTelnet();
    main->jumpToTopic(814);
    child<QRadioButton>("rbRouteGsmVoip")->setChecked(true);
    child<QPushButton>("sbPortModesSave")->click();
    // The register holds four comma-separated route codes. One checked route gives V in the first
    // field and 0 in the other three; the load below goes the opposite way with new codes, so the
    // buttons must follow the register and not the earlier choice.
    EXPECT_EQ(emulator.registerValue("X40").value_or(""), "V,0,0,0");
    emulator.setRegister("X40", "2,W,B,A");
    child<QPushButton>("sbPortModesLoad")->click();
    EXPECT_TRUE(child<QRadioButton>("rbRoutePri2B")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("rbRouteVoipA")->isChecked());
    EXPECT_EQ(lastMessage(), label(61));
}

TEST_F(PagesInMainWindow, DateTimeTopicReadsTheGatewayClock)
{
    // Day, month and hour come without leading zeros and must be padded for display: 5.3.2014
    // becomes 05.03.2014 and 9:7:45 becomes 09:07:45. The fourth field of the date is not part of
    // the shown text.
    emulator.setRegister("S99", "5.3.2014.3/9:7:45");
    connectOverTelnet();
    // Signals are blocked around the change so that clearing the box runs no slot before the topic
    // is entered.
    pages.dateTime->findChild<QCheckBox*>("cbSynDateTime")->blockSignals(true);
    pages.dateTime->findChild<QCheckBox*>("cbSynDateTime")->setChecked(false);
    pages.dateTime->findChild<QCheckBox*>("cbSynDateTime")->blockSignals(false);
    // There is no Load click in this test: entering the topic has to read the clock by itself.
    main->jumpToTopic(18);
    EXPECT_TRUE(pages.dateTime->isVisibleTo(main));
    EXPECT_EQ(child<QLineEdit>("eDate")->text(), "05.03.2014");
    EXPECT_EQ(child<QLineEdit>("eTime")->text(), "09:07:45");
    EXPECT_TRUE(main->isEnabled());
}

// The switch visits Date/time before System: a failed clock exchange ends
// it there, so the System page is neither left nor hidden.
TEST_F(PagesInMainWindow, FailedClockReadOnEntryEndsTheTopicSwitch)
{
    connectOverTelnet();
    main->jumpToTopic(30);
    ASSERT_TRUE(pages.system->isVisibleTo(main));
    auto* sync = pages.dateTime->findChild<QCheckBox*>("cbSynDateTime");
    sync->blockSignals(true);
    sync->setChecked(false);
    sync->blockSignals(false);
    // Added only after the connect and the jump to System have succeeded, so the failure can
    // strike only on entry to Date/time.
    emulator.addFault(rz::emu::FaultKind::Error, rz::emu::CommandPattern::exact("AT&V"));

    main->jumpToTopic(18);

    EXPECT_EQ(lastMessage(), label(56));
    EXPECT_FALSE(pages.dateTime->isVisibleTo(main));
    // The System page was left before the clock was read, though it comes
    // later in the order: no page stays on show under the Date/time title.
    EXPECT_FALSE(pages.system->isVisibleTo(main));
    // The window must be enabled after a failed exchange too, or no other topic could be chosen.
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(PagesInMainWindow, LoginAccountOverTheSerialLine)
{
    useSerial();
    // The answer is queued ahead because trigger() returns only when the connect is over; the next
    // check already needs the link.
    prompts->queueAnswer(false);
    main->action("mConnect")->trigger();
    ASSERT_TRUE(connected());
    main->jumpToTopic(17);
    child<QLineEdit>("eLoginUser")->setText("oper");
    child<QLineEdit>("eLoginPass")->setText("pw1");
    child<QLineEdit>("eLoginPassVer")->setText("pw1");
    child<QPushButton>("sbLoginSave")->click();
    EXPECT_EQ(lastMessage(), label(66));
    EXPECT_EQ(emulator.config().user, "oper");
    EXPECT_EQ(emulator.config().password, "pw1");
}

TEST_F(PagesInMainWindow, LoadEditAndSaveTheVoipPage)
{
    emulator.setRegister("E82", "branch-3");
    // Two of four priorities are set. They show in the first two boxes with their number in
    // brackets, the record holds -1 for the unused places, and the save must send "0,4" again
    // without those.
    emulator.setRegister("E01", "0,4");
    connectOverTelnet();
    main->jumpToTopic(31);
    EXPECT_TRUE(pages.voip->isVisibleTo(main));

    child<QPushButton>("sbEthernetLoad")->click();
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_EQ(child<QLineEdit>("edEthernetName")->text(), "branch-3");
    EXPECT_EQ(child<QComboBox>("cbEthernetPriority1")->currentText(), "G-711u (0)");
    EXPECT_EQ(child<QComboBox>("cbEthernetPriority2")->currentText(), "G-723 (4)");

    child<QLineEdit>("edEthernetUser")->setText("carol");
    child<QLineEdit>("edEthernetPassword")->setText("pw-77");
    child<QLineEdit>("edEthernetRegisterDomain")->setText("pbx.example.com");
    child<QPushButton>("sbEthernetSave")->click();
    EXPECT_EQ(lastMessage(), label(66));
    // User and password share one register, joined by a slash: carol and pw-77 give carol/pw-77.
    EXPECT_EQ(emulator.registerValue("E80").value_or(""), "carol/pw-77");
    EXPECT_EQ(emulator.registerValue("E81").value_or(""), "pbx.example.com");
    EXPECT_EQ(emulator.registerValue("E01").value_or(""), "0,4");
    EXPECT_TRUE(main->isEnabled());

    child<QPushButton>("sbEthernetSaveFile")->click();
    EXPECT_EQ(lastMessage(), label(75));
    EXPECT_FALSE(params.sectionDirty[DirtyVoip]);
    Parametres stored;
    ParamFile(identity, nullptr)
        .loadFromFile(stored, filePathOf(connection->gateways.currentGateway()), MaskVoip);
    // The name was loaded but not edited, so the file must carry untouched values along with the
    // changed domain.
    EXPECT_EQ(stored.ethernet.sipName, "branch-3");
    EXPECT_EQ(stored.ethernet.registerDomain, "pbx.example.com");
    EXPECT_EQ(stored.ethernet.codecPriority, (std::array<qint32, 4>{0, 4, -1, -1}));
}

TEST_F(PagesInMainWindow, IsdnPortTypeChangeReconnectsOverTelnet)
{
    emulator.setRegister("G101", "16/17");
    connectOverTelnet();
    main->jumpToTopic(584);
    pages.isdn->setRestartWait(0);
    child<QPushButton>("sbIsdnLoad")->click();
    EXPECT_EQ(lastMessage(), label(61));
    EXPECT_EQ(child<QListWidget>("lbIsdnCauses")->count(), 1);

    auto* type = child<QComboBox>("cbIsdnPri1Type");
    type->setCurrentIndex(1);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it to run what the page ties to that signal.
    emit type->activated(1);
    child<SpinEdit>("seIsdnCDN")->setValue(19);
    child<QPushButton>("sbIsdnSave")->click();

    EXPECT_EQ(emulator.registerValue("I00").value_or(""), "TE/M");
    EXPECT_TRUE(connected());
    EXPECT_GE(emulator.telnetConnections(), 2);
    // I03 is the last command SerialRestart expects after a port-type change, so its value here
    // shows that the save went on past the reconnect.
    EXPECT_EQ(emulator.registerValue("I03").value_or(""), "19,0") << lastMessage().toStdString();
    EXPECT_EQ(emulator.registerValue("G101").value_or(""), "16/17");
    EXPECT_EQ(lastMessage(), text(66));
    EXPECT_TRUE(main->isEnabled());
}

// A protocol or port-type change restarts the gateway. Over the serial line
// the save waits until the gateway is back, logs in when it asks for it (the
// program's own login), goes on without one when it does not, and sends every
// command that follows the restart.
struct SerialRestartCase {
    const char* name;
    bool isdnPage; // the ISDN PRI port type, else the System page's protocol
    int restartMs;
    // Both the setup and the expected result: the login must be sent after the restart exactly
    // when this is true.
    bool loginAsked;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SerialRestartCase& c, std::ostream* os)
{
    *os << c.name;
}

class SerialRestart : public PagesInMainWindow, public ::testing::WithParamInterface<SerialRestartCase>
{
};

TEST_P(SerialRestart, TheSaveWaitsOutTheRestartAndSendsEveryCommandAfterIt)
{
    const SerialRestartCase& c = GetParam();
    emulator.setRestartDelay(c.restartMs);
    useSerial();
    prompts->queueAnswer(false);
    main->action("mConnect")->trigger();
    ASSERT_TRUE(connected());
    // The gateway worked on has its account in the gateway list.
    connection->gateways.takeLogin("admin", "s3cret");
    // Only the console that comes back after the restart asks for a login.
    emulator.setSerialLoginRequired(c.loginAsked);

    QByteArray restarting;
    QList<QByteArray> following;
    if (c.isdnPage) {
        main->jumpToTopic(584);
        child<QPushButton>("sbIsdnLoad")->click();
        auto* type = child<QComboBox>("cbIsdnPri1Type");
        type->setCurrentIndex(1);
        emit type->activated(1);
        child<SpinEdit>("seIsdnTei")->setValue(17);
        child<SpinEdit>("seIsdnCDN")->setValue(23);
        // Drops the commands of the connect and the load, so the search below finds the restart
        // command of this save.
        emulator.clearReceived();
        child<QPushButton>("sbIsdnSave")->click();
        restarting = "AT%I00=TE/M";
        // Prefixes in the order they must be sent. Those ending in "=" accept whatever value
        // follows; "17," and "23," pin the first field to the values set above, and the comma
        // rules out a longer number.
        following = {"AT%I04=",  "AT%I01=17,", "AT%S90=", "AT%I06=",   "AT%I05=",
                     "AT%G101=", "AT%I09=",    "AT%I08=", "AT%I03=23,"};
    } else {
        main->jumpToTopic(30);
        child<QPushButton>("sbSystemLoad")->click();
        child<QComboBox>("cbSystemGateway")->setCurrentIndex(1);
        child<QComboBox>("cbSystemGeneral")->setCurrentIndex(5);
        emulator.clearReceived();
        child<QPushButton>("sbSystemSave")->click();
        restarting = "AT%I00=SIP";
        following = {"AT%X20=", "AT%X00=", "AT%X24=", "AT%S93=5"};
    }

    EXPECT_EQ(lastMessage().toStdString(), text(66).toStdString());
    const QList<QByteArray> received = emulator.receivedCommands();
    qsizetype at = received.indexOf(restarting);
    ASSERT_GE(at, 0);
    const qsizetype restartAt = at;
    // `at` only moves forward, so the commands must come in this order, though others may stand
    // between them. After a missing one it stays past the end, and the rest of the list fails as
    // well.
    for (const QByteArray& command : following) {
        while (++at < received.size() && !received[at].startsWith(command)) {
        }
        EXPECT_LT(at, received.size()) << command.constData() << " after the restart";
    }
    // indexOf() gives -1 when nothing is found, which is never above restartAt, so an absent login
    // counts as false. The password is looked up as the text <password>, not by its value.
    const bool loggedIn = received.indexOf("admin", restartAt) > restartAt &&
                          received.indexOf("<password>", restartAt) > restartAt;
    EXPECT_EQ(loggedIn, c.loginAsked);
    EXPECT_TRUE(connected());
    EXPECT_TRUE(main->isEnabled());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, SerialRestart,
    ::testing::Values(SerialRestartCase{"IsdnPortTypeRestartIn6sAsksLogin", true, 6000, true},
                      SerialRestartCase{"IsdnPortTypeRestartIn9sAsksLogin", true, 9000, true},
                      SerialRestartCase{"SystemProtocolRestartIn9sAsksLogin", false, 9000, true},
                      SerialRestartCase{"SystemProtocolRestartIn6sNoLogin", false, 6000, false}),
    [](const ::testing::TestParamInfo<SerialRestartCase>& info) { return std::string(info.param.name); });

} // namespace
