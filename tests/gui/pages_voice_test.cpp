// The voice-message page in the real main window against the emulated
// gateway on its pseudo-terminal: read, write and delete of a slot, a
// transfer that fails, a gateway that is silent or logged out on the set
// port, and a recording over Telnet and over a dial-up modem.

#include "emulator/hayesmodem.h"
#include "emulator/voicestore.h"
#include "link/keepalive.h"
#include "link/serialtransport.h"
#include "link/ui/modemdialogs.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "support/distinctbytes.h"
#include "support/linksettings.h"
#include "texts/labels.h"
#include "voice/voicecommands.h"
#include "voice/voicerecordworkers.h"
#include "windows/msgbox.h"
#include "windows/transferprogress.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace
{

using rz::emu::TransferFault;

class VoicePageTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        useSerialLine();
        page = program->voicePage;
        // The protocol's 10-second limits pass ten times as fast.
        page->transferOptions.byteTimeoutMs = 20;
        page->transferOptions.startPauseMs = 300;
        page->transferOptions.clockSeconds = [] { return QDateTime::currentMSecsSinceEpoch() / 100; };
        filePath = dir.filePath("message.wav");
    }

    QString text(int n) const { return rz::toUi(program->shell.state().labels[n]); }
    QByteArray fileBytes() const
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void choose(int item, const char* direction)
    {
        child<QComboBox>("cbVoiceType")->setCurrentIndex(item);
        child<QRadioButton>(direction)->setChecked(true);
        child<QLineEdit>("edVoiceFile")->setText(filePath);
    }
    QStringList memo()
    {
        return child<QPlainTextEdit>("mVoice")->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
    bool commandSent(const QByteArray& line) const { return emulator.receivedCommands().contains(line); }
    qsizetype countSent(const QByteArray& line) const { return emulator.receivedCommands().count(line); }
    // The lines the gateway got just before `command`.
    QList<QByteArray> linesBefore(const QByteArray& command, int count) const
    {
        const QList<QByteArray> lines = emulator.receivedCommands();
        const qsizetype at = lines.lastIndexOf(command);
        return at < count ? QList<QByteArray>() : lines.mid(at - count, count);
    }
    void writeFile(const QByteArray& data)
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    QString transferStatus() const
    {
        return program->shell.windows().transferProgress->lbFirmStatus()->text();
    }

    rz::VoicePage* page = nullptr;
    QString filePath;
};

TEST_F(VoicePageTest, ReadsTheSlotOfTheChosenItemIntoAFileAndDisconnects)
{
    struct Case {
        int item;
        int slot;
    };
    for (const Case c : {Case{0, 0}, Case{5, 9}, Case{3, 3}}) {
        SCOPED_TRACE(c.item);
        const int frames = c.slot + 3;
        const QByteArray message = distinctBytes(frames * 128, c.slot + 1);
        emulator.voice().setMessage(c.slot, message);
        QFile::remove(filePath);
        choose(c.item, "rbVoiceRead");
        child<QPushButton>("sbVoiceReadWrite")->click();

        EXPECT_EQ(fileBytes(), message);
        // The bar learns the message's size as the frames come; the status
        // counts them after its initial text.
        EXPECT_EQ(program->shell.windows().transferProgress->pbStatus()->value(), message.size());
        EXPECT_EQ(transferStatus(), text(170) + QString::number(frames));
        const QByteArray n = QByteArray::number(c.slot);
        EXPECT_TRUE(commandSent("AT!M" + n + "=view"));
        EXPECT_TRUE(commandSent("AT!M" + n + "=READ"));
        EXPECT_EQ(prompts->lastText(), text(70));
        EXPECT_FALSE(program->link.record().handle);
        EXPECT_FALSE(program->link.record().connected);
        EXPECT_TRUE(program->mainWindow().isEnabled());
        EXPECT_FALSE(program->shell.windows().transferProgress->isVisible());
    }
}

TEST_F(VoicePageTest, ReadOfAnExistingFileAnsweredNoSendsNoVoiceCommand)
{
    emulator.voice().setMessage(1, distinctBytes(256, 4));
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept");
    file.close();
    choose(1, "rbVoiceRead");
    prompts->queueButton(rz::id::No);
    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_EQ(fileBytes(), "kept");
    EXPECT_FALSE(commandSent("AT!M1=view"));
    EXPECT_FALSE(commandSent("AT!M1=READ"));
}

