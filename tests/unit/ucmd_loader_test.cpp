#include "emulator/udpboard.h"
#include "firmware/ucmd/boardloader.h"
#include "firmware/ucmd/loaderimage.h"
#include "platform/userfolders.h"
#include "ucmd_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace rz::ucmd;
using rz::emu::UdpBoard;
using rz::emu::UdpBoardFaults;

namespace
{

constexpr std::uint32_t kStart = 0x00040000;
constexpr std::uint32_t kAreaSize = 0x00020000; // 128 KiB
constexpr char kErased = char(0xFF);
constexpr char kUntouched = char(0xA5);

QByteArray rawImage(int size, int seed)
{
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    bytes[0] = char(0xC2);
    bytes[1] = '\0';
    return bytes;
}

// A misbehaving network or board, named for the trace.
struct FaultCase {
    const char* name;
    UdpBoardFaults faults;
};

LoaderTimings fastTimings()
{
    LoaderTimings t;
    t.modeRepeatMs = 150;
    t.eraseRepeatMs = 150;
    t.eraseStallMs = 1500;
    t.writeStallMs = 1500;
    t.writeSends = 8;
    t.resetDrainMs = 100;
    return t;
}

class UcmdLoaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        rz::setUserFolderRootsForTest(dir.path() + "/docs", dir.path() + "/data");
        setUpBoard(board);
    }
    // The fixture's login and memory area, also for a case's own board.
    static void setUpBoard(UdpBoard& b, bool login = true)
    {
        if (login)
            b.setCredentials("admin", "pa55word");
        b.setArea(kStart, kAreaSize, 0x8000, 0x2000);
    }
    void TearDown() override
    {
        board.stop();
        rz::setUserFolderRootsForTest({}, {});
    }

    QString writeFile(const QByteArray& bytes, const QString& name = "D7403-U-02.31.05.OUT")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    LoaderResult upgrade(const QString& file, const char* memory = "/kelp",
                         const QString& login = "admin:pa55word")
    {
        if (board.port() == 0) {
            EXPECT_TRUE(board.start());
        }
        return runAgainst(board, file, memory, login);
    }

    // One upgrade as the firmware page runs it, against this board.
    LoaderResult runAgainst(const UdpBoard& target, const QString& file, const char* memory = "/kelp",
                            const QString& login = "admin:pa55word")
    {
        BoardLoader loader(view, fastTimings());
        loader.ldr_reset_state();
        LoaderResult result = loader.ldr_parse_args(
            {"", "/write", memory, QStringLiteral("127.0.0.1:%1").arg(target.port()), login, file});
        if (!result.ok())
            return result;
        result = loader.ldr_alloc_image();
        if (result.ok())
            result = loader.ldr_run();
        loader.ldr_close_log();
        loader.ldr_close_socket();
        loader.ldr_free_image();
        return result;
    }

    QByteArray logText() const
    {
        QFile file(rz::documentsFolder() + "D5edev.log");
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The area as the image should leave it: the file, the rest of its last
    // kilobyte zero, then erased flash.
    static QByteArray flashed(const QByteArray& file)
    {
        QByteArray expected = file;
        expected.append(QByteArray((1024 - file.size() % 1024) % 1024, '\0'));
        expected.append(QByteArray(int(kAreaSize) - expected.size(), kErased));
        return expected;
    }

    QTemporaryDir dir;
    UdpBoard board;
    RecordingLoaderView view;
};

