// The firmware page in the real main window, over the real connect
// commands, against the emulated gateway and its boot loader.

#include "pages_mainwindow_fixture.h"
#include "support/linksettings.h"

#include "emulator/boothostilepeer.h"
#include "firmware/serial/fwupgradethread.h"
#include "firmware/serial/portlogfile.h"
#include "firmware/ui/serialupgrade.h"
#include "pages/firmware/firmwarepage.h"
#include "pages/interface/pageregistry.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "shell/mainfirmwarehost.h"
#include "shell/mainpagehost.h"
#include "shell/pageinstall.h"
#include "support/ptypair.h"
#include "windows/transferprogress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

using namespace rz;
using namespace connectgui;
using Prompt = rz::PromptScript::Prompt;

namespace
{

// Gives the same bytes for the same size and seed, so a test can compare the flash with what it
// put into the file. The unsigned arithmetic wraps around by design, and each byte is taken from
// bits 16 to 23 because the lowest bits of such a sequence repeat after few steps.
QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = char(x >> 16);
    }
    return bytes;
}

class FirmwarePageInMainWindow : public MainWindowPagesTest
{
  protected:
    // The base class comes first, as the firmware host is built on its shell, link and commands.
    // The page must be in the registry before installAndStart puts the pages into the window.
    void SetUp() override
    {
        MainWindowPagesTest::SetUp();
        firmware = std::make_unique<MainFirmwareHost>(*shell, link(), commands());
        firmware->serialUpgrade().timeScale = 0.05;
        page = addFirmwarePage(registry, *host, *firmware);
        emulator.setRestartDelay(300);
        // A fatal failure inside a helper ends only the helper; this wrapper ends SetUp too, so
        // nothing goes on with a half-built window.
        ASSERT_NO_FATAL_FAILURE(installAndStart());
        ASSERT_TRUE(folder.isValid());
        // Tests start out on the serial link; those that need the LAN switch over with
        // connectOverTelnet.
        useSerial();
    }
    void TearDown() override
    {
        // Goes from the newest to the oldest: the timer's function holds a bare pointer to a
        // dialog of the commands, and the firmware host refers to the shell and link, so both must
        // end before the base class takes those down.
        addressAnswerer.stop();
        firmware.reset();
        MainWindowPagesTest::TearDown();
    }

    QString text(int n) { return toUi(shell->state().labels[n]); }

