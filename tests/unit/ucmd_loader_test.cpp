/*
 * Runs whole upgrades against an emulated board and checks them from both ends: the board's flash
 * and the requests it got, and the loader's result, screen lines, console text and log. The good
 * runs pin what ends up in flash, the others the error that stops a run and how far it got before.
 * A board is given its clock, login, area and faults before it starts, and the loader then takes
 * its clock from that board. Waits pass on the stepped clock, except in the test that measures
 * processor load in real time.
 */
#include "firmware/ucmd/loaderimage.h"
#include "ucmd_loader_fixture.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace rz::ucmd;
using namespace ucmdtest;
using rz::emu::UdpBoard;
using rz::emu::UdpBoardFaults;

namespace
{

// A misbehaving network or board, named for the trace.
struct FaultCase {
    const char* name;
    UdpBoardFaults faults;
};

TEST_F(UcmdLoaderTest, UpgradeLeavesTheFileInFlashAndResetsTheBoard)
{
    // 51500 bytes: 50 full blocks and one of 300 bytes, which reaches flash filled up with zeros
    // to a kilobyte.
    const QByteArray file = rawImage(50 * 1024 + 300, 1);
    const LoaderResult result = upgrade(writeFile(file));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(board.flash(3), flashed(file));
    EXPECT_EQ(board.flash(1), QByteArray(int(kAreaSize), untouchedByte));
    EXPECT_EQ(board.resets(), 1);
    EXPECT_EQ(board.challenges(), 3); // one per step
    // Erase and write each take a title, a progress line and an empty line, the reset a title and
    // a progress line: 3 + 3 + 2.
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
    // The sum covers the whole image buffer, so the file is padded with zeros to its size before
    // cpuWordSum() runs. The text put into the head is seven bytes: bracket, four hex digits,
    // bracket and a closing zero.
    QByteArray sumImage = file + QByteArray(imageBufferSize - file.size(), '\0');
    const QByteArray sumText = QString::asprintf("[%04X]", cpuWordSum(sumImage)).toLatin1() + '\0';
    const LoaderResult result = upgrade(writeFile(file), "/cpu");
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    QByteArray expected = flashed(file);
    expected.replace(0, 1024, QByteArray(1024, erasedByte));
    expected.replace(0x2000, sumText.size(), sumText);
    EXPECT_EQ(board.flash(1), expected);
    EXPECT_EQ(board.writesAt(kStart), 0);
    // The head of a CPU image lies at 0x2000: it goes once with the file's bytes and again with
    // the sum text over its start. The block before it, at 0x1C00, goes once.
    EXPECT_EQ(board.writesAt(kStart + 0x2000), 2);
    EXPECT_EQ(board.writesAt(kStart + 0x1C00), 1);
}

TEST_F(UcmdLoaderTest, HexImageWithAddressRecordsLandsAtItsAddresses)
{
    QByteArray hex;
    QByteArray expected(int(kAreaSize), erasedByte);
    hex += hexRecord(2, 0, QByteArray::fromHex("0100")); // base 0x1000
    for (int a = 0; a < 0x800; a += 16) {
        const QByteArray data = rawImage(16, a).mid(0, 16);
        hex += hexRecord(0, a, data);
        expected.replace(0x1000 + a, 16, data);
    }
    // A type 4 record gives the upper 16 bits of the address, where the type 2 record above gave a
    // segment taken times 16. The new base replaces the old one, so offset 0x0200 lands at 0x10200
    // and not at 0x11200.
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

TEST_F(UcmdLoaderTest, RepliesCountByTheBoardsAddressAndSequenceNotByItsPort)
{
    const FaultCase cases[] = {
        {"answers from another port", {.answerFromOtherPort = true}},
        {"error replies from another address", {.spoofFromOtherAddress = true}},
        {"error replies with another sequence", {.errorWithOtherSeq = true}},
        {"datagrams of another length", {.oddLengthDatagram = true}},
    };
    // The board's answers must count even when they come from another port, while a wrong address,
    // sequence or length must neither end the run nor disturb the image.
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
    EXPECT_EQ(board.flash(3), QByteArray(int(kAreaSize), untouchedByte));
    EXPECT_TRUE(view.consoleText.endsWith(result.message));
    // Neither challenge nor digest is in the log.
    const QByteArray log = logText();
    // Eleven MODE requests and the eleven challenges that answer them leave one hidden payload
    // each: 11 + 11 = 22.
    EXPECT_EQ(log.count("(hidden)"), 22);
    EXPECT_TRUE(log.contains("<++  MODE    (  1   )         3         0         1  (hidden)\r\n"));
}

TEST_F(UcmdLoaderTest, ErrorRepliesEndTheRunWithTheirMessage)
{
    // nth counts the requests of that kind on one board. Each step takes two MODE requests, one
    // that draws the challenge and one that answers it, so the fourth belongs to the write step.
    // The second ERASE is one 0x8000 step into the area. The head is held back to the end, so the
    // first WRITE names 0x400 and the third 0xC00.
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
        errorBoard.setClock(&clock);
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
    // A file exactly as large as the area, 131072 bytes, is refused too: an image has to be
    // smaller than its area. The message gives the file size first, then the area.
    for (const int size : {int(kAreaSize), int(kAreaSize) + 4096}) {
        const LoaderResult result = upgrade(writeFile(rawImage(size, 7)));
        EXPECT_EQ(result.error, LoaderError::ImageTooLarge) << size;
        EXPECT_EQ(result.message, QString::asprintf("\nERROR: file size (%i/%i)\n\n", size, int(kAreaSize)));
    }
    // The size of the area comes from the board, so MODE requests do go out before the refusal; an
    // ERASE may not.
    EXPECT_FALSE(board.requests().contains(ERASE));
    EXPECT_EQ(board.flash(3), QByteArray(int(kAreaSize), untouchedByte));
}

TEST_F(UcmdLoaderTest, FaultyImageIsRefusedBeforeAnyDatagram)
{
    // The raw file has exactly one kilobyte, which is not enough. The first hex file ends at
    // 0x30F, also too short. The second announces 0x0F data bytes and has them, but its bytes call
    // for the checksum F1, not 00. The last begins neither like a raw image nor with a colon.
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
    // Each case stops an exchange in its own way. The message text tells the two erase stalls
    // apart, which share one error: one board answers with zero bytes erased, the other not at
    // all.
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
        stalled.setClock(&clock);
        stalled.setArea(kStart, kAreaSize, 0x8000, 0x2000);
        c.setUp(stalled);
        ASSERT_TRUE(stalled.start());
        const LoaderResult result = runAgainst(stalled, writeFile(rawImage(8192, 9)), "/cdr");
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.message.contains(QLatin1String(c.text))) << result.message.toStdString();
    }
}

