// The network upgrades of the CPU (Ethernet) and VoIP boards, pressed on the
// firmware page of the whole program, against the emulated gateway on Telnet
// and the emulated board on UDP.

#include "emulator/udpboard.h"
#include "firmware/ui/boardupgrade.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "support/distinctbytes.h"
#include "support/linksettings.h"
#include "support/steppedloaderclock.h"
#include "windows/dialingwindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <optional>
#include <string>
#include <vector>

using namespace rz;
using Prompt = rz::PromptScript::Prompt;

namespace
{

constexpr std::uint32_t kAreaStart = 0x10000;
constexpr std::uint32_t kAreaSize = 0x40000;
constexpr int kCpu = 1;
constexpr int kKelp = 3;

// A raw (COFF) image: it starts with 0xC2 0x00.
QByteArray rawImage(int size, int seed)
{
    QByteArray bytes = distinctBytes(size, seed);
    bytes[0] = char(0xC2);
    bytes[1] = 0;
    return bytes;
}

// The board's area after a run that wrote `written` from `from` on: erased
// (0xFF) elsewhere, and the last written kilobyte filled with zero bytes.
QByteArray expectedArea(const QByteArray& image, int from)
{
    QByteArray area(int(kAreaSize), char(0xFF));
    const int end = (image.size() + 1023) / 1024 * 1024;
    area.replace(from, image.size() - from, image.mid(from));
    area.replace(image.size(), end - image.size(), QByteArray(end - image.size(), '\0'));
    return area;
}

class BoardUpgradeTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        board.setClock(&clock);
        board.setCredentials("admin", "s3cret");
        board.setArea(kAreaStart, kAreaSize, 0x10000, 0x2000);
        upgrade().restartWaitMs = 0;
        upgrade().timings.modeRepeatMs = 100;
        upgrade().timings.eraseRepeatMs = 100;
    }
    void TearDown() override
    {
        board.stop();
        ProgramTest::TearDown();
    }

    BoardUpgrade& upgrade() { return program->firmwareHost.boardUpgrade(); }
    DialingWindow& dialing() { return *program->shell.windows().dialingWindow; }
    InsertIpDialog& addressDialog() { return program->connect.fInsertIp(); }
    const Gateway& gateway() { return program->gateways.currentGateway(); }
    bool connected() const { return program->link.record().connected; }
    QString text(int n) { return toUi(program->shell.state().labels[n]); }

    // Connects over Telnet with the board's UDP port as the firmware port;
    // the loader then goes by the board's clock.
    void connectWithFirmwarePort()
    {
        ASSERT_TRUE(board.start());
        loaderClock.emplace(clock, board.port());
        upgrade().loaderClock = &*loaderClock;
        changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.linkType = LinkLan; });
        answerAddressDialog(board.port());
        program->mainWindow().toolButton("tbConnect")->click();
        ASSERT_TRUE(connected());
        ASSERT_EQ(gateway().firmwarePort, board.port());
    }
    void answerAddressDialog(quint16 firmwarePort)
    {
        InsertIpDialog* dialog = &addressDialog();
        const quint16 port = emulator.telnetPort();
        connectgui::whenShown(dialog, [dialog, port, firmwarePort] {
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText("admin");
            dialog->edit(3)->setText("s3cret");
            dialog->edit(4)->setText(QString::number(firmwarePort));
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Presses the button with `file` in edFirmUpdate and waits for the end
    // handling: its success, or nothing when the loader was never started.
    std::optional<bool> press(const char* button, const QString& file)
    {
        child<QLineEdit>("edFirmUpdate")->setText(file);
        QSignalSpy ended(&upgrade(), &BoardUpgrade::finished);
        child<QPushButton>(button)->click();
        if (ended.isEmpty() && !upgrade().running())
            return std::nullopt;
        if (ended.isEmpty()) {
            EXPECT_TRUE(ended.wait(60000)) << "the upgrade never ended";
        }
        if (ended.isEmpty())
            return std::nullopt;
        return ended.front().front().toBool();
    }
    QString failureText(int cause) { return text(759) + " " + text(cause); }
    int promptIndex(const QString& text)
    {
        const QList<Prompt>& all = prompts->prompts();
        for (int i = 0; i < all.size(); ++i)
            if (all[i].text == text)
                return i;
        return -1;
    }

    // The board and the loader go by a clock the test moves: a run goes the
    // same way however busy the machine is.
    emu::SteppedClock clock;
    std::optional<SteppedLoaderClock> loaderClock;
    emu::UdpBoard board;
    QTemporaryDir folder;
};

TEST_F(BoardUpgradeTest, VoipUpgradeFlashesTheFileShowsTheStepsAndReconnects)
{
    connectWithFirmwarePort();
    const QByteArray image = rawImage(40 * 1024 + 123, 5);
    // The flag was clear before the upgrade, so the reconnect asks again.
    answerAddressDialog(board.port());
    qsizetype promptsAtReconnect = -1;
    upgrade().reconnect = [this, &promptsAtReconnect, reconnect = upgrade().reconnect] {
        promptsAtReconnect = prompts->prompts().size();
        reconnect();
    };

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.OUT", image)), true);

    EXPECT_EQ(board.flash(kKelp), expectedArea(image, 0));
    EXPECT_EQ(board.resets(), 1);
    const int done = promptIndex(text(758));
    ASSERT_GE(done, 0) << prompts->lastText().toStdString();
    EXPECT_EQ(prompts->prompts()[done].caption, text(54));
    EXPECT_TRUE(connected()) << "the link is opened again after the message";
    EXPECT_EQ(promptsAtReconnect, done + 1) << "the reconnect comes after the message";
    EXPECT_FALSE(program->gateways.useSelectedGateway());
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(dialing().isVisible());
    EXPECT_EQ(dialing().windowTitle(), text(714));
    const QListWidget* list = dialing().lines();
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->item(0)->text(), "*** Erasing flash ***");
    EXPECT_EQ(list->item(3)->text(), "*** Writing file ***");
    EXPECT_EQ(list->item(6)->text(), "*** Reseting system ***\n");
    for (int progress : {1, 4, 7})
        EXPECT_TRUE(list->item(progress)->text().startsWith("Send/Recv:  ")) << progress;
}

TEST_F(BoardUpgradeTest, EthernetUpgradeWritesTheCpuImageWithItsWordSumAndKeepsTheGateway)
{
    connectWithFirmwarePort();
    // The boot firmware 02.10 of the emulated gateway takes only 2.20.xx files.
    const QByteArray image = rawImage(0x3000 + 100, 9);

    EXPECT_EQ(press("sbFirmUpgradeE", writeFile("D7403-U-02.20.07.out", image)), true);

    // The first kilobyte is never written; the head at 0x2000 carries the
    // 16-bit sum of the words from 0x2010 on, as "[%04X]" and a zero byte.
    quint16 sum = 0;
    for (int at = 0x2010; at + 1 < image.size(); at += 2)
        sum = quint16(sum + qFromLittleEndian<quint16>(image.constData() + at));
    QByteArray expected = expectedArea(image, 1024);
    expected.replace(0x2000, 7, QString::asprintf("[%04X]", sum).toLatin1() + '\0');
    EXPECT_EQ(board.flash(kCpu), expected);
    EXPECT_EQ(board.writesAt(kAreaStart + 0x2000), 2);
    EXPECT_EQ(board.writesAt(kAreaStart), 0);
    EXPECT_TRUE(connected()) << "reconnected to the same gateway without asking";
    EXPECT_TRUE(program->gateways.useSelectedGateway());
    EXPECT_EQ(gateway().host, "127.0.0.1");
}

TEST_F(BoardUpgradeTest, WrongPasswordIsReportedWithItsCauseAndTheLinkStaysClosed)
{
    board.setCredentials("admin", "another");
    connectWithFirmwarePort();
    const QByteArray before = board.flash(kKelp);

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(8 * 1024, 2))), false);

    EXPECT_TRUE(prompts->lastText().startsWith(failureText(1076))) << prompts->lastText().toStdString();
    EXPECT_EQ(prompts->prompts().back().caption, text(47));
    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::LoginRefused);
    EXPECT_GE(board.challenges(), 11);
    EXPECT_EQ(board.flash(kKelp), before) << "nothing erased";
    EXPECT_FALSE(connected());
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(dialing().isVisible());
    EXPECT_EQ(dialing().windowTitle(), text(714));
}