TEST_F(UcmdLoaderTest, UpgradeLeavesTheFileInFlashAndResetsTheBoard)
{
    const QByteArray file = rawImage(50 * 1024 + 300, 1);
    const LoaderResult result = upgrade(writeFile(file));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.flash(1), QByteArray(int(kAreaSize), kUntouched));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_EQ(board.challenges(), 3); // one per step
    ASSERT_EQ(view.lines.size(), 8);
    EXPECT_EQ(view.lines[0], "*** Erasing flash ***");
    EXPECT_TRUE(view.lines[1].startsWith("Send/Recv:  "));
    EXPECT_EQ(view.lines[2], "");
    EXPECT_EQ(view.lines[3], "*** Writing file ***");
    EXPECT_TRUE(view.lines[4].startsWith("Send/Recv:  "));
    EXPECT_EQ(view.lines[5], "");
    EXPECT_EQ(view.lines[6], "*** Reseting system ***\n");
    EXPECT_TRUE(view.lines[7].endsWith(",  Addr:  0,  0,  0"));
    EXPECT_EQ(view.consoleText, "[WIN32]  D5EDEV  1.03\n");
    // Every block went once: no loss on this network.
    EXPECT_EQ(board.writesAt(kStart), 1);
    EXPECT_EQ(board.writesAt(kStart + 1024), 1);

    const QByteArray log = logText();
    EXPECT_TRUE(log.contains("*** Erasing flash OK ***\r\n"));
    EXPECT_TRUE(log.contains("*** Writing file (" + writeFile(file).toLocal8Bit() + ") ***\r\n"));
    EXPECT_TRUE(log.contains("*** Reseting system ***\r\n"));
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(rz::documentsFolder() + "D5edev.log").permissions() & others);
}

TEST_F(UcmdLoaderTest, CpuImageSkipsItsFirstKilobyteAndSendsTheHeadAgainWithTheWordSum)
{
    QByteArray file = rawImage(0x6000, 2);
    QByteArray sumImage = file + QByteArray(kImageBufferSize - file.size(), '\0');
    const QByteArray sumText = QString::asprintf("[%04X]", cpuWordSum(sumImage)).toLatin1() + '\0';
    const LoaderResult result = upgrade(writeFile(file), "/cpu");
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    QByteArray expected = flashed(file);
    expected.replace(0, 1024, QByteArray(1024, kErased));
    expected.replace(0x2000, sumText.size(), sumText);
    EXPECT_EQ(board.flash(1), expected);
    EXPECT_EQ(board.writesAt(kStart), 0);
    EXPECT_EQ(board.writesAt(kStart + 0x2000), 2);
    EXPECT_EQ(board.writesAt(kStart + 0x1C00), 1);
}

TEST_F(UcmdLoaderTest, HexImageWithAddressRecordsLandsAtItsAddresses)
{
    QByteArray hex;
    QByteArray expected(int(kAreaSize), kErased);
    hex += hexRecord(2, 0, QByteArray::fromHex("0100")); // base 0x1000
    for (int a = 0; a < 0x800; a += 16) {
        const QByteArray data = rawImage(16, a).mid(0, 16);
        hex += hexRecord(0, a, data);
        expected.replace(0x1000 + a, 16, data);
    }
    hex += hexRecord(4, 0, QByteArray::fromHex("0001")); // base 0x10000
    const QByteArray high = rawImage(32, 99);
    hex += hexRecord(0, 0x0200, high);
    expected.replace(0x10200, 32, high);
    hex += hexRecord(1, 0, {});
    const LoaderResult result = upgrade(writeFile(hex, "voip.out"));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The last kilobyte goes whole: its bytes behind the image are the buffer's 0xFF.
    EXPECT_EQ(board.flash(3), expected);
}

TEST_F(UcmdLoaderTest, LossyNetworkStillEndsWithTheExactImage)
{
    // The seed decides which datagrams are lost, the same in every run; with
    // this one none is a WRITE or WROK the loader cannot tell apart (see
    // OnlyAWriteKnownLostGoesAgain for the one it cannot).
    UdpBoardFaults faults;
    faults.seed = 2024;
    faults.dropToBoard = 0.05;
    faults.dropFromBoard = 0.05;
    faults.duplicate = 0.05;
    faults.delayMs = 3;
    board.setFaults(faults);
    const QByteArray file = rawImage(100 * 1024 + 10, 3);
    const LoaderResult result = upgrade(writeFile(file));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.resets(), 1);
    // Blocks were lost on the way and went again; none reached the board twice.
    EXPECT_GT(board.dropped(WRITE), 0);
    EXPECT_EQ(board.requests().count(WRITE), (file.size() + 1023) / 1024);
}