TEST_F(VoicePageTest, WritesTheFileIntoTheSlot)
{
    const QByteArray data = distinctBytes(1000, 7);
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    emulator.voice().setMessage(2, distinctBytes(384, 9));
    choose(2, "rbVoiceWrite");
    child<QPushButton>("sbVoiceReadWrite")->click();

    const std::optional<QByteArray> stored = emulator.voice().message(2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 1024);
    EXPECT_EQ(stored->left(1000), data);
    EXPECT_TRUE(commandSent("AT!M2=ERASE"));
    EXPECT_TRUE(commandSent("AT!M2=WRITE"));
    EXPECT_TRUE(memo().contains("File length : 1000"));
    EXPECT_EQ(program->shell.windows().transferProgress->pbStatus()->maximum(), 1000);
    EXPECT_EQ(program->shell.windows().transferProgress->pbStatus()->value(), 1000);
    // The end frame's acknowledgement counts the eight data frames.
    EXPECT_EQ(transferStatus(), text(171) + "8");
    EXPECT_EQ(prompts->lastText(), text(72));
    EXPECT_FALSE(program->link.record().handle);
}

TEST_F(VoicePageTest, TheWakeUpBeforeAReadOrWriteIsAWholeCommand)
{
    emulator.voice().setMessage(1, distinctBytes(256, 13));
    struct Case {
        const char* direction;
        QByteArray firstSlotCommand;
    };
    for (const Case& c : {Case{"rbVoiceRead", "AT!M1=view"}, Case{"rbVoiceWrite", "AT!M1=ERASE"}}) {
        SCOPED_TRACE(c.direction);
        QFile::remove(filePath);
        if (QByteArray(c.direction) == "rbVoiceWrite")
            writeFile(distinctBytes(300, 14));
        choose(1, c.direction);
        child<QPushButton>("sbVoiceReadWrite")->click();
        // "AT" with its line end, then the gateway's "\r\nAT\r\n": an empty line and "AT".
        EXPECT_EQ(linesBefore(c.firstSlotCommand, 3), (QList<QByteArray>{"AT", "", "AT"}));
    }
}

TEST_F(VoicePageTest, WriteOfAnEmptyFileErasesNothing)
{
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray kept = distinctBytes(256, 2);
    emulator.voice().setMessage(4, kept);
    choose(4, "rbVoiceWrite");
    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_EQ(emulator.voice().message(4), kept);
    EXPECT_FALSE(commandSent("AT!M4=ERASE"));
    EXPECT_EQ(prompts->lastText(), text(1091));
}

// One figure bounds both roads: the longest file the write takes comes back
// whole from the read, and a longer one is refused before the slot is erased.
TEST_F(VoicePageTest, TheLongestFileTheWriteTakesIsReadBackByteForByte)
{
    const int longest = int(rz::voiceMessageLimit);
    ASSERT_EQ(longest % 128, 0) << "whole frames, so nothing is padded on the way back";
    const QByteArray kept = distinctBytes(256, 21);
    emulator.voice().setMessage(3, kept);
    writeFile(distinctBytes(longest + 1, 22));
    choose(3, "rbVoiceWrite");
    child<QPushButton>("sbVoiceReadWrite")->click();
    EXPECT_EQ(prompts->lastText(), text(1110));
    EXPECT_FALSE(commandSent("AT!M3=ERASE"));
    EXPECT_EQ(emulator.voice().message(3), kept);
    EXPECT_TRUE(program->mainWindow().isEnabled());

    const QByteArray message = distinctBytes(longest, 23);
    writeFile(message);
    child<QPushButton>("sbVoiceReadWrite")->click();
    ASSERT_EQ(prompts->lastText(), text(72));
    EXPECT_EQ(emulator.voice().message(3), message);

    QFile::remove(filePath);
    choose(3, "rbVoiceRead");
    child<QPushButton>("sbVoiceReadWrite")->click();
    EXPECT_EQ(prompts->lastText(), text(70));
    EXPECT_TRUE(fileBytes() == message) << "read back " << fileBytes().size() << " bytes";
}

// What the process has read from files and devices so far, in bytes.
qint64 bytesReadSoFar()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A file far too long chosen by mistake is refused by its size alone: the
// window does not freeze reading it first.
TEST_F(VoicePageTest, AFileFarTooLongIsRefusedBeforeItIsRead)
{
    constexpr qint64 size = qint64(64) << 20;
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size)); // sparse: no disk space, but 64 MiB to read
    }
    const QByteArray kept = distinctBytes(256, 24);
    emulator.voice().setMessage(2, kept);
    choose(2, "rbVoiceWrite");
    const qint64 before = bytesReadSoFar();
    ASSERT_GE(before, 0);

    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_LT(bytesReadSoFar() - before, size / 8) << "the file was read";
    EXPECT_EQ(prompts->lastText(), text(1110));
    EXPECT_FALSE(commandSent("AT!M2=ERASE"));
    EXPECT_EQ(emulator.voice().message(2), kept);
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