TEST_F(BoardUpgradeTest, LossySpoofedOrOtherPortNetworksStillEndWithTheExactImage)
{
    using Window = emu::UdpBoard::WriteWindow;
    struct Case {
        std::string name;
        emu::UdpBoardFaults faults;
        Window window = Window::PastFirstGap;
    };
    std::vector<Case> cases;
    // Every seed loses other WRITEs and WROKs, the last block's among them or not.
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const emu::UdpBoardFaults lossy{.seed = seed, .dropToBoard = 0.05, .dropFromBoard = 0.05};
        cases.push_back({"5 % lost each way, seed " + std::to_string(seed), lossy});
        cases.push_back({"5 % lost each way, any-order board, seed " + std::to_string(seed), lossy,
                         Window::PastFurthestBlock});
    }
    cases.push_back({"error replies from another address", {.seed = 3, .spoofFromOtherAddress = true}});
    cases.push_back({"answers from another port of the board", {.seed = 4, .answerFromOtherPort = true}});
    connectWithFirmwarePort();
    int seed = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board.stop();
        board.setFaults(c.faults);
        board.setWriteWindow(c.window);
        ASSERT_TRUE(board.start(board.port()));
        const QByteArray image = rawImage(64 * 1024 + 7, ++seed);
        // The VoIP reconnect asks for the address.
        answerAddressDialog(board.port());

        EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", image)), true)
            << prompts->lastText().toStdString();

        EXPECT_EQ(board.flash(kKelp), expectedArea(image, 0));
        EXPECT_TRUE(connected());
    }
}

