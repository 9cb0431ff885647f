// The voice-message page in the real main window against the emulated
// gateway on its pseudo-terminal: read, write and delete of a slot, a
// transfer that fails or is cancelled, and a recording.

#include "emulator/voicestore.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "support/distinctbytes.h"
#include "texts/labels.h"
#include "windows/msgbox.h"
#include "windows/transferprogress.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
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
        program->link.comm.linkType = rz::LinkSerial;
        program->link.comm.portName.clear();
        program->link.comm.searchPorts = {emulator.serialPath()};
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
    // Clicks the transfer window's Cancel once the transfer is under way.
    void cancelWhenUnderWay()
    {
        auto* poll = new QTimer(&program->mainWindow());
        rz::TfFirm* window = program->shell.windows().fFirm;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, window] {
            if (window->isVisible() && window->pbStatus()->value() > 0 &&
                window->cancelButton()->isVisible()) {
                window->cancelButton()->click();
                poll->deleteLater();
            }
        });
        poll->start(10);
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
        const QByteArray message = distinctBytes(5 * 128, c.slot + 1);
        emulator.voice().setMessage(c.slot, message);
        QFile::remove(filePath);
        choose(c.item, "rbVoiceRead");
        child<QPushButton>("sbVoiceReadWrite")->click();

        EXPECT_EQ(fileBytes(), message);
        const QByteArray n = QByteArray::number(c.slot);
        EXPECT_TRUE(commandSent("AT!M" + n + "=view"));
        EXPECT_TRUE(commandSent("AT!M" + n + "=READ"));
        EXPECT_EQ(prompts->lastText(), text(70));
        EXPECT_FALSE(program->link.comm.handle);
        EXPECT_FALSE(program->link.comm.connected);
        EXPECT_TRUE(program->mainWindow().isEnabled());
        EXPECT_FALSE(program->shell.windows().fFirm->isVisible());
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
    EXPECT_EQ(program->shell.windows().fFirm->pbStatus()->maximum(), 1000);
    EXPECT_EQ(prompts->lastText(), text(72));
    EXPECT_FALSE(program->link.comm.handle);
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
        EXPECT_FALSE(program->link.comm.handle);
    }
}

TEST_F(VoicePageTest, ATransferFailingMidwayIsReportedAndLeavesNoFile)
{
    emulator.voice().setMessage(0, distinctBytes(20 * 128, 6));
    emulator.voice().setTransferFault({TransferFault::Silence, 3});
    choose(0, "rbVoiceRead");
    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_EQ(prompts->lastText(), text(56));
    EXPECT_FALSE(QFile::exists(filePath));
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(program->shell.windows().fFirm->isVisible());
    EXPECT_FALSE(program->link.comm.handle);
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

TEST_F(VoicePageTest, CancelEndsTheReadWithoutAFile)
{
    emulator.voice().setMessage(3, distinctBytes(4000 * 128, 3));
    choose(3, "rbVoiceRead");
    cancelWhenUnderWay();
    child<QPushButton>("sbVoiceReadWrite")->click();

    EXPECT_EQ(prompts->lastText(), text(56));
    EXPECT_FALSE(QFile::exists(filePath));
    EXPECT_FALSE(program->shell.windows().fFirm->cancelButton()->isVisible());
    EXPECT_TRUE(program->mainWindow().isEnabled());
}

TEST_F(VoicePageTest, OnlyTheSerialLinkCarriesTransfers)
{
    program->link.comm.linkType = rz::LinkLan;
    child<QPushButton>("sbVoiceDelete")->click();
    EXPECT_EQ(prompts->lastText(), text(680));
    EXPECT_TRUE(emulator.receivedCommands().isEmpty());
}

TEST_F(VoicePageTest, RecordingErasesRecordsAndCountsDownUntilTheGatewayEndsIt)
{
    emulator.voice().setRecordTime(1500);
    connectOverTelnet();
    ASSERT_TRUE(program->link.comm.connected);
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

} // namespace