TEST_F(VoicePageTest, DeleteErasesAFilledSlotAndReportsAnEmptyOne)
{
    struct Case {
        bool filled;
        int resultLabel;
    };
    for (const Case c : {Case{true, 802}, Case{false, 808}}) {
        SCOPED_TRACE(c.filled);
        if (c.filled)
            emulator.voice().setMessage(9, distinctBytes(512, 5));
        else
            emulator.voice().erase(9);
        const int erasesBefore = int(emulator.receivedCommands().count("AT!M9=ERASE"));
        child<QComboBox>("cbVoiceType")->setCurrentIndex(5);
        child<QPushButton>("sbVoiceDelete")->click();

        const QString item = child<QComboBox>("cbVoiceType")->currentText();
        EXPECT_EQ(memo(), (QStringList{text(807),
                                       rz::toUi(rz::fillPattern(program->shell.state().labels[c.resultLabel],
                                                                rz::fromUi(item)))}));
        EXPECT_FALSE(emulator.voice().message(9));
        EXPECT_EQ(emulator.receivedCommands().count("AT!M9=ERASE") - erasesBefore, c.filled ? 1 : 0);
        EXPECT_FALSE(program->link.record().handle);
    }
}

// The gateway reports its erase with a dot every 30 ms, so one read of the
// line lasts through the whole erase and passes the erase's time (20 s on
// the test's clock, 2 s of real time): the "OK" it brings still counts.
TEST_F(VoicePageTest, AnEraseWhoseOkCameInTheReadThatPassedTheTimeIsTaken)
{
    emulator.voice().setEraseTime(3000);
    emulator.voice().setEraseProgress(30);
    const QByteArray data = distinctBytes(640, 3);
    writeFile(data);
    emulator.voice().setMessage(4, distinctBytes(384, 9));
    choose(4, "rbVoiceWrite");
    child<QPushButton>("sbVoiceReadWrite")->click();
    EXPECT_EQ(prompts->lastText(), text(72));
    const std::optional<QByteArray> stored = emulator.voice().message(4);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->left(640), data);

    child<QComboBox>("cbVoiceType")->setCurrentIndex(4);
    child<QPushButton>("sbVoiceDelete")->click();
    const QString item = child<QComboBox>("cbVoiceType")->currentText();
    EXPECT_EQ(memo(), (QStringList{text(807), rz::toUi(rz::fillPattern(program->shell.state().labels[802],
                                                                       rz::fromUi(item)))}));
    EXPECT_FALSE(emulator.voice().message(4));
}

TEST_F(VoicePageTest, AFailedReadIsReportedAndLeavesNoFile)
{
    struct Case {
        const char* name;
        int frames; // of the message in the slot; 0: the slot is empty
        TransferFault fault;
    };
    // An empty slot sends its end where the first frame belongs: no message.
    for (const Case c :
         {Case{"silence from frame 3", 20, TransferFault::Silence}, Case{"empty slot", 0, {}}}) {
        SCOPED_TRACE(c.name);
        if (c.frames > 0)
            emulator.voice().setMessage(0, distinctBytes(c.frames * 128, 6));
        else
            emulator.voice().erase(0);
        emulator.voice().setTransferFault({c.fault, 3});
        choose(0, "rbVoiceRead");
        child<QPushButton>("sbVoiceReadWrite")->click();

        EXPECT_EQ(prompts->lastText(), text(56));
        EXPECT_FALSE(QFile::exists(filePath));
        EXPECT_TRUE(program->mainWindow().isEnabled());
        EXPECT_FALSE(program->shell.windows().transferProgress->isVisible());
        EXPECT_FALSE(program->link.record().handle);
    }
}