TEST_F(BoardUpgradeTest, EraseAreaTheLoaderRefusesIsShownAsTheLoadersRefusal)
{
    // Wider than any image the loader can hold (8 MiB).
    board.setReportedAreaEnd(kAreaStart + 0x810000);
    connectWithFirmwarePort();
    const QByteArray before = board.flash(kKelp);

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(8 * 1024, 3))), false);

    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::EraseRefused);
    EXPECT_EQ(prompts->lastText().toStdString(),
              (failureText(1100) + "\n\nUCMD erase area (00010000..00820000) is larger than the image buffer")
                  .toStdString());
    EXPECT_EQ(prompts->prompts().back().caption, text(47));
    EXPECT_EQ(board.flash(kKelp), before) << "nothing erased";
    EXPECT_FALSE(board.requests().contains(0x36)); // no ERASE
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

// The board reports its erase step only once it has erased it: the
// operator learns that the flash is no longer whole.
TEST_F(BoardUpgradeTest, EraseStepTheLoaderRefusesSaysTheFlashIsPartlyErased)
{
    board.setArea(kAreaStart, kAreaSize, 512, 0x2000);
    connectWithFirmwarePort();

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(8 * 1024, 3))), false);

    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::EraseStepRefused);
    EXPECT_EQ(prompts->lastText().toStdString(),
              (failureText(1101) + "\n\nUCMD erase step of 512 bytes at (00010000) refused after the board "
                                   "erased it: the flash is partly erased, upgrade the board again")
                  .toStdString());
    EXPECT_NE(text(1101), text(1100));
    EXPECT_EQ(board.flash(kKelp).left(512), QByteArray(512, char(0xFF))) << "the step is erased";
    EXPECT_EQ(board.requests().count(0x36), 1); // one ERASE
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

// A board that writes its flash slowly, or answers over a slow way back,
// and refuses a block it already has: WROKs come 1.5 s late, half the stall
// limit, yet no block goes twice, so the upgrade succeeds.
TEST_F(BoardUpgradeTest, ABoardAnsweringWritesLateTakesEveryBlockOnce)
{
    board.setRefuseRepeatedWrites(true);
    board.setFaults({.wrokDelayMs = 1500});
    connectWithFirmwarePort();
    // The first window (7 blocks), one block sent on the first WROK, then the head.
    const QByteArray image = rawImage(9 * 1024 + 5, 41);
    // The VoIP reconnect asks for the address.
    answerAddressDialog(board.port());

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", image)), true)
        << prompts->lastText().toStdString();

    EXPECT_EQ(board.flash(kKelp), expectedArea(image, 0));
    const QList<std::uint32_t> writes = board.addressesOf(0x33); // WRITE
    EXPECT_EQ(QSet<std::uint32_t>(writes.begin(), writes.end()).size(), writes.size())
        << "a block went twice";
    EXPECT_EQ(writes.size(), 10);
    EXPECT_TRUE(connected());
}