TEST_F(UcmdLoaderTest, TheOldestBlockWithoutItsWrokGoesAgainUntilTheWriteGivesUp)
{
    board.setSilentTo(WRITE);
    const LoaderResult result = upgrade(writeFile(rawImage(8192, 10)));
    EXPECT_EQ(result.error, LoaderError::WriteStalled);
    EXPECT_EQ(
        result.message.toStdString(),
        QString::asprintf("\nERROR: no WROK for 1500 ms (block %08X)\n\n", kStart + 0x400).toStdString());
    // The first window (8 KiB from the start) lets the blocks at 1..7 KiB go
    // in order. Once the first block's WROK is overdue, it goes again with the
    // blocks sent with it behind it (a board that takes blocks only in order
    // has thrown them away); then only the first one goes, after ever longer
    // waits, and the write ends at its time limit.
    const QList<std::uint32_t> writes = board.addressesOf(WRITE);
    // Seven blocks twice make 14 sends, so 14 to 16 leaves at most two later repeats of the first
    // block before the 1500 ms are over. The index i % 7 + 1 runs from 1 to 7 twice; the head at
    // kStart, held back to the end, may not turn up.
    ASSERT_GE(writes.size(), 14);
    ASSERT_LT(writes.size(), 14 + 3);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(writes[i], kStart + 0x400 * std::uint32_t(i % 7 + 1)) << i;
    for (qsizetype i = 14; i < writes.size(); ++i)
        EXPECT_EQ(writes[i], kStart + 0x400) << i;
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
        // The view is shared by the cases, so its count of looks starts anew. The limit of 2000
        // would end an endless run as Cancelled, which the check for NoAnswer rejects.
        view.looks = 0;
        view.closeAfterLooks = 2000;
        const LoaderResult result = runAgainst(silent, writeFile(rawImage(4096, 15)));
        EXPECT_EQ(result.error, LoaderError::NoAnswer) << result.message.toStdString();
        EXPECT_EQ(silent.requests().count(MODE), 6);
    }
}