TEST_F(VoicePageTest, AWriteRefusedByANakStormIsReported)
{
    QFile file(filePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(distinctBytes(600, 8));
    file.close();
    emulator.voice().setTransferFault({TransferFault::NakStorm, 2});
    choose(1, "rbVoiceWrite");
    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_EQ(prompts->lastText(), text(56));
    EXPECT_TRUE(memo().isEmpty());
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

// The transfer is bounded by its own time limits: its window has no button
// and does not close on the operator's request.
TEST_F(VoicePageTest, TheTransferWindowOffersNoWayOut)
{
    const QByteArray message = distinctBytes(300 * 128, 3);
    emulator.voice().setMessage(3, message);
    choose(3, "rbVoiceRead");
    rz::TransferProgress* window = program->shell.windows().transferProgress;
    int looks = 0;
    bool offered = false;
    bool closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window->isVisible() || window->pbStatus()->value() == 0)
            return;
        ++looks;
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            offered = offered || button->isVisible();
        window->close();
        closed = closed || !window->isVisible();
    });
    poll.start(10);
    child<QPushButton>("sbVoiceReadWrite")->click();
    poll.stop();

    EXPECT_GT(looks, 0);
    EXPECT_FALSE(offered);
    EXPECT_FALSE(closed);
    EXPECT_EQ(fileBytes(), message) << "the transfer ran to its end";
    EXPECT_EQ(prompts->lastText(), text(70));
}

TEST_F(VoicePageTest, OnlyTheSerialLinkCarriesTransfers)
{
    changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.linkType = rz::LinkLan; });
    child<QPushButton>("sbVoiceDelete")->click();
    EXPECT_EQ(prompts->lastText(), text(680));
    EXPECT_TRUE(emulator.receivedCommands().isEmpty());
}

// With no port set the search runs: a unit in its boot loader, or no
// answer at all, ends with box 49 and no voice command.
TEST_F(VoicePageTest, ASearchThatFindsNoGatewayEndsWithBox49)
{
    using rz::emu::ProbeVariant;
    for (const ProbeVariant variant : {ProbeVariant::BootLoader, ProbeVariant::Mute}) {
        SCOPED_TRACE(int(variant));
        changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.portName.clear(); });
        emulator.setProbeVariant(variant);
        emulator.voice().setMessage(2, distinctBytes(256, 12));
        child<QComboBox>("cbVoiceType")->setCurrentIndex(2);
        const qsizetype promptsBefore = prompts->prompts().size();
        child<QPushButton>("sbVoiceDelete")->click();

        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
        EXPECT_EQ(prompts->lastText(), text(49));
        for (const QByteArray& command : emulator.receivedCommands())
            EXPECT_FALSE(command.startsWith("AT!M")) << command.constData();
        EXPECT_TRUE(emulator.voice().message(2));
        EXPECT_FALSE(program->link.record().handle);
        EXPECT_FALSE(program->link.record().connected);
    }
}

TEST_F(VoicePageTest, RecordingErasesRecordsAndCountsDownUntilTheGatewayEndsIt)
{
    emulator.voice().setRecordTime(1500);
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(5);
    child<QPushButton>("sbVoiceDial")->click();

    EXPECT_TRUE(commandSent("AT!M9=ERASE"));
    QTRY_VERIFY_WITH_TIMEOUT(commandSent("AT!M9=RECORD"), 5000);
    EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(682));
    EXPECT_EQ(child<QLabel>("lbVoiceTime")->text(), "16");
    EXPECT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("sbVoiceDial")->isEnabled());
    EXPECT_TRUE(page->recording());

    QTRY_VERIFY_WITH_TIMEOUT(!page->recording(), 15000);
    EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(683));
    EXPECT_TRUE(child<QLabel>("lbVoiceTime")->text().isEmpty());
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("sbVoiceStop")->isEnabled());
}

TEST_F(VoicePageTest, TheProposedFileNameFollowsTheItemUntilAFileIsChosen)
{
    const QString folder = program->voiceHost.gatewayFolder();
    ASSERT_FALSE(folder.isEmpty());
    child<QComboBox>("cbVoiceType")->setCurrentIndex(3);
    page->cbVoiceTypeChange();
    EXPECT_EQ(child<QLineEdit>("edVoiceFile")->text(),
              folder + rz::toUi(rz::fillPattern(program->shell.state().labels[678], 3)) + ".wav");
    prompts->queueFileName(filePath);
    child<QPushButton>("sbVoiceFile")->click();
    child<QComboBox>("cbVoiceType")->setCurrentIndex(1);
    page->cbVoiceTypeChange();
    EXPECT_EQ(child<QLineEdit>("edVoiceFile")->text(), filePath);
}