// Every send of the first block is lost: the message says so, and how many
// sends of it went unanswered, not that the board stopped answering.
TEST_F(BoardUpgradeTest, ABlockWhoseSendsAreAllLostIsReportedLost)
{
    for (int nth = 1; nth <= 100; ++nth)
        board.dropRequest(0x33, kAreaStart + 0x400, nth);
    connectWithFirmwarePort();

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(12 * 1024, 6))), false);

    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::WriteUnacknowledged);
    const int sends = board.dropped(0x33); // WRITE
    EXPECT_GT(sends, 1);
    EXPECT_EQ(
        prompts->lastText().toStdString(),
        (failureText(1084) +
         QString::asprintf("\n\nUCMD write to (00010400) lost: none of its %i sends answered, no WROK for "
                           "3000 ms",
                           sends))
            .toStdString());
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

// A board that cannot write a block and whose refusal names no block of the
// image (its address field is 0): the box gives the board's own error and
// line as soon as the refusal comes, not that the board confirmed nothing
// after the 3 s stall limit.
TEST_F(BoardUpgradeTest, ARefusalNamingNoBlockEndsTheUpgradeAtOnceWithTheBoardsError)
{
    const std::uint32_t refused = kAreaStart + 0xC00;
    board.failWritesTo(refused);
    board.setRefusalAddress(emu::UdpBoard::RefusalAddress::Nothing);
    connectWithFirmwarePort();
    const qint64 start = clock.now();

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(40 * 1024, 8))), false);

    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::ErrorReply);
    EXPECT_EQ(prompts->lastText().toStdString(),
              (failureText(1078) + "\n\nUCMD write to (00000000)").toStdString());
    EXPECT_EQ(board.addressesOf(0x33).count(refused), 1) << "the refused block went again"; // WRITE
    EXPECT_LT(clock.now() - start, 3000) << "the upgrade waited for the stall limit";
    EXPECT_EQ(board.resets(), 0);
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

// Every answer of the board comes only after the loader has sent the next
// MODE: the box says that the answers came too late, not that the board is
// silent, above the loader's own line.
TEST_F(BoardUpgradeTest, ModeAnswersThatAllCameLateAreShownAsTooLate)
{
    board.setFaults({.delayMs = 400});
    connectWithFirmwarePort();
    const QByteArray before = board.flash(kKelp);

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(8 * 1024, 4))), false);

    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::LateAnswers);
    EXPECT_NE(text(1102), text(1077));
    const QString shown = prompts->lastText();
    EXPECT_TRUE(shown.startsWith(failureText(1102) +
                                 "\n\nno answer in time from 127.0.0.1:" + QString::number(board.port())))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("the answers came only late")) << shown.toStdString();
    EXPECT_EQ(prompts->prompts().back().caption, text(47));
    EXPECT_EQ(board.flash(kKelp), before) << "nothing erased";
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

TEST_F(BoardUpgradeTest, ChecksStopBeforeTheBoardIsAsked)
{
    struct Case {
        const char* button;
        const char* file; // nullptr: a file that does not exist
        int message;
    } cases[] = {
        {"sbFirmUpgradeE", nullptr, 71},
        {"sbFirmUpgradeV", nullptr, 71},
        {"sbFirmUpgradeE", "d7403-u-02.20.07.out", 747},
        {"sbFirmUpgradeE", "D7403-U-2.20.07.out", 747},
        {"sbFirmUpgradeV", "D7403-U-02.20.07.hex", 747},
        {"sbFirmUpgradeE", "D7403-U-02.30.15.out", 799},
    };
    connectWithFirmwarePort();
    for (const Case& c : cases) {
        const QString file =
            c.file ? writeFile(c.file, rawImage(4096, 1)) : folder.filePath("D7403-U-02.20.07.out");
        EXPECT_EQ(press(c.button, file), std::nullopt) << c.button << " " << (c.file ? c.file : "-");
        EXPECT_EQ(prompts->lastText(), text(c.message)) << c.button << " " << (c.file ? c.file : "-");
        EXPECT_EQ(prompts->prompts().back().caption, text(47));
    }
    EXPECT_TRUE(board.requests().isEmpty());
    EXPECT_TRUE(connected()) << "no check closed the link";
}

