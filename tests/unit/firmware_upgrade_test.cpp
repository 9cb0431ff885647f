/*
 * Runs whole firmware upgrades against an emulated gateway and compares the result code, the order
 * of events, the records received and the flash content. fresh() sets up a gateway and an upgrade
 * object, run() carries one upgrade through to its end, and the checks then read the emulator, the
 * events and the port log. The emulator and its flash live through a whole test, so loops call
 * fresh() before each case and clear injected faults themselves. Port waits are scaled down to
 * keep the runs short.
 */
#include "emulator/gatewayemulator.h"
#include "firmware/serial/fwupgradethread.h"
#include "firmware_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace emu = rz::emu;
using rz::FwUpgradeThread;

namespace
{

using Events = std::vector<unsigned>;
// Type 05 without data. A start address record has the same type but carries four bytes, so the
// type alone does not tell them apart.
const QByteArray kBlockCommand = ":00000005FB";
const QByteArray kEndRecord = ":00000001FF";
const QByteArray kReportRecord = ":00000012EE";
constexpr int kRunLimitMs = 60000;

class FirmwareUpgrade : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        emulator.setRestartDelay(100);
        fresh();
    }

    // A new upgrade object and a gateway started anew (its boot loader forgets
    // an earlier run); the flash keeps what it holds.
    void fresh(emu::ProbeVariant variant = emu::ProbeVariant::Normal)
    {
        // The old upgrade goes first: its destructor waits for the thread, which may still use the
        // serial path and report into the old events.
        upgrade.reset();
        emulator.stop();
        emulator.setProbeVariant(variant);
        ASSERT_TRUE(emulator.start());
        // What is left in the list then belongs to the coming run alone.
        emulator.clearReceived();
        events = std::make_unique<UpgradeEvents>();
        upgrade = std::make_unique<FwUpgradeThread>();
        upgrade->port.timing.scale = firmwareTestTimeScale;
        // The log goes to the temporary folder. fresh() does not remove it, and some tests look
        // after their loop for text logged by the first case.
        upgrade->port.logName = dir.filePath("port.log").toStdString();
    }

    QString writeFile(const QString& name, const QByteArray& text)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    QString hexFile(const QList<QByteArray>& lines)
    {
        // The name is the same for each call, so a new file replaces the one before it. A test
        // that needs two files at once must give the other a name of its own through writeFile().
        return writeFile("D7403-U-02.20.07.hex", lines.join("\r\n") + "\r\n");
    }

    // Runs one upgrade to its end; the result code.
    int run(const QString& file)
    {
        EXPECT_TRUE(
            upgrade->upgrade(emulator.serialPath().toStdString(), file.toStdString(), events->callback()));
        EXPECT_TRUE(events->waitForEnd(kRunLimitMs));
        // The end event can arrive before the thread has finished. Waiting here makes the result
        // final and lets the caller change or destroy the upgrade.
        upgrade->wait();
        return upgrade->result();
    }

    QByteArray log() const
    {
        QFile file(dir.filePath("port.log"));
        // A log that cannot be opened reads as empty, so a check for an expected text fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The records the boot loader received, without the report record of the port test.
    QList<QByteArray> records() const
    {
        QList<QByteArray> out;
        for (const QByteArray& line : emulator.receivedCommands()) {
            // AT commands do not start with a colon and drop out here. The block command stays in,
            // since its place between the records is part of what the tests compare.
            if (line.startsWith(':') && line != kReportRecord)
                out.append(line);
        }
        return out;
    }

    QTemporaryDir dir;
    emu::GatewayEmulator emulator;
    std::unique_ptr<FwUpgradeThread> upgrade;
    std::unique_ptr<UpgradeEvents> events;
};

// Distinct data records: record i holds four bytes of value i at address 16 * i.
QList<QByteArray> dataRecords(int count, int first = 0)
{
    // With first = 8 and count = 2 this gives records 8 and 9 at addresses 0x80 and 0x90, so an
    // expected block can be written as a slice of the file.
    QList<QByteArray> out;
    for (int i = first; i < first + count; ++i)
        out.append(hexRecord(0x00, quint16(16 * i), QByteArray(4, char(i))));
    return out;
}