TEST_F(VoicePageTest, TextsFollowTheLanguageAndKeepTheChosenItems)
{
    auto* type = child<QComboBox>("cbVoiceType");
    auto* record = child<QComboBox>("cbVoiceRecord");
    QLabel* status = program->shell.windows().transferProgress->lbFirmStatus();
    type->setCurrentIndex(3);
    record->setCurrentIndex(5);
    child<QRadioButton>("rbVoiceWrite")->setChecked(true);

    // An empty table: the built-in texts, the group number put in.
    page->applyLabels(rz::Labels{});
    for (QComboBox* list : {type, record}) {
        EXPECT_EQ(list->count(), 6);
        EXPECT_EQ(list->itemText(0), "Disa message");
        for (int item = 1; item <= 4; ++item)
            EXPECT_EQ(list->itemText(item),
                      QString("Outgoing call to GSM connection message (outgoing group %1)").arg(item));
        EXPECT_EQ(list->itemText(5), "Voice message to PRI2 when PRI is not reachable");
    }
    EXPECT_EQ(status->text(), "Transmitted packet : ");
    EXPECT_EQ(child<QPushButton>("sbVoiceDial")->text(), "Dial");
    EXPECT_EQ(child<QPushButton>("sbVoiceStop")->text(), "Hang");

    // A switch to Czech: every row takes its label, the choices stay.
    program->mainWindow().toolButton("tbCzech")->click();
    EXPECT_TRUE(text(171).startsWith(QString::fromUtf8("Odeslaný paket")));
    EXPECT_EQ(status->text(), text(171));
    EXPECT_EQ(child<QGroupBox>("gbVoice1")->title(), text(163));
    EXPECT_EQ(child<QPushButton>("sbVoiceDelete")->text(), text(804));
    EXPECT_EQ(child<QLabel>("lbVoiceTimeRem")->text(), text(174));
    EXPECT_EQ(child<QPushButton>("sbVoiceDial")->text(), text(176));
    EXPECT_EQ(type->itemText(0), text(185));
    EXPECT_EQ(record->itemText(5), text(187));
    // The shipped file's text for the four groups names each group.
    for (int item = 1; item <= 4; ++item)
        EXPECT_EQ(type->itemText(item), QString(text(186)).replace("%d", QString::number(item)));
    EXPECT_NE(type->itemText(1), type->itemText(2));
    EXPECT_EQ(type->currentIndex(), 3);
    EXPECT_EQ(record->currentIndex(), 5);

    // Showing the page puts the window's fixed English text back.
    program->mainWindow().jumpToTopic(30);
    program->mainWindow().jumpToTopic(rz::VoicePage::description.topic);
    EXPECT_EQ(status->text(), "Received packet : ");
}

TEST_F(VoicePageTest, AReadRefusedAsBusyEndsWithTheBusyBox)
{
    emulator.voice().setMessage(4, distinctBytes(256, 11));
    emulator.voice().setBusy(true);
    choose(4, "rbVoiceRead");
    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_TRUE(commandSent("AT!M4=READ"));
    EXPECT_EQ(prompts->lastText(), text(681));
    EXPECT_FALSE(QFile::exists(filePath));
    EXPECT_FALSE(program->link.record().handle);
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(program->shell.windows().transferProgress->isVisible());
}

TEST_F(VoicePageTest, ShowingThePageAgainDuringTheEraseWaitOffersNoSecondRecording)
{
    emulator.voice().setEraseTime(1500);
    emulator.voice().setRecordTime(1000);
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    const int voiceTopic = rz::VoicePage::description.topic;
    bool recordOfferedDuringErase = true;
    // The operator leaves and comes back while the gateway still erases.
    QTimer::singleShot(400, [&] {
        program->mainWindow().jumpToTopic(30);
        program->mainWindow().jumpToTopic(voiceTopic);
        recordOfferedDuringErase = child<QPushButton>("sbVoiceDial")->isEnabled();
    });
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(2);
    child<QPushButton>("sbVoiceDial")->click();
    EXPECT_FALSE(recordOfferedDuringErase);
    QTRY_VERIFY_WITH_TIMEOUT(!page->recording(), 15000);
    EXPECT_EQ(countSent("AT!M2=ERASE"), 1);
    EXPECT_EQ(countSent("AT!M2=RECORD"), 1);
    // Showing the page after the recording gives Record back.
    program->mainWindow().jumpToTopic(30);
    program->mainWindow().jumpToTopic(voiceTopic);
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
}