TEST_F(BoardUpgradeTest, VoipBoardWantsGatewayFirmwareTwoThirty)
{
    emu::GatewayIdentity identity;
    identity.firmwareVersion = "02.29.99";
    emulator.setIdentity(identity);
    connectWithFirmwarePort();

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(4096, 1))), std::nullopt);

    EXPECT_EQ(prompts->lastText(), text(760));
    EXPECT_EQ(prompts->prompts().back().caption, text(54));
    EXPECT_TRUE(board.requests().isEmpty());
}

TEST_F(BoardUpgradeTest, MissingPasswordOpensTheAddressDialogAndAPortThatIsNoNumberFallsBackAlone)
{
    connectWithFirmwarePort();
    program->gateways.takeLogin(gateway().username, {});
    InsertIpDialog* dialog = &addressDialog();
    QStringList shown;
    connectgui::whenShown(dialog, [dialog, &shown] {
        for (int n = 1; n <= 5; ++n)
            shown << dialog->edit(n)->text();
        shown << (dialog->edit(4)->isEnabled() ? "enabled" : "disabled");
        dialog->edit(3)->setText("s3cret");
        dialog->edit(4)->setText("22x");
        dialog->okButton()->click();
    });

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(4096, 1))), false);

    const QStringList expected{
        "127.0.0.1", "admin", "", QString::number(board.port()), QString::number(emulator.telnetPort()),
        "enabled"};
    EXPECT_EQ(shown, expected);
    // The firmware port falls back; the Telnet port typed beside it stays.
    EXPECT_EQ(gateway().firmwarePort, 2222);
    EXPECT_EQ(gateway().port, emulator.telnetPort());
    EXPECT_EQ(gateway().password, "s3cret");
    // Nothing answers on 2222: the loader gives up with its own cause.
    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::NoAnswer);
    EXPECT_TRUE(prompts->lastText().startsWith(failureText(1077))) << prompts->lastText().toStdString();
    EXPECT_TRUE(prompts->lastText().contains("127.0.0.1:2222"));
    EXPECT_TRUE(board.requests().isEmpty());
}

TEST_F(BoardUpgradeTest, CancelledAddressDialogEndsQuietlyWithTheLinkClosed)
{
    connectWithFirmwarePort();
    program->gateways.takeLogin({}, gateway().password);
    InsertIpDialog* dialog = &addressDialog();
    connectgui::whenShown(dialog, [dialog] { dialog->reject(); });
    const int before = prompts->prompts().size();

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(4096, 1))), std::nullopt);

    EXPECT_EQ(prompts->prompts().size(), before);
    EXPECT_FALSE(connected());
    EXPECT_FALSE(dialing().isVisible());
}

TEST_F(BoardUpgradeTest, LoginTheLoaderRefusesIsShownWithItsOwnMessage)
{
    connectWithFirmwarePort();
    program->gateways.takeLogin("ad:min", gateway().password);

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(4096, 1))), false);

    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::ArgumentsRefused);
    EXPECT_TRUE(prompts->lastText().startsWith(failureText(1089))) << prompts->lastText().toStdString();
    EXPECT_EQ(prompts->prompts().back().caption, text(47));
    EXPECT_FALSE(dialing().isVisible());
    EXPECT_TRUE(board.requests().isEmpty());
    EXPECT_FALSE(connected());
}

TEST_F(BoardUpgradeTest, ClosingTheWindowCancelsTheRunWhileTheGuiKeepsRunning)
{
    board.setSilentTo(0x36); // ERASE: the erase waits for ever
    connectWithFirmwarePort();
    DialingWindow* window = &dialing();
    bool wasDisabled = false;
    connectgui::whenShown(window, [this, window, &wasDisabled] {
        wasDisabled = !program->mainWindow().isEnabled();
        window->sbClose()->click();
    });

    EXPECT_EQ(press("sbFirmUpgradeV", writeFile("voip.out", rawImage(4096, 1))), false);

    EXPECT_TRUE(wasDisabled) << "the main window is disabled while the loader runs";
    EXPECT_EQ(upgrade().lastResult().error, ucmd::LoaderError::Cancelled);
    EXPECT_EQ(prompts->lastText(), failureText(1085));
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(connected());
}

} // namespace