    // A HEX file of `data` at `address`, made by srec_cat.
    QString makeHex(const QString& name, const QByteArray& data, quint32 address)
    {
        // The raw bytes go into a file beside the result, which gets exactly the given name,
        // because the page judges a file by its name.
        const QString bin = folder.filePath(name + ".bin");
        QFile out(bin);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        // Closing writes out what is still buffered; srec_cat would otherwise read a file that is
        // too short.
        out.close();
        const QString hex = folder.filePath(name);
        QProcess tool;
        tool.start("srec_cat",
                   {bin, "-binary", "-offset", "0x" + QString::number(address, 16), "-o", hex, "-intel"});
        EXPECT_TRUE(tool.waitForFinished(30000)) << "srec_cat did not finish";
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return hex;
    }
    // The reconnect at the end of an upgrade over a LAN link asks for the
    // address; from now on every showing of the dialog is answered.
    void answerEveryAddressDialog()
    {
        // The dialog keeps the test's own code waiting, so a timer fills it in from the running
        // event loop, looking every 20 ms. Each call adds another connection to the timer, so one
        // call per test is enough; it stays active until TearDown.
        InsertIpDialog* dialog = &commands().fInsertIp();
        // The port is noted once, at the call; an emulator started anew on another port would need
        // a new call.
        const quint16 port = emulator.telnetPort();
        QObject::connect(&addressAnswerer, &QTimer::timeout, [dialog, port] {
            if (!dialog->isVisible())
                return;
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText("admin");
            dialog->edit(3)->setText("s3cret");
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
        addressAnswerer.start(20);
    }
    // Presses the upgrade button and waits for the end handling.
    int upgrade(const QString& file)
    {
        child<QLineEdit>("edFirmUpdate")->setText(file);
        for (int i = 0; i < 4; ++i)
            prompts->queueAnswer(false); // no whole-configuration loads
        // Made before the click, because an upgrade that ends within the click would otherwise go
        // unnoticed.
        QSignalSpy ended(&firmware->serialUpgrade(), &SerialUpgrade::finished);
        child<QPushButton>("sbFirmUpgrade")->click();
        // Neither running nor ended means that a check refused the file or the port before the
        // start: the result is -1.
        if (!firmware->serialUpgrade().running() && ended.isEmpty())
            return -1;
        // wait only sees a signal that comes after it is called, so a spy that already holds one
        // counts as well. When the time runs out the function returns -2; otherwise it returns the
        // first argument of the first signal.
        EXPECT_TRUE(ended.wait(60000) || !ended.isEmpty()) << "the upgrade never ended";
        return ended.isEmpty() ? -2 : ended.front().front().toInt();
    }

    std::unique_ptr<MainFirmwareHost> firmware;
    FirmwarePage* page = nullptr;
    QTimer addressAnswerer;
    QTemporaryDir folder;
};

TEST_F(FirmwarePageInMainWindow, PageStandsUnderItsTopicWithTwoLineButtons)
{
    EXPECT_EQ(main->page(19), static_cast<QWidget*>(page));
    for (const char* name :
         {"gbFirmware", "lbFirmFirm", "lbFirmBoot", "lbFirmUpdate", "edFirmFirm", "edFirmBoot",
          "edFirmUpdate", "sbFirmLoad", "sbFirmFile", "sbFirmUpgrade", "sbFirmUpgradeE", "sbFirmUpgradeV"})
        EXPECT_NE(main->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    const QString upgradeText = child<QPushButton>("sbFirmUpgrade")->text();
    EXPECT_EQ(upgradeText, twoLineCaption(text(133)));
    // Without this the comparison above would also hold for a label that has no placeholder and
    // stays on one line.
    EXPECT_TRUE(upgradeText.contains('\n'));
    EXPECT_EQ(child<QPushButton>("sbFirmFile")->text(), "...");
}

TEST(FirmwareCaptions, FirstPercentCBecomesALineFeedOnly)
{
    // In the last case only the first %c turns into a line feed. The second one and the %s stay as
    // they are, so the text is not treated as a full format.
    struct Case {
        QString text;
        QString shown;
    } cases[] = {
        {"Upgrade firmware%cthrough COM : ", "Upgrade firmware\nthrough COM : "},
        {"No placeholder", "No placeholder"},
        {"a%cb%cc %s", "a\nb%cc %s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(twoLineCaption(c.text), c.shown) << c.text.toStdString();
}

TEST_F(FirmwarePageInMainWindow, LoadShowsTheVersionsOfTheGateway)
{
    // Turns down the offer to load the whole configuration, so only the two versions are read.
    prompts->queueAnswer(false);
    child<QPushButton>("sbFirmLoad")->click();
    EXPECT_EQ(child<QLineEdit>("edFirmFirm")->text(), "02.30.15");
    EXPECT_EQ(child<QLineEdit>("edFirmBoot")->text(), "02.10.05");
    EXPECT_EQ(prompts->lastText(), text(61));
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(FirmwarePageInMainWindow, SerialUpgradeWritesTheFileIntoTheFlash)
{
    const QByteArray image = pattern(3000, 7);
    const QString hex = makeHex("D7403-U-02.20.07.hex", image, 0x2000);

    EXPECT_EQ(upgrade(hex), FwUpgradeThread::ResultOk);
    // Reading back the range shows the bytes at their address; the count of written bytes then
    // shows that nothing was written outside it.
    EXPECT_EQ(emulator.flash().range(0x2000, quint32(image.size())), image);
    EXPECT_EQ(emulator.flash().writtenBytes(), image.size());
    EXPECT_TRUE(main->isEnabled()) << "the main window is given back";
    EXPECT_FALSE(shell->windows().transferProgress->isVisible());
    EXPECT_EQ(shell->windows().transferProgress->pbStatus()->value(), 100);
    EXPECT_TRUE(connected()) << "the link is opened again at the end";
}

TEST_F(FirmwarePageInMainWindow, FileTheBootFirmwareRefusesLeavesTheFlashAlone)
{
    // Boot 02.10 takes only 2.20.xx files.
    const QString hex = makeHex("D7403-U-02.30.15.hex", pattern(500, 3), 0x2000);
    // A marker far from the file's own range: 500 bytes at 0x2000 end at 0x21F3. If it is still
    // there, the flash was not cleared before the refusal.
    emulator.state().flash().write(0x50000, "old firmware");

    EXPECT_EQ(upgrade(hex), -1);
    EXPECT_EQ(prompts->lastText(), text(799));
    EXPECT_EQ(emulator.flash().eraseCount(), 0);
    EXPECT_EQ(emulator.flash().range(0x50000, 12), "old firmware");
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(FirmwarePageInMainWindow, TheUnitOnThePortMustTakeTheFileTheGatewayWasCheckedFor)
{
    // The gateway on the LAN takes any file; the unit on the serial port,
    // boot 2.36, only files 2.20.xx.
    rz::emu::GatewayIdentity lan;
    // The two gateways differ in what they accept: the one asked over the LAN would take this
    // 02.30.15 file, the one on the cable would not.
    lan.bootVersion = "02.37.00";
    emulator.setIdentity(lan);
    rz::emu::GatewayEmulator unit;
    rz::emu::GatewayIdentity old;
    old.bootVersion = "02.36.00";
    unit.setIdentity(old);
    ASSERT_TRUE(unit.start());
    unit.state().flash().write(0x50000, "old firmware");
    // The link goes to the LAN gateway, while the port set below leads to the other unit. The
    // first check therefore passes, and only the upgrade's own look at the port can stop the
    // writing.
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
    changeLinkSettings(link(), [&](rz::CommSettings& s) { s.portName = unit.serialPath(); });
    answerEveryAddressDialog();

    // The number of messages so far; the search below looks only at those this upgrade added, and
    // anywhere among them, since the reconnect at the end may ask something later.
    const qsizetype asked = prompts->prompts().size();
    EXPECT_EQ(upgrade(makeHex("D7403-U-02.30.15.hex", pattern(500, 5), 0x2000)),
              FwUpgradeThread::ResultWrongUnit);
    const QList<PromptScript::Prompt> shown = prompts->prompts().mid(asked);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const auto& p) { return p.text == text(1069); }));
    EXPECT_EQ(unit.flash().eraseCount(), 0);
    EXPECT_EQ(unit.flash().range(0x50000, 12), "old firmware");
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(FirmwarePageInMainWindow, WithoutAConfiguredPortTheUpgradeSearchesLogsInAndIdentifiesFirst)
{
    // Nothing answers at the far ends of these pairs, so they behave like ports without a unit,
    // and what was sent to them can be read back.
    PtyPair silent;
    PtyPair alsoSilent;
    ASSERT_TRUE(silent.isValid() && alsoSilent.isValid());
    const QByteArray image = pattern(700, 9);
    const QString hex = makeHex("D7403-U-02.20.07.hex", image, 0x2000);

    // A link over the LAN, no serial port configured: the gateway is found
    // on the second port of the list.
    ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
    // The silent port stands first in the list, so the search has to give it up and go on to reach
    // the gateway.
    changeLinkSettings(link(), [&](rz::CommSettings& s) {
        s.portName.clear();
        s.searchPorts = {silent.slavePath(), emulator.serialPath()};
    });
    answerEveryAddressDialog();
    EXPECT_EQ(upgrade(hex), FwUpgradeThread::ResultOk);
    EXPECT_EQ(emulator.flash().range(0x2000, quint32(image.size())), image);
    EXPECT_EQ(link().record().portName, emulator.serialPath()) << "the search's port is the link's";
    // The upgrade's own test of a port in BOOT mode never reached the silent one.
    EXPECT_FALSE(silent.read(100).contains(":00000012EE"));

    // No port answers: the search's lines, and nothing is flashed.
    if (!connected()) {
        ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
    }
    // The name must be cleared again, because the first search stored the port it found in the
    // link. With it in place the second upgrade would use that port and not search at all.
    changeLinkSettings(link(), [&](rz::CommSettings& s) {
        s.portName.clear();
        s.searchPorts = {silent.slavePath(), alsoSilent.slavePath()};
    });
    // The first upgrade has already erased, so the count is compared with its value from before
    // and not with zero.
    const qsizetype erased = emulator.flash().eraseCount();
    EXPECT_EQ(upgrade(hex), -1);
    const QString lines = prompts->lastText();
    EXPECT_TRUE(lines.contains(silent.slavePath()) && lines.contains(alsoSilent.slavePath()))
        << lines.toStdString();
    EXPECT_EQ(prompts->prompts().back().caption, text(47));
    EXPECT_EQ(emulator.flash().eraseCount(), erased);
    EXPECT_FALSE(silent.read(100).contains(":00000012EE"));
    EXPECT_FALSE(alsoSilent.read(100).contains(":00000012EE"));
    EXPECT_TRUE(main->isEnabled());
}

// A serial port that never stops talking (a wrong port chosen, a gateway
// left printing): at each stage the upgrade ends by itself with the message
// of a silent unit, gives the main window back and keeps its log short.
TEST_F(FirmwarePageInMainWindow, AnUpgradeOverALineThatNeverStopsTalkingEndsByItself)
{
    const struct {
        rz::emu::HostileStage stage;
        int result;
        int message;
    } cases[] = {
        {rz::emu::HostileStage::FirstByte, FwUpgradeThread::ResultNoUnit, 211},
        {rz::emu::HostileStage::EraseWait, FwUpgradeThread::ResultErase, 210},
        {rz::emu::HostileStage::AfterBlocks, FwUpgradeThread::ResultBlock, 212},
        {rz::emu::HostileStage::RestartWait, FwUpgradeThread::ResultUnconfirmed, 1068},
    };
    const QString hex = makeHex("D7403-U-02.20.07.hex", pattern(2000, 11), 0x2000);
    answerEveryAddressDialog();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.stage));
        // A new peer for each case, with a port path of its own, which is why the link's settings
        // are changed inside the loop.
        rz::emu::BootHostilePeer peer(c.stage);
        ASSERT_TRUE(peer.start());
        // Depending on how the last case ended the link may be open or closed, so it is opened
        // only when needed.
        if (!connected()) {
            ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
        }
        changeLinkSettings(link(), [&](rz::CommSettings& s) { s.portName = peer.serialPath(); });
        // The log goes on growing over the cases, so only the increase counts. A log that does not
        // exist yet has size 0.
        const qint64 logBefore = QFileInfo(QString::fromStdString(defaultPortLogPath())).size();
        const qsizetype asked = prompts->prompts().size();

        EXPECT_EQ(upgrade(hex), c.result);
        const QList<PromptScript::Prompt> shown = prompts->prompts().mid(asked);
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [&](const auto& p) { return p.text == text(c.message); }));
        EXPECT_TRUE(main->isEnabled()) << "the main window is given back";
        EXPECT_FALSE(shell->windows().transferProgress->isVisible());
        // Makes sure the stage was really reached; an upgrade that stopped earlier for another
        // reason would prove nothing about it.
        EXPECT_TRUE(peer.turnedHostile());
        const qint64 logged = QFileInfo(QString::fromStdString(defaultPortLogPath())).size() - logBefore;
        EXPECT_LT(logged, 2 * 1024 * 1024) << "the port log stays short";
    }
}