TEST_F(VoicePageTest, TheKeepAliveSendsNothingDuringTheEraseWaitOrTheCountdown)
{
    // The erase takes a while, as the gateway's flash does; the recording ends
    // by the gateway's "OK".
    emulator.voice().setEraseTime(1500);
    emulator.voice().setRecordTime(1500);
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    rz::KeepAlive& keepAlive = program->connect.keepAlive();
    int erasingTicks = 0;
    int recordingTicks = 0;
    int probes = 0;
    // An idle limit long past at every tick: only the recording keeps it quiet.
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const QString status = child<QLabel>("lbVoiceStatus")->text();
        if (status == text(676))
            ++erasingTicks;
        else if (status == text(682) && page->recording())
            ++recordingTicks;
        else
            return;
        program->link.lastActivityTime = 0;
        keepAlive.tick();
        probes += keepAlive.probing() ? 1 : 0;
    });
    ticks.start(100);
    child<QComboBox>("cbVoiceRecord")->setCurrentIndex(1);
    child<QPushButton>("sbVoiceDial")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!page->recording(), 15000);
    ticks.stop();

    EXPECT_GT(erasingTicks, 3);
    EXPECT_GT(recordingTicks, 3);
    EXPECT_EQ(probes, 0);
    const QList<QByteArray> commands = emulator.receivedCommands();
    const qsizetype erase = commands.indexOf("AT!M1=ERASE");
    ASSERT_GE(erase, 0);
    EXPECT_EQ(commands.mid(erase).count("AT"), 0);
    EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(683));
}

// A port set in the communication settings is opened without a probe: a
// gateway that keeps silent, or that answers with its login prompt, is
// given the commands, and each ends by what it got back. The port stays
// set for the next command.
enum class SetPortGateway { Silent, LoginPrompt };
enum class VoiceCommand { Read, Write, Delete };
struct SetPortCase {
    const char* name;
    SetPortGateway gateway;
    bool connectedBefore;
    VoiceCommand command;
    int box;      // the message box that ends it, or 0
    int memoLine; // the result line of the delete, or 0
};

void PrintTo(const SetPortCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceOnTheSetPort : public VoicePageTest, public ::testing::WithParamInterface<SetPortCase>
{
};

TEST_P(VoiceOnTheSetPort, EndsByTheGatewaysAnswers)
{
    const SetPortCase& c = GetParam();
    changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.portName = emulator.serialPath(); });
    if (c.connectedBefore) {
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
        ASSERT_TRUE(program->link.record().connected);
    }
    if (c.gateway == SetPortGateway::Silent) {
        emulator.setProbeVariant(rz::emu::ProbeVariant::Mute);
    } else if (!c.connectedBefore) {
        emulator.setSerialLoginRequired(true);
        emulator.push("ZQ login: ", rz::emu::Channel::Serial);
    } else {
        // The gateway restarts under the connected tool and asks for a login.
        emulator.setSerialLoginRequired(true);
        emulator.restart(0);
        QByteArray seen;
        QTRY_VERIFY_WITH_TIMEOUT((seen += program->link.serialTransport().read(512)).contains("login: "),
                                 5000);
    }
    const QByteArray kept = distinctBytes(3 * 128, 15);
    emulator.voice().setMessage(2, kept);
    if (c.command == VoiceCommand::Write)
        writeFile(distinctBytes(200, 16));
    choose(2, c.command == VoiceCommand::Write ? "rbVoiceWrite" : "rbVoiceRead");
    const qsizetype promptsBefore = prompts->prompts().size();
    child<QPushButton>(c.command == VoiceCommand::Delete ? "sbVoiceDelete" : "sbVoiceReadWrite")->click();

    if (c.box != 0) {
        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
        EXPECT_EQ(prompts->lastText(), text(c.box));
    } else {
        EXPECT_EQ(prompts->prompts().size(), promptsBefore);
        const QString item = child<QComboBox>("cbVoiceType")->currentText();
        EXPECT_EQ(memo().value(1),
                  rz::toUi(rz::fillPattern(program->shell.state().labels[c.memoLine], rz::fromUi(item))));
    }
    EXPECT_EQ(emulator.voice().message(2), kept);
    if (c.command == VoiceCommand::Read) {
        EXPECT_FALSE(QFile::exists(filePath));
    }
    EXPECT_EQ(program->link.record().portName, emulator.serialPath());
    EXPECT_FALSE(program->link.record().handle);
    EXPECT_FALSE(program->link.record().connected);
}

