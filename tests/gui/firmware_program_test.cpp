// The serial firmware roads of the program as main() composes it, against
// the emulated gateway and its boot loader.

#include "program_fixture.h"
#include "support/linksettings.h"

#include "firmware/serial/fwupgradethread.h"
#include "firmware/ui/serialupgrade.h"
#include "platform/textcodec.h"
#include "platform/userfolders.h"
#include "windows/transferprogress.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace rz;
using Prompt = rz::PromptScript::Prompt;

namespace
{

// Intel HEX data records of `data` from `address` (below 64 KiB), then the end-of-file record.
QByteArray hexOf(const QByteArray& data, quint16 address)
{
    QByteArray text;
    // Sixteen data bytes go into a record, the last taking what is left: 32 bytes from 0x3000 give
    // two records, at 0x3000 and 0x3010.
    for (qsizetype at = 0; at < data.size(); at += 16) {
        const QByteArray chunk = data.mid(at, 16);
        QByteArray bytes;
        bytes.append(char(chunk.size()));
        bytes.append(char((address + at) >> 8));
        bytes.append(char(address + at));
        bytes.append('\0');
        bytes.append(chunk);
        // The checksum is the negated low byte of the sum, so a whole record adds up to 0 modulo
        // 256. The fixed end record shows it: its bytes add up to 0x01, which gives 0xFF.
        quint8 sum = 0;
        for (char c : bytes)
            sum += quint8(c);
        bytes.append(char(quint8(-sum)));
        text += ":" + bytes.toHex().toUpper() + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

class FirmwareProgramTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        program->firmwareHost.serialUpgrade().timeScale = 0.05;
        // The restart delay and the boot loader variant are set while the emulator is stopped, so
        // the start below comes up with both.
        emulator.stop();
        emulator.setRestartDelay(300);
        emulator.setProbeVariant(emu::ProbeVariant::BootLoader);
        ASSERT_TRUE(emulator.start());
        useSerialLine();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The file is closed when this function returns, so its bytes are on disk before the
        // caller uses the path.
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Removes itself and the written files when the fixture is destroyed, so the paths are good
    // for one test only.
    QTemporaryDir folder;
};

TEST_F(FirmwareProgramTest, TheBootLoaderRoadAsksForTheFirmwareFile)
{
    const QByteArray image = "boot loader road image, sixteen+";
    const QString chosen = writeFile("D7403-U-02.30.15.hex", hexOf(image, 0x3000));
    const QString kept = writeFile("D7403-U-02.20.07.hex", hexOf("kept file", 0x3000));
    // The order matters: both cases share one emulator, and the cancelled one expects zero written
    // bytes, which holds only before the real upgrade has run.
    const struct {
        const char* name;
        QString edit;   // edFirmUpdate before the connect
        QString preset; // where the file dialog opens
        QString answer; // empty: Cancel
    } cases[] = {
        {"the file of the page offered, cancelled", kept, kept, QString()},
        {"nothing chosen before, a file chosen", QString(), documentsFolder() + "*.hex", chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = child<QLineEdit>("edFirmUpdate");
        edit->setText(c.edit);
        // Both answers are queued before the click, because the connect asks its two questions
        // while the click is still being handled.
        prompts->queueButton(6); // Yes to upgrading the unit in its boot loader
        prompts->queueFileName(c.answer);
        // The prompt record grows over both cases; this mark cuts off what earlier steps asked.
        const qsizetype asked = prompts->prompts().size();
        QSignalSpy ended(&program->firmwareHost.serialUpgrade(), &SerialUpgrade::finished);
        program->mainWindow().toolButton("tbConnect")->click();

        const QList<Prompt> shown = prompts->prompts().mid(asked);
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown[0].text, toUi(program->shell.state().labels[205]));
        EXPECT_EQ(shown[1].kind, Prompt::OpenFile);
        EXPECT_EQ(shown[1].text, c.preset);
        if (c.answer.isEmpty()) {
            EXPECT_FALSE(program->firmwareHost.serialUpgrade().running());
            EXPECT_TRUE(ended.isEmpty());
            EXPECT_EQ(edit->text(), c.edit);
            EXPECT_EQ(emulator.flash().writtenBytes(), 0);
            EXPECT_EQ(shown.size(), 2) << "nothing more is asked";
            continue;
        }
        // wait() counts only a signal that comes after it is called; the second condition accepts
        // an end already recorded during the click.
        ASSERT_TRUE(ended.wait(60000) || !ended.isEmpty()) << "the upgrade never ended";
        EXPECT_EQ(ended.front().front().toInt(), FwUpgradeThread::ResultOk);
        EXPECT_EQ(edit->text(), c.answer);
        EXPECT_EQ(emulator.flash().range(0x3000, quint32(image.size())), image);
        // Starts after the two prompts checked above, so a repeat of either one is a real second
        // question.
        for (const Prompt& later : prompts->prompts().mid(asked + 2)) {
            EXPECT_NE(later.kind, Prompt::OpenFile) << "the file is asked for once";
            EXPECT_NE(later.text, shown[0].text) << "the reconnect finds the gateway, not its boot loader";
        }
    }
}

} // namespace