TEST_F(UcmdLoaderTest, OnlyAWriteKnownLostGoesAgain)
{
    // 12 KiB: the body writes the kilobytes 1 to 11 in order, the head writes kilobyte 0 last.
    const QByteArray file = rawImage(12 * 1024, 14);
    const struct {
        const char* name;
        QList<int> lostWrites; // the nth WRITE never reaches the board
        QList<int> lostWroks;  // the nth WROK never comes back
        int writes;            // WRITE requests the loader sent
        LoaderError error;
    } cases[] = {
        {"a lost WROK", {}, {3}, 12, LoaderError::None},
        {"two lost WROKs in a row", {}, {3, 4}, 12, LoaderError::None},
        {"a lost WRITE", {3}, {}, 13, LoaderError::None},
        {"a lost WRITE and the WROK after it", {3}, {3}, 13, LoaderError::None},
        {"two lost WRITEs", {3, 5}, {}, 14, LoaderError::None},
        // Nothing tells whether the last block or its WROK was lost: no guess.
        {"the lost WROK of the body's last block", {}, {11}, 11, LoaderError::WriteStalled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard strict;
        setUpBoard(strict);
        strict.setRefuseRepeatedWrites(true);
        for (int nth : c.lostWrites)
            strict.dropRequest(WRITE, nth);
        for (int nth : c.lostWroks)
            strict.dropReply(WROK, nth);
        ASSERT_TRUE(strict.start());
        const LoaderResult result = runAgainst(strict, writeFile(file));
        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_EQ(strict.requests().count(WRITE) + strict.dropped(WRITE), c.writes);
        if (c.error == LoaderError::None) {
            EXPECT_EQ(strict.flash(3), flashed(file));
        }
        for (std::uint32_t offset = 0; offset < 12 * 1024; offset += 1024)
            EXPECT_LE(strict.writesAt(kStart + offset), 1) << offset;
    }
}

TEST_F(UcmdLoaderTest, RepliesCountByTheBoardsAddressAndSequenceNotByItsPort)
{
    const FaultCase cases[] = {
        {"answers from another port", {.answerFromOtherPort = true}},
        {"error replies from another address", {.spoofFromOtherAddress = true}},
        {"error replies with another sequence", {.errorWithOtherSeq = true}},
        {"datagrams of another length", {.oddLengthDatagram = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard faulty;
        setUpBoard(faulty);
        faulty.setFaults(c.faults);
        ASSERT_TRUE(faulty.start());
        const QByteArray file = rawImage(9000, 4);
        const LoaderResult result = runAgainst(faulty, writeFile(file));
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(faulty.flash(3), flashed(file));
        EXPECT_EQ(faulty.resets(), 1);
    }
}

TEST_F(UcmdLoaderTest, WrongPasswordEndsAfterTheEleventhChallengeWithNothingErased)
{
    const LoaderResult result = upgrade(writeFile(rawImage(4096, 5)), "/kelp", "admin:wrong");
    EXPECT_EQ(result.error, LoaderError::LoginRefused);
    EXPECT_EQ(result.message, "\nERROR: UCMD packet user:name\n\n");
    EXPECT_EQ(board.challenges(), 11);
    EXPECT_EQ(board.flash(3), QByteArray(int(kAreaSize), kUntouched));
    EXPECT_TRUE(view.consoleText.endsWith(result.message));
    // Neither challenge nor digest is in the log.
    const QByteArray log = logText();
    EXPECT_EQ(log.count("(hidden)"), 22);
    EXPECT_TRUE(log.contains("<++  MODE    (  1   )         3         0         1  (hidden)\r\n"));
}

TEST_F(UcmdLoaderTest, ErrorRepliesEndTheRunWithTheirMessage)
{
    const struct {
        std::uint8_t request;
        std::uint8_t error;
        int nth;
        QString message;
    } cases[] = {
        {MODE, MODERR, 1, "\nERROR: UCMD oper (1)\n\n"},
        {MODE, PARERR, 4, "\nERROR: UCMD param (00000002)\n\n"}, // the write step's MODE
        {MODE, RDERR, 1, "\nERROR: UCMD read from (00000003)\n\n"},
        {ERASE, ERAERR, 2, QString::asprintf("\nERROR: UCMD erase at (%08X)\n\n", kStart + 0x8000)},
        {ERASE, CODERR, 1, "\nERROR: UCMD code (C3)\n\n"},
        {WRITE, WRERR, 3, QString::asprintf("\nERROR: UCMD write to (%08X)\n\n", kStart + 0xC00)},
        {WRITE, ADRERR, 1, QString::asprintf("\nERROR: UCMD addr (%08X)\n\n", kStart + 0x400)},
        {WRITE, LENERR, 2, "\nERROR: UCMD packet len\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        board.stop();
        UdpBoard errorBoard;
        errorBoard.setCredentials("admin", "pa55word");
        errorBoard.setArea(kStart, kAreaSize, 0x8000, 0x2000);
        errorBoard.addErrorReply(c.request, c.error, c.nth);
        ASSERT_TRUE(errorBoard.start());
        const LoaderResult result = runAgainst(errorBoard, writeFile(rawImage(8192, 6)));
        EXPECT_EQ(result.error, LoaderError::ErrorReply);
        EXPECT_EQ(result.message, c.message);
    }
}

TEST_F(UcmdLoaderTest, ImageLargerThanTheAreaIsRefusedBeforeAnyErase)
{
    for (const int size : {int(kAreaSize), int(kAreaSize) + 4096}) {
        const LoaderResult result = upgrade(writeFile(rawImage(size, 7)));
        EXPECT_EQ(result.error, LoaderError::ImageTooLarge) << size;
        EXPECT_EQ(result.message, QString::asprintf("\nERROR: file size (%i/%i)\n\n", size, int(kAreaSize)));
    }
    EXPECT_FALSE(board.requests().contains(ERASE));
    EXPECT_EQ(board.flash(3), QByteArray(int(kAreaSize), kUntouched));
}

TEST_F(UcmdLoaderTest, FaultyImageIsRefusedBeforeAnyDatagram)
{
    const struct {
        QByteArray file;
        LoaderError error;
    } cases[] = {
        {rawImage(1024, 8), LoaderError::ImageTooSmall},
        {hexRecord(0, 0x300, rawImage(256, 8).left(15)) + ":00000001FF\n", LoaderError::ImageTooSmall},
        {":0F000000" + QByteArray(30, '0') + "00\n:00000001FF\n", LoaderError::ImageHexRecord},
        {"MZ not an image", LoaderError::ImageFormat},
    };
    ASSERT_TRUE(board.start());
    for (const auto& c : cases) {
        const LoaderResult result = upgrade(writeFile(c.file, "bad.out"));
        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_TRUE(view.consoleText.endsWith(result.message));
    }
    EXPECT_TRUE(board.requests().isEmpty());
}

TEST_F(UcmdLoaderTest, StalledExchangesEndWithTheirOwnError)
{
    const struct {
        const char* name;
        std::function<void(UdpBoard&)> setUp;
        LoaderError error;
        const char* text;
    } cases[] = {
        {"no answer", [](UdpBoard& b) { b.setSilentTo(MODE); }, LoaderError::NoAnswer, "to 6 MODE requests"},
        {"erase of nothing", [](UdpBoard& b) { b.setEraseReportsNothing(true); }, LoaderError::EraseStalled,
         "reports 0 bytes erased"},
        {"erase silent", [](UdpBoard& b) { b.setSilentTo(ERASE); }, LoaderError::EraseStalled,
         "made no progress"},
        {"write silent", [](UdpBoard& b) { b.setSilentTo(WRITE); }, LoaderError::WriteStalled, "no WROK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard stalled;
        stalled.setArea(kStart, kAreaSize, 0x8000, 0x2000);
        c.setUp(stalled);
        ASSERT_TRUE(stalled.start());
        const LoaderResult result = runAgainst(stalled, writeFile(rawImage(8192, 9)), "/cdr");
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.message.contains(QLatin1String(c.text))) << result.message.toStdString();
    }
}

TEST_F(UcmdLoaderTest, BlocksNeverAcknowledgedGoOnceUntilTheWriteGivesUp)
{
    board.setSilentTo(WRITE);
    const LoaderResult result = upgrade(writeFile(rawImage(8192, 10)));
    EXPECT_EQ(result.error, LoaderError::WriteStalled);
    // The first window (8 KiB from the start) lets the blocks at 1..7 KiB go, each once.
    EXPECT_EQ(board.requests().count(WRITE), 7);
}

TEST_F(UcmdLoaderTest, StrayDatagramsDoNotKeepTheModeExchangeOfASilentBoardGoing)
{
    const FaultCase cases[] = {
        {"error replies with another sequence", {.errorWithOtherSeq = true}},
        {"datagrams of another length", {.oddLengthDatagram = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard silent;
        setUpBoard(silent, false);
        silent.setSilentTo(MODE);
        silent.setFaults(c.faults);
        ASSERT_TRUE(silent.start());
        // Bounds a run that would otherwise go on until the window is closed.
        view.open = true;
        view.looks = 0;
        view.closeAfterLooks = 2000;
        const LoaderResult result = runAgainst(silent, writeFile(rawImage(4096, 15)));
        EXPECT_EQ(result.error, LoaderError::NoAnswer) << result.message.toStdString();
        EXPECT_EQ(silent.requests().count(MODE), 6);
    }
}

TEST_F(UcmdLoaderTest, AnEraseTheLoaderCannotHaveMeantIsRefusedWithItsMessage)
{
    const struct {
        const char* name;
        std::function<void(UdpBoard&)> setUp;
        int erases; // ERASE requests the board got
        const char* text;
    } cases[] = {
        {"area ending at FFFFFFFF", [](UdpBoard& b) { b.setReportedAreaEnd(0xFFFFFFFF); }, 0,
         "erase area (00040000..FFFFFFFF)"},
        {"area beyond the image buffer",
         [](UdpBoard& b) { b.setReportedAreaEnd(kStart + kImageBufferSize + 0x10000); }, 0,
         "erase area (00040000..00850000)"},
        // One byte a step would take one exchange per byte of the area.
        {"1-byte steps", [](UdpBoard& b) { b.setArea(kStart, 0x8000, 1, 0x2000); }, 1,
         "erase step of 1 bytes at (00040000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard odd;
        setUpBoard(odd, false);
        c.setUp(odd);
        ASSERT_TRUE(odd.start());
        const LoaderResult result = runAgainst(odd, writeFile(rawImage(4096, 16)), "/cdr");
        EXPECT_EQ(result.error, LoaderError::EraseRefused) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QLatin1String(c.text))) << result.message.toStdString();
        EXPECT_TRUE(view.consoleText.endsWith(result.message));
        EXPECT_EQ(odd.requests().count(ERASE), c.erases);
        EXPECT_FALSE(odd.requests().contains(WRITE));
    }
}

TEST_F(UcmdLoaderTest, ClosingTheWindowEndsTheRunAsEscaped)
{
    view.closeAfterLooks = 30;
    board.setSilentTo(WRITE);
    const LoaderResult result = upgrade(writeFile(rawImage(8192, 11)));
    EXPECT_EQ(result.error, LoaderError::Cancelled);
    EXPECT_TRUE(logText().contains("\r\n*** User escaped ***\r\n"));
    EXPECT_TRUE(view.consoleText.endsWith("\n"));
    EXPECT_FALSE(view.consoleText.contains("User escaped"));
}

TEST_F(UcmdLoaderTest, WaitingForAnAnswerSleepsInsteadOfSpinning)
{
    board.setSilentTo(MODE);
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    QElapsedTimer wall;
    wall.start();
    const LoaderResult result = upgrade(writeFile(rawImage(4096, 12)));
    const qint64 wallMs = wall.elapsed();
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    const auto cpuMs = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000 +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
    };
    EXPECT_EQ(result.error, LoaderError::NoAnswer);
    EXPECT_GE(wallMs, 5 * fastTimings().modeRepeatMs);
    // A polling loop would use a whole core for the wait.
    EXPECT_LT(cpuMs(after) - cpuMs(before), wallMs / 4);
}

TEST_F(UcmdLoaderTest, ArgumentVectorRefusalIsReportedAndRunsNothing)
{
    ASSERT_TRUE(board.start());
    const LoaderResult result = upgrade(writeFile(rawImage(4096, 13)), "/kelp", "ad:min:pa55word");
    EXPECT_EQ(result.error, LoaderError::ArgumentsRefused);
    EXPECT_TRUE(view.consoleText.startsWith("[WIN32]  D5EDEV  1.03\n\nERROR: login word refused"));
    EXPECT_TRUE(board.requests().isEmpty());
}

} // namespace