INSTANTIATE_TEST_SUITE_P(
    SilentOrLoggedOut, VoiceOnTheSetPort,
    ::testing::Values(
        SetPortCase{"SilentRead", SetPortGateway::Silent, true, VoiceCommand::Read, 477, 0},
        SetPortCase{"SilentWrite", SetPortGateway::Silent, false, VoiceCommand::Write, 56, 0},
        SetPortCase{"SilentDelete", SetPortGateway::Silent, false, VoiceCommand::Delete, 0, 808},
        SetPortCase{"LoginPromptRead", SetPortGateway::LoginPrompt, false, VoiceCommand::Read, 56, 0},
        SetPortCase{"LoginPromptWrite", SetPortGateway::LoginPrompt, false, VoiceCommand::Write, 56, 0},
        SetPortCase{"LoginPromptDelete", SetPortGateway::LoginPrompt, true, VoiceCommand::Delete, 0, 808}),
    [](const ::testing::TestParamInfo<SetPortCase>& info) { return std::string(info.param.name); });

// Over Telnet the countdown's read lets clicks through while it waits: a
// Stop pressed then, as one pressed between two reads, reaches the gateway,
// which ends the recording.
TEST_F(VoicePageTest, StopEndsARecordingOverTelnetAtAnyPointOfTheCountdown)
{
    emulator.voice().setRecordTime(30000);
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    struct Case {
        int afterMs;
        bool whileReading; // the countdown's read holds the link
    };
    for (const Case c : {Case{0, false}, Case{250, true}, Case{600, true}, Case{900, false}, Case{1200, true},
                         Case{1700, true}}) {
        SCOPED_TRACE(c.afterMs);
        emulator.voice().erase(2);
        const qsizetype promptsBefore = prompts->prompts().size();
        child<QComboBox>("cbVoiceRecord")->setCurrentIndex(2);
        child<QPushButton>("sbVoiceDial")->click();
        ASSERT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled());
        QElapsedTimer since;
        since.start();
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            if (since.elapsed() >= c.afterMs && program->link.inExchange() == c.whileReading) {
                press.stop();
                child<QPushButton>("sbVoiceStop")->click();
            }
        });
        press.start(5);

        QTRY_VERIFY_WITH_TIMEOUT(!page->recording(), 15000);
        EXPECT_FALSE(press.isActive());
        EXPECT_EQ(prompts->prompts().size(), promptsBefore) << prompts->lastText().toStdString();
        // Ended by the gateway's "OK", not by the program's own time.
        EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(683));
        EXPECT_TRUE(emulator.voice().message(2).value_or("").startsWith("RIFF"));
        EXPECT_TRUE(program->link.record().connected);
    }
}

// The recording over a gateway behind a dial-up modem, where the erase wait
// and the countdown run on the page's workers.
class VoiceRecordingDialUp : public VoicePageTest
{
  protected:
    void SetUp() override
    {
        VoicePageTest::SetUp();
        emulator.setSerialLoginRequired(true);
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        modem.setGuardTime(100);
        program->modems.modem.setGuardTimeMs(100);
        program->modems.modem.setModems({{modem.serialPath(), "Test modem"}});
        changeLinkSettings(program->link, [&](rz::CommSettings& s) {
            s.linkType = rz::LinkModem;
            s.modemTimeout = 20;
            s.modemName = "Test modem";
        });
        // A countdown "second" passes in a quarter of a real one.
        page->recordClock = [] { return QDateTime::currentMSecsSinceEpoch() / 250; };
    }
    void TearDown() override
    {
        program.reset();
        modem.stop();
        VoicePageTest::TearDown();
    }
    void dialIn()
    {
        rz::AddNumberDialog& number = program->modems.addNumberDialog;
        number.findChild<QLineEdit*>("ed1")->setText("5551234");
        number.findChild<QLineEdit*>("edUser")->setText("admin");
        number.findChild<QLineEdit*>("edPassword")->setText("s3cret");
        prompts->queueModalResult(1);
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
        ASSERT_TRUE(program->link.record().connected);
    }
    void record(int item)
    {
        program->mainWindow().jumpToTopic(rz::VoicePage::description.topic);
        child<QComboBox>("cbVoiceRecord")->setCurrentIndex(item);
        child<QPushButton>("sbVoiceDial")->click();
    }
    bool workersRunning() const
    {
        return page->findChild<rz::DeleteVoiceWorker*>()->isRunning() ||
               page->findChild<rz::RecordVoiceWorker*>()->isRunning();
    }

    rz::emu::HayesModemEmulator modem{emulator};
};