TEST_F(FirmwarePageInMainWindow, BadNamesAndMissingFilesStopBeforeTheGatewayIsAsked)
{
    // The names fail in different ways: small letters, a first number with one digit, and a last
    // number cut short with no ending.
    struct Case {
        QString name;
        int message;
    } cases[] = {
        {"d7403-u-02.20.07.hex", 747},
        {"D7403-U-2.20.07.hex", 747},
        {"D7403-U-02.20.0", 747},
    };
    for (const Case& c : cases) {
        // The files do exist, though empty, so the message is about the name and not about a
        // missing file.
        QFile file(folder.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EQ(upgrade(file.fileName()), -1);
        EXPECT_EQ(prompts->lastText(), text(c.message)) << c.name.toStdString();
    }
    // Now the name is right but there is no such file, which gives a different message.
    EXPECT_EQ(upgrade(folder.filePath("D7403-U-02.20.07.hex")), -1);
    EXPECT_EQ(prompts->lastText(), text(71));
    EXPECT_FALSE(connected()) << "no check needed the gateway";
}

TEST_F(FirmwarePageInMainWindow, FileButtonChecksHexNamesOnly)
{
    QLineEdit* edit = child<QLineEdit>("edFirmUpdate");
    edit->setText("kept");
    // A chosen name that is refused leaves the field's old text in place. The file itself is never
    // created, so only its name can have been judged.
    prompts->queueFileName(folder.filePath("update.hex"));
    child<QPushButton>("sbFirmFile")->click();
    EXPECT_EQ(edit->text(), "kept");
    EXPECT_EQ(prompts->lastText(), text(747));

    // The rule for names covers .hex files only; this one goes straight into the field.
    prompts->queueFileName(folder.filePath("update.out"));
    child<QPushButton>("sbFirmFile")->click();
    EXPECT_EQ(edit->text(), folder.filePath("update.out"));

    // An empty name stands for a cancelled file dialog and must not clear the field.
    prompts->queueFileName(QString());
    child<QPushButton>("sbFirmFile")->click();
    EXPECT_EQ(edit->text(), folder.filePath("update.out"));
}

} // namespace
