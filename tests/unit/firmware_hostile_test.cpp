// The serial upgrade against a line that never stops talking: at each stage
// of the run the peer turns from a boot firmware into a flood of random bytes
// and garbage lines, and the run must end by itself as a silent one does.

#include "emulator/boothostilepeer.h"
#include "firmware/serial/fwupgradethread.h"
#include "firmware_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace emu = rz::emu;
using rz::FwUpgradeThread;

namespace
{

using Events = std::vector<unsigned>;
// Only against a hang: a bounded run ends long before.
constexpr int kRunLimitMs = 60000;
// What a run may leave in the port log: its bounded waits and the records
// of the file, far below the 54-67 MB a flood used to write.
constexpr qint64 kLogBound = 2 * 1024 * 1024;

struct HostileCase {
    const char* name;
    emu::HostileStage stage;
    int result;
    Events events;
    int recordsTaken; // the first records of the file that reach the flash
};
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirmwareHostileLine : public ::testing::TestWithParam<HostileCase>
{
  protected:
    // Blocks of eight records: the peer takes three of them and turns at the fourth.
    QString hexFile()
    {
        QByteArray text;
        for (int i = 0; i < 6 * 8; ++i)
            text += hexRecord(0x00, quint16(16 * i), QByteArray(16, char(i))) + "\r\n";
        text += ":00000001FF\r\n";
        QFile file(dir.filePath("D7403-U-02.20.07.hex"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    QTemporaryDir dir;
};

TEST_P(FirmwareHostileLine, EndsByItselfWithTheResultOfASilentUnit)
{
    const HostileCase& c = GetParam();
    ASSERT_TRUE(dir.isValid());
    emu::BootHostilePeer peer(c.stage);
    ASSERT_TRUE(peer.start());
    UpgradeEvents events;
    auto upgrade = std::make_unique<FwUpgradeThread>();
    upgrade->port.timing.scale = firmwareTestTimeScale;
    upgrade->port.logName = dir.filePath("port.log").toStdString();
    ASSERT_TRUE(
        upgrade->upgrade(peer.serialPath().toStdString(), hexFile().toStdString(), events.callback()));

    const bool ended = events.waitForEnd(kRunLimitMs);
    const int result = upgrade->result();
    upgrade.reset(); // stops a run that did not end
    ASSERT_TRUE(ended) << "the run never ended";
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(events.kinds(), c.events);
    EXPECT_EQ(events.endCount(), 1);
    EXPECT_EQ(peer.turnedHostile(), c.stage != emu::HostileStage::Never);
    QFile log(dir.filePath("port.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_LT(log.size(), kLogBound);
    const QByteArray written = log.readAll();
    EXPECT_EQ(written.contains("Wait ended: the unit kept sending without the awaited answer."),
              c.stage != emu::HostileStage::Never);
    for (int i = 0; i < c.recordsTaken; ++i)
        EXPECT_EQ(peer.flash().range(quint32(16 * i), 16), QByteArray(16, char(i))) << i;
}

INSTANTIATE_TEST_SUITE_P(Stages, FirmwareHostileLine,
                         ::testing::Values(HostileCase{"AnsweringAsItShould",
                                                       emu::HostileStage::Never,
                                                       FwUpgradeThread::ResultOk,
                                                       {0, 2, 3, 4, 5, 6, 7, 8},
                                                       48},
                                           HostileCase{"FromTheFirstByte",
                                                       emu::HostileStage::FirstByte,
                                                       FwUpgradeThread::ResultNoUnit,
                                                       {0, 1, 7, 8},
                                                       0},
                                           HostileCase{"InTheEraseWait",
                                                       emu::HostileStage::EraseWait,
                                                       FwUpgradeThread::ResultErase,
                                                       {0, 2, 3, 5, 7, 8},
                                                       0},
                                           HostileCase{"AfterThreeBlocks",
                                                       emu::HostileStage::AfterBlocks,
                                                       FwUpgradeThread::ResultBlock,
                                                       {0, 2, 3, 4, 5, 7, 8},
                                                       24},
                                           HostileCase{"InTheRestartWait",
                                                       emu::HostileStage::RestartWait,
                                                       FwUpgradeThread::ResultUnconfirmed,
                                                       {0, 2, 3, 4, 5, 6, 7, 8},
                                                       48}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