TEST_F(VoiceRecordingDialUp, RecordsWithWorkersThatAreJoinedWhenTheRecordingEnds)
{
    enum class End { GatewayOk, TimeUp, PageLeft };
    struct Case {
        End end;
        int item;
        int slot;
        int seconds;
        int recordMs;
        int status;
    };
    for (const Case c : {Case{End::GatewayOk, 5, 9, 16, 1500, 683}, Case{End::TimeUp, 1, 1, 8, 60000, 806},
                         Case{End::PageLeft, 0, 0, 64, 60000, 683}}) {
        SCOPED_TRACE(c.item);
        emulator.voice().setRecordTime(c.recordMs);
        emulator.voice().setMessage(c.slot, distinctBytes(64, c.slot + 20));
        if (!program->link.record().connected)
            dialIn();
        const QByteArray n = QByteArray::number(c.slot);
        record(c.item);

        EXPECT_TRUE(commandSent("AT!M" + n + "=ERASE"));
        // The modem passes the line on a little later.
        QTRY_VERIFY_WITH_TIMEOUT(commandSent("AT!M" + n + "=RECORD"), 2000);
        EXPECT_GT(page->findChild<rz::DeleteVoiceWorker*>()->generation(), 0u);
        EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(682));
        // The countdown starts at the message's length; on a busy machine its
        // first second may already have gone by while the modem passed the line on.
        const int shown = child<QLabel>("lbVoiceTime")->text().toInt();
        EXPECT_TRUE(shown == c.seconds || shown == c.seconds - 1) << shown;
        EXPECT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled());
        EXPECT_FALSE(child<QPushButton>("sbVoiceDial")->isEnabled());
        EXPECT_TRUE(page->findChild<rz::RecordVoiceWorker*>()->isRunning());
        if (c.end == End::TimeUp) {
            // The worker's steps count down.
            QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("lbVoiceTime")->text().toInt() > 0 &&
                                         child<QLabel>("lbVoiceTime")->text().toInt() < c.seconds,
                                     5000);
        }
        if (c.end == End::PageLeft)
            program->mainWindow().jumpToTopic(30);

        // A page left hands the recording's end to the link's reader.
        QTRY_VERIFY_WITH_TIMEOUT(!page->recording() && !program->link.readingOff(), 10000);
        EXPECT_EQ(child<QLabel>("lbVoiceStatus")->text(), text(c.status));
        EXPECT_TRUE(child<QLabel>("lbVoiceTime")->text().isEmpty());
        EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
        EXPECT_FALSE(child<QPushButton>("sbVoiceStop")->isEnabled());
        EXPECT_FALSE(workersRunning());
        // The gateway took the recording (a WAV file), ended by the tool's
        // Stop when its own time had not run out; the link stays open.
        QTRY_VERIFY_WITH_TIMEOUT(emulator.voice().message(c.slot).value_or("").startsWith("RIFF"), 2000);
        EXPECT_TRUE(program->link.record().connected);
        EXPECT_TRUE(modem.online());
    }
}

TEST_F(VoiceRecordingDialUp, DisconnectStopsTheRecordingAndRecordWaitsForThePageToBeShownAgain)
{
    emulator.voice().setRecordTime(60000);
    dialIn();
    record(2);
    ASSERT_TRUE(child<QPushButton>("sbVoiceStop")->isEnabled());
    const qsizetype promptsBefore = prompts->prompts().size();
    program->mainWindow().action("mDisconnect")->trigger();

    EXPECT_FALSE(program->link.record().connected);
    EXPECT_FALSE(workersRunning());
    EXPECT_FALSE(page->recording());
    // Stop reached the gateway before the link closed.
    QTRY_VERIFY_WITH_TIMEOUT(emulator.voice().message(2).value_or("").startsWith("RIFF"), 2000);
    EXPECT_FALSE(child<QPushButton>("sbVoiceDial")->isEnabled());
    // Nothing is left for Stop to end: leaving the page writes nothing to
    // the closed link and shows no error.
    EXPECT_FALSE(child<QPushButton>("sbVoiceStop")->isEnabled());
    program->mainWindow().jumpToTopic(30);
    EXPECT_EQ(prompts->prompts().size(), promptsBefore);

    program->mainWindow().jumpToTopic(rz::VoicePage::description.topic);
    EXPECT_TRUE(child<QPushButton>("sbVoiceDial")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("sbVoiceStop")->isEnabled());
}

TEST_F(VoiceRecordingDialUp, TheProgramEndingDuringTheCountdownEndsItsWorkersBeforeTheLink)
{
    emulator.voice().setRecordTime(60000);
    dialIn();
    record(3);
    ASSERT_TRUE(page->findChild<rz::RecordVoiceWorker*>()->isRunning());
    // The page outlives the link; a countdown still reading it when the link
    // goes is a use after free (the sanitizer build reports it).
    program.reset();
    page = nullptr;
}

} // namespace