TEST_F(UcmdLoaderTest, AnEraseTheLoaderCannotHaveMeantIsRefusedWithItsMessage)
{
    // The area cases are refused on what the board reports, before any ERASE: the second ends at
    // 0x40000 + 0x800000 + 0x10000 = 0x850000, 64 KiB beyond what the buffer holds. The step is
    // known only from the answer to the first ERASE, hence one request there and a message that
    // says the flash is partly erased.
    const struct {
        const char* name;
        std::function<void(UdpBoard&)> setUp;
        int erases; // ERASE requests the board got
        LoaderError error;
        const char* text;
    } cases[] = {
        {"area ending at FFFFFFFF", [](UdpBoard& b) { b.setReportedAreaEnd(0xFFFFFFFF); }, 0,
         LoaderError::EraseRefused, "erase area (00040000..FFFFFFFF)"},
        {"area beyond the image buffer",
         [](UdpBoard& b) { b.setReportedAreaEnd(kStart + imageBufferSize + 0x10000); }, 0,
         LoaderError::EraseRefused, "erase area (00040000..00850000)"},
        // One byte a step would take one exchange per byte of the area. The
        // board tells its step only after erasing it.
        {"1-byte steps", [](UdpBoard& b) { b.setArea(kStart, 0x8000, 1, 0x2000); }, 1,
         LoaderError::EraseStepRefused,
         "erase step of 1 bytes at (00040000) refused after the board erased it: the flash is partly erased, "
         "upgrade the board again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard odd;
        setUpBoard(odd, false);
        c.setUp(odd);
        ASSERT_TRUE(odd.start());
        const LoaderResult result = runAgainst(odd, writeFile(rawImage(4096, 16)), "/cdr");
        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QLatin1String(c.text))) << result.message.toStdString();
        EXPECT_TRUE(view.consoleText.endsWith(result.message));
        EXPECT_EQ(odd.requests().count(ERASE), c.erases);
        EXPECT_FALSE(odd.requests().contains(WRITE));
    }
}

TEST_F(UcmdLoaderTest, ClosingTheWindowEndsTheRunAsEscaped)
{
    // The view reports itself closed after 30 looks; the board is silent to WRITE, so the run is
    // still waiting at that moment and cannot finish first.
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
    // Six MODE requests 150 ms apart have five gaps between them, so the first wait lasts at least
    // 750 ms; the second lasts the stall limit of 1500 ms.
    const struct {
        const char* name;
        std::uint8_t silentTo;
        LoaderError error;
        int leastMs; // how long the wait lasts at least
    } cases[] = {
        {"MODE unanswered", MODE, LoaderError::NoAnswer, 5 * fastTimings().modeRepeatMs},
        // The first block goes again now and then until the stall limit.
        {"WRITE unanswered", WRITE, LoaderError::WriteStalled, fastTimings().writeStallMs},
    };
    const auto cpuMs = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000 +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UdpBoard silent;
        // The common setup hands over the stepped clock, so it has to be taken away afterwards;
        // runAgainst() then finds no clock on the board and gives the loader none either.
        setUpBoard(silent);
        // The machine's clock: the run must sleep through its real waits.
        silent.setClock(nullptr);
        silent.setSilentTo(c.silentTo);
        ASSERT_TRUE(silent.start());
        rusage before{};
        // RUSAGE_THREAD counts the calling thread alone, the one the loader is run from, so work
        // done in other threads does not blur the figure.
        getrusage(RUSAGE_THREAD, &before);
        QElapsedTimer wall;
        wall.start();
        const LoaderResult result = runAgainst(silent, writeFile(rawImage(4096, 12)));
        const qint64 wallMs = wall.elapsed();
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_GE(wallMs, c.leastMs);
        // A polling loop would use a whole core for the wait.
        EXPECT_LT(cpuMs(after) - cpuMs(before), wallMs / 4);
    }
}

TEST_F(UcmdLoaderTest, ArgumentVectorRefusalIsReportedAndRunsNothing)
{
    ASSERT_TRUE(board.start());
    // A login word with two colons is refused while the arguments are parsed; runAgainst() returns
    // right there, before it loads the image or starts the run.
    const LoaderResult result = upgrade(writeFile(rawImage(4096, 13)), "/kelp", "ad:min:pa55word");
    EXPECT_EQ(result.error, LoaderError::ArgumentsRefused);
    EXPECT_TRUE(view.consoleText.startsWith("[WIN32]  D5EDEV  1.03\n\nERROR: login word refused"));
    EXPECT_TRUE(board.requests().isEmpty());
}

} // namespace