// One block as the boot loader should receive it: the data records, then the command. Closing
// records travel without a command, so expected lists add them separately.
QList<QByteArray> withCommand(QList<QByteArray> block)
{
    block.append(kBlockCommand);
    return block;
}

} // namespace

TEST_F(FirmwareUpgrade, SrecordImageFromTheConsoleIsFlashedByteForByte)
{
    // Two pieces apart, the second above 64 KiB, so the file carries extended addresses.
    const QByteArray low = repeatable(3000, 1);
    const QByteArray high = repeatable(1500, 2);
    writeFile("low.bin", low);
    writeFile("high.bin", high);
    const QString hex = dir.filePath("D7403-U-02.20.07.hex");
    QString output;
    ASSERT_TRUE(runTool("srec_cat",
                        {dir.filePath("low.bin"), "-binary", "-offset", "0x01000", dir.filePath("high.bin"),
                         "-binary", "-offset", "0x23000", "-o", hex, "-intel"},
                        &output))
        << output.toStdString();
    // These 12 bytes lie outside both pieces. The written bytes must come to 3000 + 1500 = 4500
    // below, which holds only if the erase has removed them.
    emulator.state().flash().write(0x50000, "old firmware");

    EXPECT_EQ(run(hex), FwUpgradeThread::ResultOk);
    // A unit that answers in AT mode gives event 3 with the erase and no event 1. With a waiting
    // boot loader it is the other way round.
    EXPECT_EQ(events->kinds(), (Events{0, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(events->percents().front(), 0);
    EXPECT_EQ(events->percents().back(), 100);
    EXPECT_EQ(emulator.flash().eraseCount(), 1);
    EXPECT_EQ(emulator.flash().range(0x1000, quint32(low.size())), low);
    EXPECT_EQ(emulator.flash().range(0x23000, quint32(high.size())), high);
    EXPECT_EQ(emulator.flash().writtenBytes(), low.size() + high.size());
    EXPECT_TRUE(emulator.receivedCommands().contains("at!ERAS"));
    const QByteArray written = log();
    EXPECT_TRUE(written.contains("Port mode: AT...\r\n"));
    EXPECT_TRUE(written.contains("Port mode: BOOT...\r\n"));
    EXPECT_TRUE(written.contains("Init: OK"));
}

TEST_F(FirmwareUpgrade, ObjcopyImageWithStartAddressIntoAWaitingBootLoader)
{
    const QByteArray image = repeatable(700, 3);
    writeFile("image.bin", image);
    const QString hex = dir.filePath("D7403-U-02.20.08.hex");
    QString output;
    ASSERT_TRUE(runTool("objcopy",
                        {"-I", "binary", "-O", "ihex", "--change-addresses", "0x8000", "--set-start",
                         "0x8000", dir.filePath("image.bin"), hex},
                        &output))
        << output.toStdString();
    QFile text(hex);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray content = text.readAll();
    // Without such a record in the file, the checks below that none is sent would prove nothing.
    // The leading line feed ties the match to the start of a line.
    ASSERT_TRUE(content.contains("\n:04000003") || content.contains("\n:04000005"))
        << "a start address record";

    fresh(emu::ProbeVariant::BootLoader);
    EXPECT_EQ(run(hex), FwUpgradeThread::ResultOk);
    EXPECT_EQ(events->kinds(), (Events{0, 1, 2, 4, 5, 6, 7, 8})) << "no erase in BOOT mode";
    EXPECT_EQ(emulator.flash().eraseCount(), 0);
    EXPECT_EQ(emulator.flash().range(0x8000, quint32(image.size())), image);
    EXPECT_EQ(emulator.flash().writtenBytes(), image.size());
    // The type stands at index 7, after the colon, two count digits and four address digits. The
    // block command is type 05 as well and has to be let through.
    for (const QByteArray& record : records())
        EXPECT_FALSE(record.mid(7, 2) == "03" || (record.mid(7, 2) == "05" && record != kBlockCommand))
            << record.constData();
    EXPECT_TRUE(log().contains("start address record left out"));
}

TEST_F(FirmwareUpgrade, BlocksOfEightWithClosingRecordsAlone)
{
    const QList<QByteArray> twenty = dataRecords(19) << kEndRecord;
    // The type 09 record ends its block early and counts with it: 4 of 7 lines are 57 percent,
    // rounded down.
    const QList<QByteArray> closing09 = dataRecords(3) << ":00000009F7" << dataRecords(2, 3) << kEndRecord;
    // A block is eight lines of the file, not eight data records. The first one holds six data
    // records, a blank line and a comment, so six records are sent and 8 of 10 lines give 80
    // percent.
    const QList<QByteArray> comments = QList<QByteArray>{dataRecords(1)[0], "", "; release 7"}
                                       << dataRecords(6, 1) << kEndRecord;
    const struct {
        const char* name;
        QList<QByteArray> file;
        QList<QByteArray> wire;
        std::vector<int> percents;
    } cases[] = {
        {"20 records",
         twenty,
         withCommand(dataRecords(8)) + withCommand(dataRecords(8, 8)) + withCommand(dataRecords(3, 16)) +
             QList<QByteArray>{kEndRecord},
         {0, 40, 80, 100}},
        {"type 09 closes its block",
         closing09,
         withCommand(dataRecords(3)) + QList<QByteArray>{":00000009F7"} + withCommand(dataRecords(2, 3)) +
             QList<QByteArray>{kEndRecord},
         {0, 57, 100}},
        {"blank and comment lines count but are not sent",
         comments,
         withCommand(dataRecords(6)) + withCommand(dataRecords(1, 6)) + QList<QByteArray>{kEndRecord},
         {0, 80, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(emu::ProbeVariant::BootLoader);
        EXPECT_EQ(run(hexFile(c.file)), FwUpgradeThread::ResultOk);
        EXPECT_EQ(records(), c.wire);
        EXPECT_EQ(events->percents(), c.percents);
    }
}

TEST_F(FirmwareUpgrade, BootLoaderAnswersAndFaults)
{
    const QList<QByteArray> file = dataRecords(10) << kEndRecord; // blocks: 8 records, then 2 and the end
    const QList<QByteArray> first = dataRecords(8);
    const QList<QByteArray> second = dataRecords(2, 8);
    const struct {
        const char* name;
        // The first number picks the answer at which the fault begins and the second how many
        // times it happens. Data records are not counted: the two block commands get answers 1 and
        // 2, so {Refuse, 3, 5} hits the end record.
        emu::BootFault fault;
        int result;
        // A refusal or silence brings the whole block again, while a request to repeat brings the
        // command alone. The fifth refusal ends the run, so a refused block or end record appears
        // five times.
        QList<QByteArray> wire;
        // Event 6 is missing when a block or the end record fails for good, but present when just
        // the final "Boot: OK" does not come.
        Events events;
    } cases[] = {
        {"refused once: the whole block again",
         {emu::BootFaultKind::Refuse, 1, 1},
         FwUpgradeThread::ResultOk,
         withCommand(first) + withCommand(first) + withCommand(second) + QList<QByteArray>{kEndRecord},
         {0, 1, 2, 4, 5, 6, 7, 8}},
        {"asked again three times: the command alone",
         {emu::BootFaultKind::Repeat, 1, 3},
         FwUpgradeThread::ResultOk,
         withCommand(first) + QList<QByteArray>{kBlockCommand, kBlockCommand, kBlockCommand} +
             withCommand(second) + QList<QByteArray>{kEndRecord},
         {0, 1, 2, 4, 5, 6, 7, 8}},
        {"silent once: the block again after the time-out",
         {emu::BootFaultKind::Silent, 1, 1},
         FwUpgradeThread::ResultOk,
         withCommand(first) + withCommand(first) + withCommand(second) + QList<QByteArray>{kEndRecord},
         {0, 1, 2, 4, 5, 6, 7, 8}},
        {"refused five times: the run fails",
         {emu::BootFaultKind::Refuse, 1, 5},
         FwUpgradeThread::ResultBlock,
         withCommand(first) + withCommand(first) + withCommand(first) + withCommand(first) +
             withCommand(first),
         {0, 1, 2, 4, 5, 7, 8}},
        {"end-of-file record refused five times",
         {emu::BootFaultKind::Refuse, 3, 5},
         FwUpgradeThread::ResultBlock,
         withCommand(first) + withCommand(second) +
             QList<QByteArray>{kEndRecord, kEndRecord, kEndRecord, kEndRecord, kEndRecord},
         {0, 1, 2, 4, 5, 7, 8}},
        {"never \"Boot: OK\": written but not confirmed",
         {emu::BootFaultKind::NoBootOk, 1, -1},
         FwUpgradeThread::ResultUnconfirmed,
         withCommand(first) + withCommand(second) + QList<QByteArray>{kEndRecord},
         {0, 1, 2, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(emu::ProbeVariant::BootLoader);
        // The emulator is shared by the cases, and a fault left over from one would disturb the
        // next.
        emulator.clearBootFaults();
        emulator.addBootFault(c.fault);
        EXPECT_EQ(run(hexFile(file)), c.result);
        EXPECT_EQ(records(), c.wire);
        EXPECT_EQ(events->kinds(), c.events);
        // The flash is compared unless the first block itself was refused for good. When the end
        // record fails, both blocks have already been written, so their data must be there.
        if (c.result != FwUpgradeThread::ResultBlock || c.wire.endsWith(kEndRecord)) {
            QByteArray expected;
            for (int i = 0; i < 10; ++i)
                expected += QByteArray(4, char(i)) + QByteArray(12, '\xFF');
            EXPECT_EQ(emulator.flash().range(0, 16 * 10), expected);
        }
    }
}

TEST_F(FirmwareUpgrade, BadFileLeavesTheFlashAlone)
{
    emulator.state().flash().write(0x100, "running firmware");
    QByteArray broken = dataRecords(1)[0];
    // Changes the last checksum digit, whatever it was, and leaves the rest of the record intact.
    broken.back() = broken.back() == '0' ? '1' : '0';
    const struct {
        const char* name;
        QString file;
        rz::HexProblem problem;
    } cases[] = {
        {"checksum", hexFile(dataRecords(3) << broken << kEndRecord), rz::HexProblem::BadChecksum},
        {"no end-of-file record", writeFile("noend.hex", dataRecords(3).join("\n")), rz::HexProblem::NoEnd},
        {"no such file", dir.filePath("missing.hex"), rz::HexProblem::CannotOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        EXPECT_EQ(run(c.file), FwUpgradeThread::ResultFile);
        // No event 3: the file is read and judged before the erase, so a bad one costs the unit
        // nothing.
        EXPECT_EQ(events->kinds(), (Events{0, 2, 7, 8}));
        // Must stop the test on failure, because the next line dereferences the file error.
        ASSERT_TRUE(upgrade->fileError());
        EXPECT_EQ(upgrade->fileError()->problem, c.problem);
        EXPECT_FALSE(emulator.receivedCommands().contains("at!ERAS"));
        EXPECT_EQ(emulator.flash().eraseCount(), 0);
        EXPECT_EQ(emulator.flash().range(0x100, 16), "running firmware");
        EXPECT_TRUE(records().isEmpty());
    }
    EXPECT_TRUE(log().contains("File: Line 4: the record's checksum is wrong."));
}

TEST_F(FirmwareUpgrade, UnitAndEraseFailures)
{
    const QString file = hexFile(dataRecords(2) << kEndRecord);
    const struct {
        const char* name;
        emu::ProbeVariant variant;
        bool eraseSilent;
        int result;
        Events events;
    } cases[] = {
        {"nothing answers", emu::ProbeVariant::Mute, false, FwUpgradeThread::ResultNoUnit, {0, 1, 7, 8}},
        {"erase never acknowledged",
         emu::ProbeVariant::Normal,
         true,
         FwUpgradeThread::ResultErase,
         {0, 2, 3, 5, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh(c.variant);
        // Removes the silent erase of an earlier case before this one sets its own faults.
        emulator.clearFaults();
        if (c.eraseSilent)
            emulator.addFault(emu::FaultKind::Silent, emu::CommandPattern::exact("at!ERAS"));
        EXPECT_EQ(run(file), c.result);
        EXPECT_EQ(events->kinds(), c.events);
        // No record may go out when no unit was found or its flash was not erased.
        EXPECT_TRUE(records().isEmpty());
    }
    EXPECT_TRUE(log().contains("Error: (5) Unit is not connected (doesn't respond). [35]\n"));
}

// A boot firmware that prints a line every 5 s through a chip erase of
// three minutes, and a gateway that prints its start-up for two minutes
// before "Init: OK": both waits last as long as the unit works.
TEST_F(FirmwareUpgrade, AUnitPrintingThroughALongEraseAndALongStartUpCompletes)
{
    // The port's waits and the unit's times at a fiftieth.
    constexpr double scale = 0.02;
    upgrade->port.timing.scale = scale;
    // The emulator takes plain milliseconds and knows nothing of the port's scale, so its times
    // are scaled by hand: an erase of 3600 ms with a line every 100 ms, and below a restart of
    // 2400 ms.
    emulator.setSlowUnit(int(180000 * scale), int(5000 * scale));
    emulator.setRestartDelay(int(120000 * scale));
    const QList<QByteArray> file = dataRecords(12) << kEndRecord;

    EXPECT_EQ(run(hexFile(file)), FwUpgradeThread::ResultOk);

    EXPECT_EQ(events->kinds(), (Events{0, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(emulator.flash().range(quint32(16 * i), 4), QByteArray(4, char(i))) << i;
    const QByteArray written = log();
    // 3600 ms at 100 ms a line make about 36 lines, and 2400 ms about 24. The lower limits leave
    // room for a busy machine.
    EXPECT_GE(written.count("Boot: Erasing flash ...\r\n"), 30);
    EXPECT_GE(written.count("Start: loading modules ...\r\n"), 20);
    EXPECT_TRUE(written.contains("Init: OK"));
    // The port logs this text when it gives up on a unit that keeps sending without the awaited
    // answer. Here the printing has to keep the wait alive instead.
    EXPECT_FALSE(written.contains("Wait ended"));
}

TEST_F(FirmwareUpgrade, TheUnitOnThePortIsTheOneChecked)
{
    emu::GatewayIdentity identity;
    identity.bootVersion = "02.36.00";
    emulator.setIdentity(identity);
    const QString file = hexFile(dataRecords(2) << kEndRecord);
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        fresh();
        std::string seen;
        // Set after fresh(), which makes a new upgrade object. The check writes to a local
        // variable, which is read after run() has waited for the thread.
        upgrade->unitCheck = [&](const std::string& identification) {
            seen = identification;
            return accept;
        };
        EXPECT_EQ(run(file), accept ? FwUpgradeThread::ResultOk : FwUpgradeThread::ResultWrongUnit);
        EXPECT_NE(seen.find("B-02.36.00"), std::string::npos) << seen;
        EXPECT_EQ(emulator.receivedCommands().contains("at!ERAS"), accept);
        // A refused unit gets neither event 3 nor the erase command, so the check comes before
        // anything is changed on it.
        EXPECT_EQ(events->kinds(), accept ? (Events{0, 2, 3, 4, 5, 6, 7, 8}) : (Events{0, 2, 5, 7, 8}));
    }
}

TEST_F(FirmwareUpgrade, RefusedStartsStillEndWithEventEight)
{
    // Makes the start of the thread fail on demand, while the rest of the upgrade's code stays as
    // it is.
    struct NoThread : FwUpgradeThread {
        bool start(int) override { return false; }
    };
    const std::string file = hexFile(dataRecords(1) << kEndRecord).toStdString();
    const std::string device = emulator.serialPath().toStdString();
    const struct {
        const char* name;
        // A function for each case, because upgrade() takes either a port number or a device path.
        std::function<bool(FwUpgradeThread&, const FwUpgradeThread::Callback&)> start;
        bool noThread;
        int result;
    } cases[] = {
        {"COM 33", [&](FwUpgradeThread& u, const auto& cb) { return u.upgrade(33, file, cb); }, false,
         FwUpgradeThread::ResultBadPort},
        {"COM 0", [&](FwUpgradeThread& u, const auto& cb) { return u.upgrade(0, file, cb); }, false,
         FwUpgradeThread::ResultBadPort},
        {"no device", [&](FwUpgradeThread& u, const auto& cb) { return u.upgrade(std::string(), file, cb); },
         false, FwUpgradeThread::ResultBadPort},
        {"no thread", [&](FwUpgradeThread& u, const auto& cb) { return u.upgrade(device, file, cb); }, true,
         FwUpgradeThread::ResultNoThread},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FwUpgradeThread> refused =
            c.noThread ? std::make_unique<NoThread>() : std::make_unique<FwUpgradeThread>();
        UpgradeEvents ends;
        EXPECT_FALSE(c.start(*refused, ends.callback()));
        EXPECT_EQ(refused->result(), c.result);
        // Read without waiting: the end event has to be sent before upgrade() returns, as no
        // thread is there to send it later.
        EXPECT_EQ(ends.kinds(), (Events{8})) << "exactly one end event, so the window comes back";
    }
    // Port n is /dev/ttyS(n - 1). The cases above refuse 0 and 33, the numbers just outside 1 to
    // 32.
    EXPECT_EQ(rz::comPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(rz::comPortDevice(32), "/dev/ttyS31");
}

TEST_F(FirmwareUpgrade, ASecondStartWhileRunningIsRefused)
{
    fresh(emu::ProbeVariant::Mute); // a long run: both port tests time out
    const std::string file = hexFile(dataRecords(1) << kEndRecord).toStdString();
    ASSERT_TRUE(upgrade->upgrade(emulator.serialPath().toStdString(), file, events->callback()));
    UpgradeEvents second;
    EXPECT_FALSE(upgrade->upgrade(emulator.serialPath().toStdString(), file, second.callback()));
    // The refused call shows in the result while the first run goes on; that run then writes its
    // own result over it.
    EXPECT_EQ(upgrade->result(), FwUpgradeThread::ResultBusy);
    // The refusal goes to the second caller's callback, and the first caller's events stay as they
    // would be without it.
    EXPECT_EQ(second.kinds(), (Events{8}));
    EXPECT_TRUE(events->waitForEnd(kRunLimitMs));
    upgrade->wait();
    EXPECT_EQ(upgrade->result(), FwUpgradeThread::ResultNoUnit) << "the run keeps its own result";
    EXPECT_EQ(events->kinds(), (Events{0, 1, 7, 8}));
}

TEST_F(FirmwareUpgrade, DestroyingARunningUpgradeEndsItsRun)
{
    fresh(emu::ProbeVariant::Mute);
    const std::string file = hexFile(dataRecords(1) << kEndRecord).toStdString();
    ASSERT_TRUE(upgrade->upgrade(emulator.serialPath().toStdString(), file, events->callback()));
    upgrade.reset(); // waits for the thread, which stops at once
    // No wait for the end event is needed: the destructor has returned, so the thread is done and
    // the list is complete.
    EXPECT_EQ(events->endCount(), 1);
    EXPECT_EQ(events->kinds().back(), FwUpgradeThread::EventEnd);
}
