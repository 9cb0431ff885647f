// A voice Read, Write or Delete whose serial adapter is unplugged while it
// runs, at the numbers the program ships: every wait of the command (the
// view answer, the erase, the transfer) ends at once, without turning on
// the failed port, and the operator reads the hang-up's words once, as the
// readers and the recorder say them, instead of a communication failure.

#include "emulator/faultrule.h"
#include "emulator/voicestore.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "support/distinctbytes.h"
#include "support/linksettings.h"
#include "texts/labels.h"
#include "windows/transferprogress.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <ctime>

namespace
{

// The CPU time of the whole process, in milliseconds.
qint64 processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

enum class VoiceStep { ReadView, ReadTransfer, WriteErase, WriteTransfer, DeleteView, DeleteErase };

struct PortFailCase {
    const char* name;
    VoiceStep step;
};

void PrintTo(const PortFailCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoicePortFailsTest : public ProgramTest, public ::testing::WithParamInterface<PortFailCase>
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        useSerialLine();
        // The line's own speed: a transfer lasts long enough to be cut.
        emulator.setSerialPacing(57600);
        filePath = dir.filePath("message.wav");
    }

    std::string text(int n) const { return rz::toUi(program->shell.state().labels[n]).toStdString(); }
    bool commandSent(const QByteArray& line) const { return emulator.receivedCommands().contains(line); }
    rz::TransferProgress* transferWindow() { return program->shell.windows().transferProgress; }
    std::vector<std::string> messagesSince(qsizetype from)
    {
        std::vector<std::string> texts;
        for (qsizetype i = from; i < prompts->prompts().size(); ++i)
            if (prompts->prompts().at(i).kind == rz::PromptScript::Prompt::Message)
                texts.push_back(prompts->prompts().at(i).text.toStdString());
        return texts;
    }
    std::vector<std::string> memo()
    {
        std::vector<std::string> lines;
        for (const QString& line :
             child<QPlainTextEdit>("mVoice")->toPlainText().split('\n', Qt::SkipEmptyParts))
            lines.push_back(line.toStdString());
        return lines;
    }
    // Some frames have gone either way, and more are coming.
    bool transferUnderWay()
    {
        return transferWindow()->isVisible() && transferWindow()->pbStatus()->value() >= 4 * 128;
    }

    QString filePath;
};

TEST_P(VoicePortFailsTest, TheStepEndsAtOnceWithTheHangUpsWords)
{
    const VoiceStep step = GetParam().step;
    const bool reading = step == VoiceStep::ReadView || step == VoiceStep::ReadTransfer;
    const bool deleting = step == VoiceStep::DeleteView || step == VoiceStep::DeleteErase;
    // 512 frames: some 12 s on the line.
    emulator.voice().setMessage(2, distinctBytes(512 * 128, 5));
    if (!reading && !deleting) {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(distinctBytes(512 * 128, 6));
    }
    std::function<bool()> inTheStep;
    switch (step) {
    case VoiceStep::ReadView:
    case VoiceStep::DeleteView:
        emulator.addFault(rz::emu::FaultKind::Silent, rz::emu::CommandPattern::exact("AT!M2=view"));
        inTheStep = [&] { return commandSent("AT!M2=view"); };
        break;
    case VoiceStep::WriteErase:
    case VoiceStep::DeleteErase:
        // The gateway's flash takes a minute.
        emulator.voice().setEraseTime(60000);
        inTheStep = [&] { return commandSent("AT!M2=ERASE"); };
        break;
    case VoiceStep::ReadTransfer:
    case VoiceStep::WriteTransfer:
        inTheStep = [&] { return transferUnderWay(); };
        break;
    }
    child<QComboBox>("cbVoiceType")->setCurrentIndex(2);
    child<QRadioButton>(reading ? "rbVoiceRead" : "rbVoiceWrite")->setChecked(true);
    child<QLineEdit>("edVoiceFile")->setText(filePath);

    const qsizetype messages = prompts->prompts().size();
    QElapsedTimer sinceUnplug;
    qint64 cpuAtUnplug = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!sinceUnplug.isValid() && inTheStep()) {
            cpuAtUnplug = processCpuMs();
            sinceUnplug.start();
            emulator.hangUp(rz::emu::Channel::Serial);
        }
    });
    watch.start(5);
    child<QPushButton>(deleting ? "sbVoiceDelete" : "sbVoiceReadWrite")->click();
    watch.stop();
    ASSERT_TRUE(sinceUnplug.isValid()) << "the step never began";
    const qint64 endedAfterMs = sinceUnplug.elapsed();
    const qint64 cpuSpentMs = processCpuMs() - cpuAtUnplug;

    // The waits take 5, 10 or 20 s; turning on the failed port burns a core meanwhile.
    EXPECT_LT(endedAfterMs, 3000) << "the command waited out its own time";
    EXPECT_LT(cpuSpentMs, 1000) << "the command turned on the failed port";
    EXPECT_EQ(messagesSince(messages), std::vector{text(1173)});
    EXPECT_FALSE(program->link.record().handle);
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_TRUE(program->mainWindow().isEnabled());
    EXPECT_FALSE(transferWindow()->isVisible());
    EXPECT_EQ(program->mainWindow().statusPanel(1).toStdString(), text(741));
    if (reading) {
        EXPECT_FALSE(QFile::exists(filePath)) << "a message cut short was kept";
    }
    if (deleting) {
        EXPECT_EQ(memo(), std::vector{text(807)}) << "the slot was called empty or erased";
    }

    // Nothing of the lost port is left behind: on a new line the next
    // command runs as ever.
    emulator.stop();
    ASSERT_TRUE(emulator.start());
    // The search stored the port it found, which went with the old line.
    changeLinkSettings(program->link, [&](rz::CommSettings& s) {
        s.portName.clear();
        s.searchPorts = {emulator.serialPath()};
    });
    emulator.setSerialPacing(0);
    emulator.voice().setEraseTime(0);
    emulator.clearFaults();
    emulator.voice().setMessage(3, distinctBytes(256, 7));
    child<QComboBox>("cbVoiceType")->setCurrentIndex(3);
    child<QPushButton>("sbVoiceDelete")->click();
    EXPECT_FALSE(emulator.voice().message(3));
    EXPECT_EQ(messagesSince(messages).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, VoicePortFailsTest,
                         ::testing::Values(PortFailCase{"ReadViewAnswer", VoiceStep::ReadView},
                                           PortFailCase{"ReadTransfer", VoiceStep::ReadTransfer},
                                           PortFailCase{"WriteErase", VoiceStep::WriteErase},
                                           PortFailCase{"WriteTransfer", VoiceStep::WriteTransfer},
                                           PortFailCase{"DeleteViewAnswer", VoiceStep::DeleteView},
                                           PortFailCase{"DeleteErase", VoiceStep::DeleteErase}),
                         [](const ::testing::TestParamInfo<PortFailCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
